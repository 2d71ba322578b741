#!/usr/bin/env bash
# Times opening and saving a 1024 x 1024 PCX skin: the editor's own commands (tessaly_pcx_roundtrip)
# side by side with ImageMagick converting the same file, in one hyperfine run, then the Google
# Benchmark kernels. Usage: bench/skin/pcx/run.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/../../.."
build=${1:-build}
cmake --build "$build" --target tessaly_pcx_roundtrip tessaly_pcx_bench -j 6 >/dev/null
bin=$(cd "$build/bin" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The sample is made by another program: a 1024 x 1024 picture reduced to 256 colours.
convert -seed 1 -size 1024x1024 plasma:fractal -colors 256 -type Palette -compress RLE "$work/in.pcx"

# Both must give back the same picture before their times mean anything. Pillow reads the palette
# from the end of the file, as the game does (the editor saves the three rows it holds below the
# image too, which ImageMagick would take for the palette).
"$bin/tessaly_pcx_roundtrip" "$work/in.pcx" "$work/ours.pcx"
convert "$work/in.pcx" "$work/magick.pcx"
py=""
for c in python3 /usr/bin/python3; do
  if command -v "$c" >/dev/null && "$c" -c "import PIL.Image" 2>/dev/null; then py=$c; break; fi
done
if [ -n "$py" ]; then
  for f in ours.PCX magick.pcx; do
    "$py" -c 'import sys
from PIL import Image
a, b = Image.open(sys.argv[1]).convert("RGB"), Image.open(sys.argv[2]).convert("RGB")
sys.exit(0 if a.size == b.size and a.tobytes() == b.tobytes() else 1)' "$work/in.pcx" "$work/$f" ||
      { echo "$f does not hold the same picture" >&2; exit 1; }
  done
else
  echo "(no Python with Pillow: outputs not compared)"
fi
echo "in.pcx: $(stat -c %s "$work/in.pcx") bytes; ours.PCX: $(stat -c %s "$work/ours.PCX") bytes; magick.pcx: $(stat -c %s "$work/magick.pcx") bytes"

hyperfine --warmup 3 --runs 30 -N \
  -n "tessaly open + save" "$bin/tessaly_pcx_roundtrip $work/in.pcx $work/ours.pcx" \
  -n "convert in.pcx out.pcx" "convert $work/in.pcx $work/magick.pcx"

"$bin/tessaly_pcx_bench" --benchmark_min_time=0.5
