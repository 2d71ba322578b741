#!/usr/bin/env bash
# verbena-cli against the disk's own speed: each kind of file converted in place, durably,
# against dd bs=1M conv=fsync writing the same bytes, in interleaved rounds (bench/ratio_rounds.py:
# the median of the per-round ratios, two series). The kinds:
#   text CR LF, text LF, text as one line         with "CP1250 -> ISO-8859-2"
#   an HTML page (<html>, a charset meta tag)     with "CP1250 -> ISO-8859-2"
#   text and the HTML page                        with "CP1250 -> encje HTML"
# and the largest memory use for the entity table on one line of the whole corpus. Every output
# is checked before anything is timed: the plain table's text against iconv's, the page's body
# against iconv's, the entity table's results de-converted back to the input.
#
# Usage: bench/converter/disk_speed.sh [BUILD_DIR] [WORK_DIR]    (ROUNDS, SERIES, SIZE_MB)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
work=${2:-$(mktemp -d)}
mkdir -p "$work"
cli=$build/bin/verbena-cli
store="$build/bin/Tablice konwersji.MV32Dta"
[ -x "$cli" ] && [ -f "$store" ] || { echo "disk_speed.sh: build verbena-cli first" >&2; exit 1; }
id_of() { "$cli" --store "$store" --list | awk -F'\t' -v name="$1" '$3 == name { print $1 }'; }
plain=$(id_of "CP1250 -> ISO-8859-2")
entities=$(id_of "CP1250 -> encje HTML")
[ -n "$plain" ] && [ -n "$entities" ] || { echo "disk_speed.sh: the shipped tables are missing" >&2; exit 1; }

python3 "$root/bench/converter/make_corpus.py" "$work/crlf.txt" "${SIZE_MB:-52}"
tr -d '\r' < "$work/crlf.txt" > "$work/lf.txt"
tr -d '\r\n' < "$work/crlf.txt" > "$work/one-line.txt"
{
  printf '<html>\r\n<head>\r\n<meta http-equiv="Content-Type" content="text/html; charset=windows-1250">\r\n'
  printf '<title>Korpus</title>\r\n</head>\r\n<body>\r\n'
  cat "$work/crlf.txt"
  printf '</body>\r\n</html>\r\n'
} > "$work/page.html"
convert() { cp "$1" "$work/check.${1##*.}"; "$cli" --store "$store" --table "$2" ${3:-} "$work/check.${1##*.}" >/dev/null; }
# Lines that hold a declaration or the converter's mark differ by design; the rest must not.
body() { grep -a -v -i -e 'charset' -e 'Converted by Verbena' "$1" || true; }

# iconv's result: a table that names its code pages keeps the bytes as they are, line ends and all.
expected() { iconv -f CP1250 -t ISO-8859-2 "$1"; }
for f in crlf.txt lf.txt one-line.txt; do
  convert "$work/$f" "$plain"
  expected "$work/$f" | cmp - "$work/check.txt"
done
convert "$work/page.html" "$plain"
cmp <(body "$work/check.html") <(iconv -f CP1250 -t ISO-8859-2 "$work/page.html" | body /dev/stdin)
for f in crlf.txt page.html; do
  convert "$work/$f" "$entities"
  ext=${f##*.}
  "$cli" --store "$store" --table "$entities" --reverse "$work/check.$ext" >/dev/null
  cmp <(body "$work/check.$ext") <(body "$work/$f")
done
echo "outputs checked: iconv's for the plain table, de-converted back for the entity table"

cases=$work/cases.json
: > "$cases"
add_case() {  # name, source file, table id, goal
  local src=$work/$2 in=$work/in.${2##*.}
  python3 - "$1" "$src" "$in" "$work/dd.out" "$cli" "$store" "$3" "$4" >> "$cases" <<'PY'
import json, shlex, sys
name, src, dst, dd, cli, store, table, goal = sys.argv[1:]
q = shlex.quote
print(json.dumps({
    "name": name,
    "prepare": f"cp {q(src)} {q(dst)} && cp {q(src)} {q(dd)} && sync",
    "ours": f"{q(cli)} --store {q(store)} --table {table} {q(dst)} > /dev/null",
    "peer": f"dd if={q(src)} of={q(dd)} bs=1M conv=fsync status=none",
    "goal": float(goal)}))
PY
}
add_case "text CR LF, plain table" crlf.txt "$plain" 1.3
add_case "text LF, plain table" lf.txt "$plain" 1.3
add_case "text one line, plain table" one-line.txt "$plain" 1.3
add_case "HTML page, plain table" page.html "$plain" 1.5
add_case "text CR LF, entity table" crlf.txt "$entities" 2.0
add_case "HTML page, entity table" page.html "$entities" 2.0
python3 "$root/bench/ratio_rounds.py" "$cases" --rounds "${ROUNDS:-7}" --series "${SERIES:-2}" \
  --markdown "$work/disk_speed.md"

cp "$work/one-line.txt" "$work/memory.txt"
/usr/bin/time -f "entity table, one line of $(stat -c %s "$work/one-line.txt") bytes: %M KB at most" \
  "$cli" --store "$store" --table "$entities" "$work/memory.txt" >/dev/null
echo "results: $work/disk_speed.md"
