#!/usr/bin/env python3
"""Plants an upward include of every form in a copy of the editor's sources and expects the layer
check to name it; the untouched copy passes.

Usage: check_layers_test.py SKIN_EDITOR_DIR
"""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

# (file planted in, the line planted, the fault the check must report)
PLANTS = [
    ("canvas/view.cpp", '#include "app/skin_file_commands.h"',
     "canvas/view.cpp (canvas) includes app/skin_file_commands.h (app)"),
    ("canvas/view.cpp", '#include "../app/skin_file_commands.h"',
     "canvas/view.cpp (canvas) includes ../app/skin_file_commands.h (app)"),
    ("canvas/view.cpp", "#include <app/skin_file_commands.h>",
     "canvas/view.cpp (canvas) includes app/skin_file_commands.h (app)"),
    ("canvas/view.cpp", '  #  include   "app/commands.h"  // spaced',
     "canvas/view.cpp (canvas) includes app/commands.h (app)"),
    ("document/skin_pixels.h", '#include "../canvas/view.h"',
     "document/skin_pixels.h (document) includes ../canvas/view.h (canvas)"),
    ("document/edit_surface.cpp", '#include "editor_state.h"',
     "document/edit_surface.cpp (pure) includes editor_state.h (document)"),
    ("formats/pcx_codec.cpp", "#include <document/host.h>",
     "formats/pcx_codec.cpp (pure) includes document/host.h (document)"),
    ("effects/area_filters.cpp", '#include "../app/commands.h"',
     "effects/area_filters.cpp (effects) includes ../app/commands.h (app)"),
]


def copy_sources(root, into):
    for folder, _, files in os.walk(root):
        for name in files:
            if name.endswith((".h", ".cpp")):
                source = os.path.join(folder, name)
                target = os.path.join(into, os.path.relpath(source, root))
                os.makedirs(os.path.dirname(target), exist_ok=True)
                shutil.copyfile(source, target)


def main(root):
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        copy_sources(root, tmp)
        if check_layers.faults_in(tmp):
            failures.append("the untouched sources already fail: " + "; ".join(check_layers.faults_in(tmp)))
        for path, line, expected in PLANTS:
            target = os.path.join(tmp, path)
            with open(target, encoding="utf-8") as f:
                original = f.read()
            with open(target, "w", encoding="utf-8") as f:
                f.write(line + "\n" + original)
            found = check_layers.faults_in(tmp)
            if found != [expected]:
                failures.append(f"planted {line!r} in {path}: expected [{expected!r}], got {found!r}")
            if check_layers.main(tmp) != 1:
                failures.append(f"planted {line!r} in {path}: the check's exit status is not 1")
            with open(target, "w", encoding="utf-8") as f:
                f.write(original)
    for failure in failures:
        print(failure)
    if failures:
        return 1
    print(f"every one of {len(PLANTS)} planted upward includes is refused")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
