#!/usr/bin/env bash
# Times the colour-replace mask: the editor's own open + mask + "Apply New Color" + save
# (tessaly_mask_run) side by side with ImageMagick's colour replace on the same 1024 x 1024 PCX, in
# one hyperfine run, then the Google Benchmark kernels (the scan per pixel at 1024² and 4096²).
# Usage: bench/skin/mask/run.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/../../.."
build=${1:-build}
cmake --build "$build" --target tessaly_mask_run tessaly_mask_bench -j 6 >/dev/null
bin=$(cd "$build/bin" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The sample is made by another program: a 1024 x 1024 picture reduced to 256 colours.
convert -seed 1 -size 1024x1024 plasma:fractal -colors 256 -type Palette -compress RLE "$work/in.pcx"
read -r from to < <("$bin/tessaly_mask_run" --colours "$work/in.pcx")
echo "replacing rgb($from) by rgb($to)"

"$bin/tessaly_mask_run" "$work/in.pcx" "$work/ours.pcx"
convert "$work/in.pcx" -fill "rgb($to)" -opaque "rgb($from)" "$work/magick.pcx"
py=""
for c in python3 /usr/bin/python3; do
  if command -v "$c" >/dev/null && "$c" -c "import PIL.Image" 2>/dev/null; then py=$c; break; fi
done
if [ -n "$py" ]; then
  # Both must give the same picture before their times mean anything.
  "$py" -c 'import sys
from PIL import Image
a, b = Image.open(sys.argv[1]).convert("RGB"), Image.open(sys.argv[2]).convert("RGB")
if a.size != b.size:
    sys.exit("sizes differ")
differ = sum(1 for p, q in zip(a.getdata(), b.getdata()) if p != q)
print(f"pixels that differ between the two results: {differ}")
sys.exit(1 if differ else 0)' "$work/ours.PCX" "$work/magick.pcx"
else
  echo "(no Python with Pillow: outputs not compared)"
fi

hyperfine --warmup 3 --runs 30 -N \
  -n "tessaly open + mask + apply new colour + save" "$bin/tessaly_mask_run $work/in.pcx $work/ours.pcx" \
  -n "convert -fill -opaque" "convert $work/in.pcx -fill rgb($to) -opaque rgb($from) $work/magick.pcx"

"$bin/tessaly_mask_bench" --benchmark_min_time=0.5
