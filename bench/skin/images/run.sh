#!/usr/bin/env bash
# Times bringing pictures from other programs onto the palette and exporting skins as PNG: the
# windowless editor (tessaly --import / --export-png) side by side with ImageMagick's -remap and
# Pillow's save, in one hyperfine run each, after checking what each one wrote; then the Google
# Benchmark kernels of the mapping.
# Usage: bench/skin/images/run.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/../../.."
build=${1:-build}
cmake --build "$build" --target tessaly tessaly_images_bench -j 6 >/dev/null
bin=$(cd "$build/bin" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
tessaly="env -u DISPLAY -u WAYLAND_DISPLAY $bin/tessaly"

py=""
for c in python3 /usr/bin/python3; do
  if command -v "$c" >/dev/null && "$c" -c "import PIL.Image" 2>/dev/null; then py=$c; break; fi
done
[ -n "$py" ] || { echo "a Python with Pillow is needed to compare the outputs" >&2; exit 1; }

# The palette as a picture for ImageMagick's -remap, and a 1024 x 1024 RGB picture: the left half
# already on the palette (exact colours), the right half a fractal the palette does not hold.
convert -size 256x1 -depth 8 "rgb:skin_editor/data/Quake2.PAL" "$work/palette.png"
convert -seed 1 -size 1024x1024 plasma:fractal "$work/plasma.png"
convert "$work/plasma.png" \( +clone -crop 512x1024+0+0 +repage -dither None -remap "$work/palette.png" \) \
  -geometry +0+0 -composite "PNG24:$work/in.png"
echo "== in.png: 1024 x 1024 RGB, $(convert "$work/in.png" -format %k info:) colours"

# What two programs made of the same picture. ImageMagick writes its own palette (the colours it
# used, in its order), so its indices are read through it: a pixel counts as the same when both
# give it the same colour, in the left half (exact colours) and the right half (nearest colours).
compare_indices() {
  "$py" - "$1" "$2" <<'PY'
import sys
from PIL import Image
a, b = Image.open(sys.argv[1]), Image.open(sys.argv[2])
assert a.mode == b.mode == "P" and a.size == b.size, (a.mode, b.mode, a.size, b.size)
ia, ib = a.tobytes(), b.tobytes()
pa, pb = a.getpalette(), b.getpalette()
w, h = a.size
for name, x0, x1 in (("left half (on the palette)", 0, w // 2), ("right half (not on it)", w // 2, w)):
    n = same = index = 0
    for y in range(h):
        for x in range(x0, x1):
            i = y * w + x
            n += 1
            index += ia[i] == ib[i]
            same += pa[3 * ia[i]:3 * ia[i] + 3] == pb[3 * ib[i]:3 * ib[i] + 3]
    print(f"   {name}: same colour {same} of {n} pixels ({100 * same / n:.2f} %), same index number {index}")
PY
}

for mode in nearest dithered; do
  if [ $mode = nearest ]; then ours=""; theirs="-dither None"; else ours="--dither"; theirs="-dither FloydSteinberg"; fi
  $tessaly --import "$work/in.png" --save "$work/ours-$mode.pcx" $ours
  convert "$work/in.png" $theirs -remap "$work/palette.png" "$work/magick-$mode.pcx"
  echo "== import, $mode: outputs compared"
  compare_indices "$work/ours-$mode.pcx" "$work/magick-$mode.pcx"
  hyperfine --warmup 3 --runs 20 -N \
    -n "tessaly --import $ours" "$bin/tessaly --import $work/in.png --save $work/ours-$mode.pcx $ours" \
    -n "convert $theirs -remap" "convert $work/in.png $theirs -remap $work/palette.png $work/magick-$mode.pcx"
done

# Export: the same 1024 x 1024 indexed skin as a paletted PNG, by the editor and by Pillow.
skin=$work/ours-nearest.pcx
$tessaly --export-png "$skin" "$work/ours.png"
"$py" -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).save(sys.argv[2])' "$skin" "$work/pil.png"
"$py" - "$work/ours.png" "$work/pil.png" <<'PY'
import sys
from PIL import Image
a, b = Image.open(sys.argv[1]), Image.open(sys.argv[2])
assert a.mode == b.mode == "P" and a.tobytes() == b.tobytes() and a.getpalette() == b.getpalette(), "outputs differ"
print("== export: both PNGs hold the same indices and palette")
PY
echo "   sizes: ours $(stat -c %s "$work/ours.png") bytes, Pillow $(stat -c %s "$work/pil.png") bytes"
hyperfine --warmup 3 --runs 20 -N \
  -n "tessaly --export-png" "$bin/tessaly --export-png $skin $work/ours.png" \
  -n "Pillow open + save" "$py -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).save(sys.argv[2])' $skin $work/pil.png"

"$bin/tessaly_images_bench" --benchmark_min_time=0.5
