#!/usr/bin/env python3
"""Writes a PACK archive of COUNT members of equal size, about SIZE_MIB MiB in all, with the
members' data first and the directory behind it. Members are named data/mNNN.bin. With
--replacement DIR it also writes DIR/data/m000.bin, a file of the first member's size with other
bytes, to replace that member with. With --first-size BYTES the first member has that size and the
others share the rest."""
import argparse
import os
import struct

CHUNK = 1 << 20


def write_random(out, size):
    while size > 0:
        n = min(size, CHUNK)
        out.write(os.urandom(n))
        size -= n


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("archive")
    parser.add_argument("size_mib", type=int)
    parser.add_argument("count", type=int)
    parser.add_argument("--replacement")
    parser.add_argument("--first-size", type=int)
    args = parser.parse_args()

    total = args.size_mib * (1 << 20)
    member_size = total // args.count
    sizes = [member_size] * args.count
    if args.first_size is not None:
        rest = (total - args.first_size) // max(1, args.count - 1)
        sizes = [args.first_size] + [rest] * (args.count - 1)
    names = [f"data/m{i:03d}.bin".encode() for i in range(args.count)]
    directory = b""
    with open(args.archive, "wb") as out:
        out.write(b"PACK" + struct.pack("<ii", 0, 0))
        offset = 12
        for name, size in zip(names, sizes):
            directory += name.ljust(56, b"\0") + struct.pack("<ii", offset, size)
            write_random(out, size)
            offset += size
        dir_offset = out.tell()
        out.write(directory)
        out.seek(0)
        out.write(b"PACK" + struct.pack("<ii", dir_offset, len(directory)))

    if args.replacement:
        os.makedirs(os.path.join(args.replacement, "data"), exist_ok=True)
        with open(os.path.join(args.replacement, "data", "m000.bin"), "wb") as out:
            write_random(out, sizes[0])


if __name__ == "__main__":
    main()
