#!/usr/bin/env python3
"""Writes a Polish Windows-1250 text corpus of at least SIZE_MB megabytes to OUTPUT.

The text comes from the Polish message catalogues installed on the machine (LC_MESSAGES/*.mo
under share/locale/pl); lines are shuffled with a fixed seed and repeated until the size is
reached. Only characters that both Windows-1250 and ISO-8859-2 hold are kept, so that iconv
converts the corpus without errors. Lines end in CR LF.

Usage: make_corpus.py OUTPUT SIZE_MB
"""
import gettext
import glob
import os
import random
import sys


def catalogue_lines():
    lines = []
    for path in sorted(glob.glob("/usr/share/locale/pl/LC_MESSAGES/*.mo")):
        try:
            with open(path, "rb") as f:
                catalogue = gettext.GNUTranslations(f)
        except Exception:  # an unreadable or foreign catalogue adds nothing
            continue
        for message in catalogue._catalog.values():
            if not isinstance(message, str):
                continue
            for line in message.splitlines():
                line = "".join(c for c in line if keep(c)).strip()
                if len(line) >= 8:
                    lines.append(line)
    return lines


def keep(c):
    if c == "\t":
        return True
    if ord(c) < 32 or c == "\x1a":
        return False
    try:
        c.encode("cp1250")
        c.encode("iso8859_2")
    except UnicodeEncodeError:
        return False
    return True


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    output, size_mb = sys.argv[1], int(sys.argv[2])
    wanted = size_mb * 1024 * 1024
    if os.path.exists(output) and os.path.getsize(output) >= wanted:
        return
    lines = catalogue_lines()
    polish = sum(1 for line in lines if any(c in line for c in "ąęśćźżłńóĄĘŚĆŹŻŁŃÓ"))
    if len(lines) < 1000 or polish < 100:
        sys.exit("make_corpus.py: too little Polish text found in the message catalogues")
    rng = random.Random(1250)
    written = 0
    with open(output, "wb") as out:
        while written < wanted:
            rng.shuffle(lines)
            block = ("\r\n".join(lines) + "\r\n").encode("cp1250")
            out.write(block)
            written += len(block)


if __name__ == "__main__":
    main()
