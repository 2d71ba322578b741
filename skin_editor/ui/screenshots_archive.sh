#!/usr/bin/env bash
# Takes the README's screenshot of a skin inside an archive: makes a small archive of sample skins
# with build/bin/bundlex --create, starts build/bin/tessaly under Xvfb, chooses File > Open Skin >
# From Archive..., names the archive in the open dialog and types a filter into the member chooser,
# and saves what the screen shows into docs/screenshots/.
#
# usage: skin_editor/ui/screenshots_archive.sh [path/to/build/bin]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(realpath "${1:-$root/build/bin}")
out=$root/docs/screenshots
for program in tessaly bundlex; do
  [ -x "$bin/$program" ] || { echo "no $program in $bin: build it first" >&2; exit 1; }
done
for tool in xvfb-run xdotool import; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done
python=
for candidate in python3 /usr/bin/python3; do
  if "$candidate" -c 'import PIL' 2>/dev/null; then python=$candidate; break; fi
done
[ -n "$python" ] || { echo "python3 with Pillow is missing" >&2; exit 1; }
if [ -z "${TESSALY_SHOTS_DISPLAY:-}" ]; then
  TESSALY_SHOTS_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$bin"
fi

work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/players/male" "$work/players/female" "$out"
"$python" "$root/skin_editor/ui/make_sample_skin.py" "$root/skin_editor/data/Quake2.PAL" \
  "$work/players/male/grunt.pcx" "$work/players/male/tris.md2"
for copy in male/grunt_i female/athena female/athena_i; do cp "$work/players/male/grunt.pcx" "$work/players/$copy.pcx"; done
(cd "$work" && "$bin/bundlex" --create pak0.pak players >/dev/null)
settle() { sleep "${1:-0.8}"; }

"$bin/tessaly" &
pid=$!
win=
for _ in $(seq 50); do
  win=$(xdotool search --name '^Tessaly - 256 Color' 2>/dev/null | head -1) && [ -n "$win" ] && break
  sleep 0.2
done
[ -n "$win" ] || { echo "the editor's window did not appear" >&2; exit 1; }
xdotool windowmove "$win" 0 0 windowsize "$win" 1280 800
settle 1.5
xdotool windowfocus "$win" 2>/dev/null || true
xdotool key --clearmodifiers --delay 300 alt+f o a   # File > Open Skin > From Archive...
settle 1.2
xdotool type --delay 10 "$work/pak0.pak"
xdotool key Return
settle 1.2
xdotool type --delay 40 "male/"
settle 0.6
import -window root "$out/tessaly-archive.png"
echo "wrote $out/tessaly-archive.png"
