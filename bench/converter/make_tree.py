#!/usr/bin/env python3
"""Cuts a corpus into COUNT text files at line ends, 100 to a directory, below OUTPUT_DIR.

Usage: make_tree.py CORPUS OUTPUT_DIR COUNT
"""
import os
import sys


def main():
    corpus, out, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
    with open(corpus, "rb") as f:
        data = f.read()
    size = len(data) // count
    start = 0
    for i in range(count):
        end = data.rfind(b"\r\n", start, start + size) + 2 if i + 1 < count else len(data)
        directory = os.path.join(out, "d%02d" % (i // 100))
        os.makedirs(directory, exist_ok=True)
        with open(os.path.join(directory, "p%04d.txt" % i), "wb") as f:
            f.write(data[start:end])
        start = end


if __name__ == "__main__":
    main()
