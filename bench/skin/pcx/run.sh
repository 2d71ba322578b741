#!/usr/bin/env bash
# Times opening and saving 1024 x 1024 and 4096 x 4096 PCX skins: the editor's own commands
# (tessaly_pcx_roundtrip) side by side with ImageMagick, Pillow and netpbm converting the same file,
# in one hyperfine run per size, with each one's peak memory; then the Google Benchmark kernels.
# Usage: bench/skin/pcx/run.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/../../.."
build=${1:-build}
cmake --build "$build" --target tessaly_pcx_roundtrip tessaly_pcx_bench -j 6 >/dev/null
bin=$(cd "$build/bin" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

py=""
for c in python3 /usr/bin/python3; do
  if command -v "$c" >/dev/null && "$c" -c "import PIL.Image" 2>/dev/null; then py=$c; break; fi
done
[ -n "$py" ] || echo "(no Python with Pillow: outputs not compared, Pillow not timed)"

for side in 1024 4096; do
  in=$work/in$side.pcx
  # The sample is made by another program: a side x side picture reduced to 256 colours.
  convert -seed 1 -size "${side}x$side" plasma:fractal -colors 256 -type Palette -compress RLE "$in"

  # Both must give back the same picture before their times mean anything. Pillow reads the palette
  # from the end of the file, as the game does (the editor saves the three rows it holds below the
  # image too, which ImageMagick would take for the palette).
  "$bin/tessaly_pcx_roundtrip" "$in" "$work/ours$side.pcx"
  convert "$in" "$work/magick$side.pcx"
  if [ -n "$py" ]; then
    for f in ours$side.PCX magick$side.pcx; do
      "$py" -c 'import sys
from PIL import Image
a, b = Image.open(sys.argv[1]).convert("RGB"), Image.open(sys.argv[2]).convert("RGB")
sys.exit(0 if a.size == b.size and a.tobytes() == b.tobytes() else 1)' "$in" "$work/$f" ||
        { echo "$f does not hold the same picture" >&2; exit 1; }
    done
  fi
  echo "== ${side} x $side: in: $(stat -c %s "$in") bytes; ours: $(stat -c %s "$work/ours$side.PCX") bytes"
  peers=(-n "convert in.pcx out.pcx" "convert $in $work/magick$side.pcx")
  if [ -n "$py" ]; then
    peers+=(-n "Pillow open + save" "$py -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).save(sys.argv[2])' $in $work/pil$side.pcx")
  fi
  if command -v pcxtoppm >/dev/null && command -v ppmtopcx >/dev/null; then
    peers+=(-n "pcxtoppm | ppmtopcx" "sh -c 'pcxtoppm $in 2>/dev/null | ppmtopcx -8bit > $work/netpbm$side.pcx 2>/dev/null'")
  fi
  hyperfine --warmup 3 --runs 30 -N \
    -n "tessaly open + save" "$bin/tessaly_pcx_roundtrip $in $work/ours$side.pcx" "${peers[@]}"
  # Peak memory of one run (kilobytes), against the skin's pixels.
  for cmd in "$bin/tessaly_pcx_roundtrip $in $work/ours$side.pcx" "convert $in $work/magick$side.pcx"; do
    env time -f "%M KB peak: ${cmd%% *}" sh -c "$cmd" 2>&1 >/dev/null | tail -1
  done
  echo "($((side * side)) skin pixels)"
done

"$bin/tessaly_pcx_bench" --benchmark_min_time=0.5
