#!/usr/bin/env python3
"""Checks that Tessaly's includes only go down its layers.

Every source file of the editor belongs to one level (LEVELS below); a file may include files of
its own level and of lower levels, never of a higher one. The pure tier (level 0) is named file by
file, the other levels by folder. Tests and the testing folder may include anything.

Usage: check_layers.py SKIN_EDITOR_DIR   (exit status 1 and one line per upward include)
"""
import os
import re
import sys

# Pure tier: never includes the editor state or the host.
PURE = {
    "document/rgb_color", "document/edit_surface", "document/palette_table", "document/colour_match",
    "document/controls", "document/text_renderer", "canvas/zoom_canvas", "formats/binary_file",
    "formats/pcx_codec", "formats/palette_codec", "formats/md2", "model/wire_outline",
    "model/model_view_math", "model/skin_texture_copy",
    "effects/effect_buffer",
}
PURE_FOLDERS = {"effects/kernels"}
# The command tier, lowest first, then the window.
LEVELS = {"document": 1, "canvas": 2, "effects": 3, "formats": 4, "model": 5, "app": 6, "ui": 7}
NAMES = {0: "pure", **{v: k for k, v in LEVELS.items()}}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def unit(path):
    return os.path.splitext(path)[0]


def level(path):
    """The level of a file given relative to the editor's folder; None for tests and test support."""
    parts = path.split("/")
    if "tests" in parts or parts[0] == "testing":
        return None
    if unit(path) in PURE or any(path.startswith(f + "/") for f in PURE_FOLDERS):
        return 0
    return LEVELS.get(parts[0])


def main(root):
    faults = []
    for folder, _, files in os.walk(root):
        for name in files:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
            own = level(path)
            if own is None:
                continue
            with open(os.path.join(root, path), encoding="utf-8") as f:
                text = f.read()
            for included in INCLUDE.findall(text):
                if not os.path.exists(os.path.join(root, included)):
                    continue  # a header of the folder itself (ui/) or of a library
                theirs = level(included)
                if theirs is not None and theirs > own:
                    faults.append(f"{path} ({NAMES[own]}) includes {included} ({NAMES[theirs]})")
    for fault in sorted(faults):
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) go up a level", file=sys.stderr)
        return 1
    print("every include goes down or stays on its level")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
