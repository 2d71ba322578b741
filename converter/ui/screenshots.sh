#!/usr/bin/env bash
# Takes real screenshots of Verbena's windows on a virtual X display.
#   converter/ui/screenshots.sh [OUTPUT_DIR [WINDOW...]]
# OUTPUT_DIR defaults to docs/screenshots at the repository root; WINDOW is main, catalog, editor, leftout,
# name, about, tree, question, damaged, summary, gone, files, lockwait or lockwaiting (default: main
# editor).
# Needs a build in build/ (or BUILD_DIR), xvfb-run and ImageMagick. Where a private mount namespace
# can be made (unshare -m, as root), the sample site is shown under /srv/www on a private tmpfs, so
# that the pictures show no path of the machine they were taken on.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$repo/docs/screenshots}
build=${BUILD_DIR:-$repo/build}
shots=$build/bin/verbena_ui_screens
[ -x "$shots" ] || { echo "build first: $shots is missing" >&2; exit 1; }
mkdir -p "$out"
out=$(cd "$out" && pwd)
shift || true
windows=("$@")
[ ${#windows[@]} -gt 0 ] || windows=(main editor)
for what in "${windows[@]}"; do
  run=(env QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" "$shots" "$what" "$out/verbena-$what.png")
  if unshare -m true 2>/dev/null; then
    unshare -m sh -c 'mount -t tmpfs tmpfs /srv && VERBENA_SAMPLE_ROOT=/srv/www exec "$@"' sh "${run[@]}"
  else
    "${run[@]}"
  fi
  echo "$out/verbena-$what.png"
done
