#!/usr/bin/env bash
# Checks the packages scripts/package.sh built: lintian accepts them without errors, the desktop
# and AppStream files validate, and the programs unpacked into a scratch root work from there
# (bundlex updates an archive, verbena-cli lists the shipped tables from share/verbena, tessaly
# starts offscreen and loads its palette from share/tessaly). With --install (as root, on a machine
# of its own such as CI) the packages are also installed with apt, tried, and removed again.
set -euo pipefail
install=${1:-}
cd "$(dirname "$0")/.."
debs=(build-pkg/packages/*.deb)
[ -e "${debs[0]}" ] || { echo "no packages: run scripts/package.sh first" >&2; exit 1; }

echo "== lintian"
lintian --tag-display-limit 0 "${debs[@]}" | tee build-pkg/lintian.txt
if grep -q '^E:' build-pkg/lintian.txt; then echo "lintian found errors" >&2; exit 1; fi

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
for deb in "${debs[@]}"; do dpkg -x "$deb" "$root"; done

echo "== desktop files and AppStream metadata"
desktop-file-validate "$root"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml

echo "== bundlex"
work=$root/work
mkdir -p "$work/players/male"
printf 'PACK\014\000\000\000\000\000\000\000' > "$work/test.pak"
echo "skin" > "$work/players/male/a.pcx"
(cd "$work" && "$root/usr/bin/bundlex" test.pak players/male/a.pcx)
grep -q 'players/male/a.pcx' "$work/test.pak" || { echo "the member is not in the archive" >&2; exit 1; }
[ "$("$root/usr/bin/bundlex" --list "$work/test.pak")" = "$(printf 'players/male/a.pcx\t5\t12')" ] ||
  { echo "bundlex --list does not show the member" >&2; exit 1; }
"$root/usr/bin/bundlex" --version

echo "== verbena-cli"
listing=$(XDG_DATA_HOME=$root/xdg "$root/usr/bin/verbena-cli" --list)
echo "$listing"
[ "$(printf '%s\n' "$listing" | grep -c .)" -ge 3 ] || { echo "the shipped tables are missing" >&2; exit 1; }
"$root/usr/bin/verbena-cli" --version

echo "== tessaly"
"$root/usr/bin/tessaly" --version
# A picture onto the palette and back without any display (Qt's image plugins from the system).
printf 'P6 2 1 255\n\377\0\0\0\0\0' > "$root/red.ppm"
convert "$root/red.ppm" "$root/red.png"
env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/tessaly" --import "$root/red.png" --save "$root/red.PCX"
env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/tessaly" --export-png "$root/red.PCX" "$root/back.png"
QT_QPA_PLATFORM=offscreen strace -f -e trace=openat -o "$root/tessaly.trace" \
  timeout 5 "$root/usr/bin/tessaly" || true
grep 'share/tessaly/Quake2.PAL' "$root/tessaly.trace" | grep -v ENOENT | head -1 |
  grep -q . || { echo "tessaly did not open share/tessaly/Quake2.PAL" >&2; exit 1; }
if [ "$install" = --install ]; then
  echo "== apt install"
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${debs[@]/#/./}"
  tessaly --version
  bundlex --version
  [ "$(verbena-cli --list | grep -c .)" -ge 3 ]
  man -w tessaly verbena verbena-cli bundlex >/dev/null
  # The desktop's trigger has offered Tessaly for PCX files.
  grep -q '^image/vnd.zbrush.pcx=.*tessaly.desktop' /usr/share/applications/mimeinfo.cache
  # ... and for PNG and TGA pictures, without becoming their default program.
  grep -q '^image/png=.*tessaly.desktop' /usr/share/applications/mimeinfo.cache
  grep -q '^image/x-tga=.*tessaly.desktop' /usr/share/applications/mimeinfo.cache
  if grep -qs '^image/png=tessaly.desktop' /usr/share/applications/mimeapps.list /etc/xdg/mimeapps.list; then
    echo "tessaly became the default program for PNG pictures" >&2
    exit 1
  fi
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get remove -y -qq tessaly verbena bundlex
fi
echo "The packages check out."
