#!/usr/bin/env python3
"""Builds one target of a build folder and checks the outcome.

Usage: build_target.py CMAKE BUILD_DIR TARGET [--fails-with TEXT]
Without --fails-with the build must succeed; with it, the build must fail and its output contain TEXT.
"""
import subprocess
import sys


def main(argv):
    cmake, build_dir, target = argv[1:4]
    expected = argv[5] if len(argv) > 5 and argv[4] == "--fails-with" else None
    run = subprocess.run([cmake, "--build", build_dir, "--target", target], capture_output=True, text=True)
    output = run.stdout + run.stderr
    if expected is None:
        if run.returncode != 0:
            print(output)
            print(f"{target} did not build")
            return 1
        print(f"{target} builds")
        return 0
    if run.returncode == 0:
        print(f"{target} built, but it must not link")
        return 1
    if expected not in output:
        print(output)
        print(f"{target} failed, but not with {expected!r}")
        return 1
    print(f"{target} fails to link, as it must: {expected}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
