#!/usr/bin/env bash
# Takes the README's screenshots of the real editor: starts build/bin/tessaly under Xvfb on a
# generated sample skin, zooms in, lays a generated model's wireframe over it and saves what the
# screen shows into docs/screenshots/ (ImageMagick's import).
#
# usage: skin_editor/ui/screenshots.sh [path/to/tessaly]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
tessaly=$(realpath "${1:-$root/build/bin/tessaly}")
out=$root/docs/screenshots
[ -x "$tessaly" ] || { echo "no editor at $tessaly: build it first" >&2; exit 1; }
for tool in xvfb-run xdotool import; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done

# Everything below runs inside the virtual screen.
if [ -z "${TESSALY_SHOTS_DISPLAY:-}" ]; then
  TESSALY_SHOTS_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$tessaly"
fi

python=
for candidate in python3 /usr/bin/python3; do
  if "$candidate" -c 'import PIL' 2>/dev/null; then python=$candidate; break; fi
done
[ -n "$python" ] || { echo "python3 with Pillow is missing" >&2; exit 1; }

work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
"$python" "$root/skin_editor/ui/make_sample_skin.py" "$root/skin_editor/data/Quake2.PAL" \
  "$work/sample.pcx" "$work/sample.md2"
mkdir -p "$out"

settle() { sleep "${1:-0.8}"; }
shot() { import -window root "$out/$1"; echo "wrote $out/$1"; }

"$tessaly" "$work/sample.pcx" &
pid=$!
win=
for _ in $(seq 50); do
  win=$(xdotool search --name 'Tessaly - 256 Color' 2>/dev/null | head -1) && [ -n "$win" ] && break
  sleep 0.2
done
[ -n "$win" ] || { echo "the editor's window did not appear" >&2; exit 1; }
# No window manager here: give the window the whole screen ourselves.
xdotool windowmove "$win" 0 0 windowsize "$win" 1280 800
settle 1.5
# "Import Palette From Skin?": the default button is Yes.
shot tessaly-question.png
xdotool key --clearmodifiers Return
settle
xdotool windowfocus "$win" 2>/dev/null || true
shot tessaly-skin.png

# Two left clicks with the zoom tool on the middle of the canvas, which is centred in the window.
read -r cx cy < <(xdotool getwindowgeometry --shell "$win" | awk -F= '/^WIDTH/{w=$2} /^HEIGHT/{h=$2} END{print int(w/2), int(h/2)}')
xdotool mousemove --window "$win" "$cx" "$cy" click 1
settle
xdotool mousemove --window "$win" "$cx" "$cy" click 1
settle
xdotool mousemove 5 790
settle 0.3
shot tessaly-zoom.png

# View > Wire Frame (Ctrl+W) asks for the model; type its path into the file dialog.
xdotool key --clearmodifiers ctrl+w
settle 1.2
xdotool type --delay 5 "$work/sample.md2"
xdotool key Return
settle 1.2
xdotool mousemove 5 790
settle 0.3
shot tessaly-wireframe.png

# File > Print Preview: the print form maximised with the skin centred; a click closes it.
xdotool mousemove --window "$win" 20 8 click 1
settle 0.5
xdotool key p p Return
settle 1.2
shot tessaly-print-preview.png
xdotool mousemove 640 400 click 1
settle 0.5
# The panels: choose the mask tool on the tool palette (its place in a 1280 x 800 window: the
# palette hangs at the right edge below the palette panel), press on the red diamond of the zoomed
# skin, then open Options > Tint Value.
xdotool mousemove 1207 389 click 1
settle 0.3
xdotool mousemove 400 240 click 1
settle
xdotool key --clearmodifiers alt+o
settle 0.4
xdotool key t
settle
xdotool mousemove 5 790
settle 0.3
shot tessaly-panels.png
# Painting: the wireframe hidden again (Ctrl+W), colours taken from the skin with Shift and the
# right button, a pencil stroke (Ctrl+A), a gradient rectangle (Ctrl+G), then a filled rectangle's
# rubber band in mid-drag (Ctrl+R).
drag() {  # drag x1 y1 x2 y2 [steps]: a left-button drag in window coordinates
  local steps=${5:-12}
  xdotool mousemove --window "$win" "$1" "$2" mousedown 1
  for i in $(seq 1 "$steps"); do
    xdotool mousemove --window "$win" $(($1 + ($3 - $1) * i / steps)) $(($2 + ($4 - $2) * i / steps))
    sleep 0.02
  done
}
xdotool windowfocus "$win" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+w
settle
xdotool mousemove --window "$win" $((cx + 430)) $((cy + 280)) keydown shift click 3 keyup shift
settle 0.3
xdotool key --clearmodifiers ctrl+a
drag $((cx - 260)) $((cy - 180)) $((cx - 60)) $((cy - 120)) 40
xdotool mouseup 1
settle 0.3
xdotool mousemove --window "$win" $((cx)) $((cy + 10)) keydown shift click 3 keyup shift
settle 0.3
xdotool key --clearmodifiers ctrl+g
drag $((cx + 20)) $((cy - 200)) $((cx + 300)) $((cy - 40))
xdotool mouseup 1
settle
xdotool mousemove 5 790
settle 0.3
shot tessaly-paint.png
xdotool key --clearmodifiers ctrl+r
drag $((cx - 240)) $((cy + 20)) $((cx + 120)) $((cy + 200))
settle
shot tessaly-band.png
xdotool mouseup 1
settle

# The drawing tools: a line (Ctrl+L), an ellipse (Tools > Ellipse) and a flood fill (Ctrl+F) in a
# colour taken from the skin; then View > Zoom In (+) to 800 % with View > Pixel Grid.
xdotool mousemove --window "$win" $((cx + 430)) $((cy - 250)) keydown shift click 3 keyup shift
settle 0.3
xdotool key --clearmodifiers ctrl+l
drag $((cx - 300)) $((cy + 230)) $((cx + 280)) $((cy + 60)) 20
xdotool mouseup 1
settle 0.3
xdotool key --clearmodifiers alt+t
settle 0.4
xdotool key s
settle 0.3
drag $((cx + 60)) $((cy - 230)) $((cx + 330)) $((cy - 60)) 20
xdotool mouseup 1
settle 0.3
xdotool key --clearmodifiers ctrl+f
xdotool mousemove --window "$win" $((cx - 150)) $((cy + 150)) click 1
settle
xdotool mousemove 5 790
settle 0.3
shot tessaly-shapes.png
xdotool key --clearmodifiers plus
settle
xdotool key --clearmodifiers alt+v
settle 0.4
xdotool key g
settle
xdotool mousemove 5 790
settle 0.3
shot tessaly-grid.png
xdotool key --clearmodifiers alt+v
settle 0.4
xdotool key g
settle 0.3
xdotool key --clearmodifiers minus
settle

# View > 3D Model (Ctrl+3): the model of the wireframe wearing the skin just painted, turned a
# little with a left drag in the panel (which opens near the top left of the client area).
xdotool windowfocus "$win" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+3
settle 1.2
drag 200 300 250 310 10
xdotool mouseup 1
settle
xdotool mousemove 5 790
settle 0.3
shot tessaly-3d-model.png
