#!/usr/bin/env python3
"""Checks that Tessaly's includes only go down its layers.

Every source file of the editor belongs to one level (LEVELS below); a file may include files of
its own level and of lower levels, never of a higher one. The pure tier (level 0) is named file by
file, the other levels by folder. Tests and the testing folder may include anything.

Every include form is read: "folder/file.h" from the editor's folder, "file.h" and "../folder/file.h"
from the including file's own folder, and <folder/file.h> through the include path. An include that
names no file of the editor (a library's header, a Qt header) is left alone.

Usage: check_layers.py SKIN_EDITOR_DIR   (exit status 1 and one line per upward include)
"""
import os
import re
import sys

# Pure tier: never includes the editor state or the host.
PURE = {
    "document/rgb_color", "document/edit_surface", "document/palette_table", "document/colour_match",
    "document/palette_mapping", "document/image_files", "document/controls", "document/text_renderer",
    "document/zoom_canvas", "document/effect_buffer", "document/wire_mesh",
}
# Whole folders of the pure tier: the codecs, the wire outline, the effect kernels, the drawing
# tools' shapes.
PURE_FOLDERS = {"formats", "model", "effects/kernels", "canvas/shapes"}
# The command tier, lowest first, then the window.
# image_io reads and writes pictures through Qt beside the window; it sees only the pure tier.
LEVELS = {"document": 1, "canvas": 2, "effects": 3, "app": 4, "image_io": 5, "ui": 5}
NAMES = {0: "pure", **{v: k for k, v in LEVELS.items()}}

# Both delimiters; comments after the name are allowed, a line continuation is not used in includes.
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)', re.M)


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


def resolve(root, including, name, quoted):
    """The included file relative to root, or None when it is not one of the editor's files."""
    candidates = []
    if quoted:
        candidates.append(os.path.join(os.path.dirname(including), name))
    candidates.append(name)
    for candidate in candidates:
        rel = os.path.normpath(candidate).replace(os.sep, "/")
        if rel.startswith("../") or rel == "..":
            continue
        if os.path.isfile(os.path.join(root, rel)):
            return rel
    return None


def faults_in(root):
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
            for quoted_name, angled_name in INCLUDE.findall(text):
                written = quoted_name or angled_name
                included = resolve(root, path, written, bool(quoted_name))
                if included is None:
                    continue
                theirs = level(included)
                if theirs is not None and theirs > own:
                    faults.append(f"{path} ({NAMES[own]}) includes {written} ({NAMES[theirs]})")
    return sorted(faults)


def main(root):
    faults = faults_in(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) go up a level", file=sys.stderr)
        return 1
    print("every include goes down or stays on its level")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
