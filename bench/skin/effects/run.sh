#!/usr/bin/env bash
# Times each area effect and the whole-image lighten over a 1024 x 1024 skin on the Quake 2 palette:
# the editor's own commands (tessaly_effect_run: open, effect over the whole skin, save) side by side
# with ImageMagick doing comparable work (a similar filter, then a remap to the same palette without
# dithering), one hyperfine run per effect; then the Google Benchmark kernels.
# The peer is a yardstick for cost, not an oracle: its filters and its colour distance differ.
# Usage: bench/skin/effects/run.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/../../.."
build=${1:-build}
cmake --build "$build" --target tessaly_effect_run tessaly_effects_bench -j 6 >/dev/null
bin=$(cd "$build/bin" && pwd)
# In memory where there is such a file system: the editor's save waits for the disk (fsync), the
# peer's does not, and that wait is not what is compared here.
if [ -d /dev/shm ]; then work=$(mktemp -d -p /dev/shm); else work=$(mktemp -d); fi
trap 'rm -rf "$work"' EXIT

# The sample: a 1024 x 1024 picture remapped to the Quake 2 palette.
convert -size 256x1 -depth 8 "rgb:$bin/Quake2.PAL" "$work/pal.png"
convert -seed 1 -size 1024x1024 plasma:fractal +dither -remap "$work/pal.png" -type Palette "$work/in.pcx"

remap=(+dither -remap "$work/pal.png")
declare -A peer=(
  [BlurA]="-define convolve:scale=! -morphology Convolve Square:1"
  [Sharp]="-morphology Correlate 3x3:-0.5,0,0,0,1.5,0,0,0,0"
  [Emboss]="-define convolve:bias=50% -morphology Correlate 3x3:0,0,0,0,1,0,0,0,-1"
  [Light]="-evaluate add 5.098%"
  [Tint]="-channel R -evaluate add 20% +channel"
  [Diffuse]="-spread 2"
  [Lightt]="-evaluate add 5.098%"
)
for effect in BlurA Sharp Emboss Light Tint Diffuse Lightt; do
  "$bin/tessaly_effect_run" "$work/in.pcx" "$effect" "$work/ours.pcx"  # must run before it is timed
  hyperfine --warmup 3 --runs 20 -N \
    -n "tessaly $effect" "$bin/tessaly_effect_run $work/in.pcx $effect $work/ours.pcx" \
    -n "convert ${peer[$effect]}" "convert $work/in.pcx ${peer[$effect]} ${remap[*]} $work/magick.pcx"
done

"$bin/tessaly_effects_bench" --benchmark_min_time=0.5
