#!/usr/bin/env python3
"""Writes a Polish Windows-1250 text corpus of at least SIZE_MB megabytes to OUTPUT.

The text comes from the Polish message catalogues installed on the machine (LC_MESSAGES/*.mo
under share/locale/pl); lines are shuffled with a fixed seed and repeated until the size is
reached. Where the catalogues hold too little Polish, sentences of made-up Polish words (Polish
syllables, fixed seed) are used instead. Only characters that both Windows-1250 and ISO-8859-2 hold are kept, so that iconv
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


SYLLABLES = ("prze", "wie", "sz", "cz", "rz", "ą", "ę", "ść", "źdź", "żó", "łą", "ń", "ko",
             "ta", "mi", "lo", "wy", "dzi", "ci", "bę", "ży", "gó", "ra", "śnie", "ło", "pa")


def made_up_lines(rng, count):
    lines = []
    for _ in range(count):
        words = ["".join(rng.choice(SYLLABLES) for _ in range(rng.randint(1, 4)))
                 for _ in range(rng.randint(4, 14))]
        lines.append(" ".join(words).capitalize() + ".")
    return lines


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    output, size_mb = sys.argv[1], int(sys.argv[2])
    wanted = size_mb * 1024 * 1024
    if os.path.exists(output) and os.path.getsize(output) >= wanted:
        return
    rng = random.Random(1250)
    lines = catalogue_lines()
    polish = sum(1 for line in lines if any(c in line for c in "ąęśćźżłńóĄĘŚĆŹŻŁŃÓ"))
    if len(lines) < 1000 or polish < 100:
        print("make_corpus.py: little Polish in the message catalogues; using made-up words",
              file=sys.stderr)
        lines = made_up_lines(rng, 20000)
    written = 0
    with open(output, "wb") as out:
        while written < wanted:
            rng.shuffle(lines)
            block = ("\r\n".join(lines) + "\r\n").encode("cp1250")
            out.write(block)
            written += len(block)


if __name__ == "__main__":
    main()
