#!/usr/bin/env python3
"""verbena-cli with tables that name their code pages, checked from outside with Python's codecs
and html.unescape: declarations that follow the bytes, UTF-8 both ways, a mixed tree moved to
UTF-8, and no page converted twice.

Usage: pages_test.py VERBENA_CLI STORE
"""
import codecs
import hashlib
import html
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

CLI, STORE = sys.argv[1], sys.argv[2]
PYTHON_CODEC = {"windows-1250": "cp1250", "iso-8859-2": "iso8859_2", "utf-8": "utf-8"}
ALIASES = {
    "windows-1250": "windows-1250", "cp1250": "windows-1250", "x-cp1250": "windows-1250",
    "iso-8859-2": "iso-8859-2", "iso8859-2": "iso-8859-2", "latin2": "iso-8859-2",
    "utf-8": "utf-8", "utf8": "utf-8",
}
DECLARATION = re.compile(
    rb"""<meta\b[^>]*?charset\s*=\s*['"]?([\w.:-]+)[^>]*>|<\?xml\b[^>]*?encoding\s*=\s*['"]?([\w.:-]+)[^>]*>""",
    re.IGNORECASE)

POLISH = "Zażółć gęślą jaźń, ZAŻÓŁĆ GĘŚLĄ JAŹŃ &amp; &#261;"
UTF8_ONLY = " „cytat” – 5 €"  # what ISO-8859-2 lacks (and Windows-1250 holds, but for ñ)

# Page forms: {decl} stands for the declaration of the page's code page, {text} for its text.
FORMS = {
    "http-equiv": '<html>\n<head>\n<meta http-equiv="Content-Type" content="text/html; charset={decl}">\n'
                  "<title>{text}</title>\n</head>\n<body>{text}</body>\n</html>\n",
    "http-equiv capitals, single quotes": "<HTML>\r\n<HEAD>\r\n<META HTTP-EQUIV='CONTENT-TYPE' "
                  "CONTENT='TEXT/HTML; CHARSET={DECL}'>\r\n<TITLE>{text}</TITLE>\r\n</HEAD>\r\n<BODY>{text}</BODY>\r\n",
    "unquoted content": "<html><head><meta http-equiv=content-type content=text/html;charset={decl}>"
                  "</head><body>{text}</body></html>",
    "html5 charset": '<!DOCTYPE html>\n<html lang="pl">\n<head>\n  <meta charset="{decl}">\n  <title>{text}</title>\n'
                  "</head>\n<body><p>{text}</p></body>\n</html>\n",
    "html5 unquoted": "<!doctype html><meta charset={decl}><title>{text}</title><p>{text}",
    "xhtml prolog and meta": '<?xml version="1.0" encoding="{decl}"?>\n<!DOCTYPE html PUBLIC '
                  '"-//W3C//DTD XHTML 1.0 Strict//EN" "http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd">\n'
                  '<html xmlns="http://www.w3.org/1999/xhtml">\n<head>\n<meta http-equiv="Content-Type" '
                  'content="text/html; charset={decl}" />\n<title>{text}</title>\n</head>\n<body>{text}</body>\n</html>\n',
    "xhtml prolog only": "<?xml version='1.0' encoding='{decl}'?>\n<html><head><title>{text}</title></head>"
                  "<body>{text}</body></html>\n",
    "no declaration, head": "<html>\n<head>\n<title>{text}</title>\n</head>\n<body>{text}</body>\n</html>\n",
    "no declaration, html lang, indented title": '<html lang="pl">\n  <head>\n    <title>{text}</title>\n'
                  "  </head>\n  <body>{text}</body>\n</html>\n",
    "no declaration, one-line head": "<html><head><title>{text}</title></head><body>{text}</body></html>",
    "no declaration, no head": "<!-- strona -->\n<body>\n<p>{text}</p>\n</body>\n",
    "no declaration, no markup before a long comment": "<!-- " + "x" * 1200 + " -->\n<p>{text}</p>\n",
}


def page(form, charset, text):
    return FORMS[form].replace("{decl}", charset).replace("{DECL}", charset.upper()).replace("{text}", text)


def declarations(data):
    """The charsets declared, each as its canonical name, with the offset of each declaration."""
    found = []
    for m in DECLARATION.finditer(data):
        name = (m.group(1) or m.group(2)).decode("ascii").lower()
        found.append((ALIASES.get(name, name), m.start()))
    return found


def text_of(data, charset):
    """The page's text as a reader sees it: decoded, without its declarations, entities resolved."""
    return html.unescape(codecs.decode(DECLARATION.sub(b"", data), PYTHON_CODEC[charset]))


def run(*args, check_status=True):
    result = subprocess.run([CLI, "--store", STORE, *args], capture_output=True)
    if check_status and result.returncode != 0:
        raise AssertionError(f"{args}: exit {result.returncode}: {result.stderr.decode(errors='replace')}")
    return result


def table_ids():
    ids = {}
    for line in run("--list").stdout.decode().splitlines():
        fields = line.split("\t")
        ids[fields[2]] = fields[0]
    return ids


class Pages(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="verbena-pages-")
        self.ids = table_ids()

    def tearDown(self):
        shutil.rmtree(self.dir)

    def path(self, name):
        return os.path.join(self.dir, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def test_every_form_declares_what_its_bytes_are_each_way(self):
        # (table, direction, source charset, target charset, text)
        ways = [
            ("CP1250 -> ISO-8859-2", [], "windows-1250", "iso-8859-2", POLISH),
            ("Polskie litery CP1250 <-> ISO-8859-2", ["--reverse"], "iso-8859-2", "windows-1250", POLISH),
            ("Polskie litery CP1250 <-> ISO-8859-2", [], "windows-1250", "iso-8859-2", POLISH),
            ("ISO-8859-2 -> CP1250", [], "iso-8859-2", "windows-1250", POLISH),
            ("CP1250 -> UTF-8", [], "windows-1250", "utf-8", POLISH + UTF8_ONLY),
            ("CP1250 -> UTF-8", ["--reverse"], "utf-8", "windows-1250", POLISH + UTF8_ONLY),
            ("ISO-8859-2 -> UTF-8", [], "iso-8859-2", "utf-8", POLISH),
            ("ISO-8859-2 -> UTF-8", ["--reverse"], "utf-8", "iso-8859-2", POLISH),
        ]
        n = 0
        for table, direction, source, target, text in ways:
            for form in FORMS:
                with self.subTest(table=table, direction=direction, form=form):
                    before = page(form, source, text).encode(PYTHON_CODEC[source])
                    name = f"p{n}.html"
                    n += 1
                    self.write(name, before)
                    result = run("--table", self.ids[table], *direction, self.path(name))
                    self.assertEqual(result.stderr, b"")
                    after = self.read(name)
                    declared = declarations(after)
                    self.assertTrue(declared, after[:200])
                    self.assertEqual({charset for charset, _ in declared}, {target}, after[:300])
                    self.assertEqual(len(declared), max(1, len(declarations(before))))
                    self.assertLess(declared[0][1], 1024)
                    self.assertEqual(text_of(after, target), text_of(before, source))
                    self.assertFalse(after.startswith(codecs.BOM_UTF8))
                    # Only the declaration changed: the rest is the same text line for line.
                    if "no declaration" not in form:
                        self.assertEqual(len(after.splitlines()), len(before.splitlines()))

    def test_a_utf8_page_given_a_single_byte_table_stays_byte_for_byte_unless_forced(self):
        data = page("html5 charset", "utf-8", POLISH).encode()
        self.write("u.html", data)
        result = run("--table", self.ids["CP1250 -> ISO-8859-2"], self.path("u.html"))
        self.assertEqual(self.read("u.html"), data)
        self.assertIn(f"{self.path('u.html')}: left alone: to jest UTF-8".encode(), result.stderr)
        checked = run("--table", self.ids["CP1250 -> ISO-8859-2"], "--check", self.path("u.html")).stdout
        self.assertEqual(checked, f"{self.path('u.html')}\tUTF-8\tutf-8\tzostaje: to jest UTF-8\n".encode())
        run("--table", self.ids["CP1250 -> ISO-8859-2"], "--force", self.path("u.html"))
        self.assertNotEqual(self.read("u.html"), data)

    def test_a_mixed_tree_moves_to_utf8_and_a_second_run_changes_nothing(self):
        rng = random.Random(23)
        tree = self.path("site")
        originals = {}
        words = POLISH.split() + ["tekst", "strona", "żółw", "łódka"]
        for i in range(2000):
            folder = os.path.join(tree, f"dział{i % 40}", f"strony{i % 7}")
            os.makedirs(folder, exist_ok=True)
            kind = i % 6
            text = " ".join(rng.choice(words) for _ in range(rng.randint(3, 30)))
            if kind == 0:
                name, charset, data = "cp.html", "windows-1250", page("http-equiv", "windows-1250", text)
            elif kind == 1:
                name, charset, data = "iso.html", "iso-8859-2", page("html5 charset", "iso-8859-2", text)
            elif kind == 2:
                name, charset, data = "nodecl.html", "windows-1250", page("no declaration, one-line head", "", text)
            elif kind == 3:
                name, charset, data = "utf.html", "utf-8", page("html5 unquoted", "utf-8", text + UTF8_ONLY)
            elif kind == 4:
                name, charset, data = "notes.txt", "windows-1250", text + "\r\n" + text + "\n"
            else:
                name, charset, data = "ascii.txt", "utf-8", "plain ascii text\n"
            path = os.path.join(folder, f"{i}-{name}")
            raw = data.encode(PYTHON_CODEC[charset])
            with open(path, "wb") as f:
                f.write(raw)
            originals[path] = (charset, raw)

        def digests():
            out = {}
            for path in originals:
                with open(path, "rb") as f:
                    out[path] = hashlib.sha256(f.read()).hexdigest()
            return out

        commands = [
            ["--table", self.ids["CP1250 -> UTF-8"], "--tree", tree, "--pattern", "*.html;*.txt"],
            ["--table", self.ids["ISO-8859-2 -> UTF-8"], "--tree", tree, "--pattern", "*.html;*.txt"],
        ]
        for command in commands:
            run(*command)
        converted, expected = {}, {}
        for path, (charset, raw) in originals.items():
            with open(path, "rb") as f:
                after = f.read()
            self.assertFalse(after.startswith(codecs.BOM_UTF8), path)
            after.decode("utf-8")  # valid UTF-8, or this raises
            if path.endswith(".html"):
                self.assertEqual({c for c, _ in declarations(after)}, {"utf-8"}, path)
            self.assertEqual(DECLARATION.sub(b"", after).decode("utf-8").encode(PYTHON_CODEC[charset]),
                             DECLARATION.sub(b"", raw), path)
            converted.setdefault(charset, []).append(DECLARATION.sub(b"", after))
            expected.setdefault(charset, []).append(DECLARATION.sub(b"", raw))
        # Back with iconv, one run per code page over all the files: the input, outside the
        # declarations.
        for charset, outputs in converted.items():
            back = subprocess.run(["iconv", "-f", "UTF-8", "-t", PYTHON_CODEC[charset].replace("_", "-")],
                                  input=b"\0".join(outputs), capture_output=True, check=True).stdout
            self.assertEqual(back, b"\0".join(expected[charset]), charset)

        first = digests()
        for command in commands:
            result = run(*command)
            for path in originals:
                self.assertIn(f"{path}: left alone: ".encode(), result.stderr)
        self.assertEqual(digests(), first)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:])
