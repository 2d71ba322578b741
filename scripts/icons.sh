#!/usr/bin/env bash
# Renders the programs' PNG icons, at the sizes the desktop's icon theme asks for, from their SVG
# sources (needs rsvg-convert from librsvg2-bin). The PNGs are kept in the tree, so the build needs
# no renderer; run this again after changing an SVG.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v rsvg-convert >/dev/null || { echo "rsvg-convert is missing (apt-get install librsvg2-bin)" >&2; exit 1; }
render() {  # svg, output folder, name
  mkdir -p "$2"
  for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" -o "$2/$3-$size.png" "$1"
  done
}
render skin_editor/ui/icons/tessaly.svg skin_editor/ui/icons tessaly
render converter/ui/verbena.svg converter/ui/icons verbena
