#!/usr/bin/env bash
# Takes the README's screenshots of bringing a picture onto the palette: starts build/bin/tessaly
# under Xvfb on a true-colour picture made by ImageMagick (a smooth sky with a sun and a hill, the
# kind of shading a painter brings from another program), shows the import dialog with Dither
# checked, imports, zooms in, and saves what the screen shows into docs/screenshots/.
#
# usage: skin_editor/ui/screenshots_import.sh [path/to/tessaly]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
tessaly=$(realpath "${1:-$root/build/bin/tessaly}")
out=$root/docs/screenshots
[ -x "$tessaly" ] || { echo "no editor at $tessaly: build it first" >&2; exit 1; }
for tool in xvfb-run xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done
if [ -z "${TESSALY_SHOTS_DISPLAY:-}" ]; then
  TESSALY_SHOTS_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$tessaly"
fi

work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
convert -size 256x192 gradient:'#1c3f9a'-'#f3c48a' \
  -fill '#ffe36e' -draw 'circle 180,70 180,42' \
  -fill '#3f7a2c' -draw 'ellipse 90,210 170,70 180,360' \
  -fill '#6b4a2a' -draw 'rectangle 40,120 52,160' -blur 0x1.2 "PNG24:$work/sketch.png"
mkdir -p "$out"
settle() { sleep "${1:-0.8}"; }
shot() { import -window root "$out/$1"; echo "wrote $out/$1"; }

"$tessaly" "$work/sketch.png" &
pid=$!
win=
for _ in $(seq 50); do
  win=$(xdotool search --name '^Tessaly - 256 Color' 2>/dev/null | head -1) && [ -n "$win" ] && break
  sleep 0.2
done
[ -n "$win" ] || { echo "the editor's window did not appear" >&2; exit 1; }
xdotool windowmove "$win" 0 0 windowsize "$win" 1280 800
settle 1.5
dialog=$(xdotool search --name '^Import Image$' 2>/dev/null | head -1)
[ -n "$dialog" ] || { echo "the import dialog did not appear" >&2; exit 1; }
xdotool windowmove "$dialog" 450 300
settle 0.4
xdotool windowfocus "$dialog" 2>/dev/null || true
xdotool key --clearmodifiers alt+d   # Dither
settle 0.4
shot tessaly-import-dialog.png
xdotool key --clearmodifiers Return
settle 1.2
# Two zoom steps on the middle of the canvas, which is centred in the window.
read -r cx cy < <(xdotool getwindowgeometry --shell "$win" | awk -F= '/^WIDTH/{w=$2} /^HEIGHT/{h=$2} END{print int(w/2), int(h/2)}')
xdotool mousemove --window "$win" "$cx" "$cy" click 1
settle
xdotool mousemove --window "$win" "$cx" "$cy" click 1
settle
xdotool mousemove 5 790
settle 0.3
shot tessaly-import-result.png
# The File menu with the import and export items.
xdotool mousemove --window "$win" 20 8 click 1
settle 0.6
shot tessaly-import-menu.png
xdotool key Escape
