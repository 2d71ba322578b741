#!/usr/bin/env bash
# Runs the 3D view's benchmarks: the pure ones as they are, the window's on Xvfb with the xcb
# platform and Mesa's software renderer (llvmpipe).
#
# usage: bench/skin/model_view/run.sh [build folder, default build]
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
bin=${1:-$root/build}/bin
"$bin/tessaly_model_view_bench"
QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1 \
  xvfb-run -a -s "-screen 0 1280x1024x24" "$bin/tessaly_model_view_gl_bench"
