#!/usr/bin/env bash
# Times verbena-cli side by side with its peers, on a Polish Windows-1250 corpus of at least 50 MB
# converted with the shipped "CP1250 -> ISO-8859-2" table:
#   1. the whole corpus in place, against dd conv=fsync writing the same bytes over a copy of the
#      corpus (the durable I/O limit of replacing a file), iconv and cat;
#   2. the corpus cut into a tree of 2000 files, against one recode process (and recode + sync);
#   3. the corpus moved to UTF-8 by the built-in "CP1250 -> UTF-8" table, against iconv + sync;
#   4. the largest memory use for the corpus with CR LF, with LF and with no line end at all, and
#      for the move to UTF-8.
# Every result is first compared with iconv's or recode's. The files stay in WORK_DIR (a new
# temporary directory by default), on the disk that holds it.
#
# Usage: bench/converter/run.sh [BUILD_DIR] [WORK_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
work=${2:-$(mktemp -d)}
mkdir -p "$work"
cli=$build/bin/verbena-cli
store="$build/bin/Tablice konwersji.MV32Dta"
if [ ! -x "$cli" ] || [ ! -f "$store" ]; then
  echo "run.sh: build verbena-cli first (cmake --build $build)" >&2
  exit 1
fi
for tool in hyperfine recode iconv; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done
table=$("$cli" --store "$store" --list | awk -F'\t' '$3 == "CP1250 -> ISO-8859-2" { print $1 }')
corpus=$work/polish-cp1250.txt
python3 "$root/bench/converter/make_corpus.py" "$corpus" 50
echo "corpus: $corpus, $(stat -c %s "$corpus") bytes; table id $table"
runs=${RUNS:-10}

# 1. One large file. The same result as iconv, byte for byte, before anything is timed.
cp "$corpus" "$work/check.txt"
"$cli" --store "$store" --table "$table" "$work/check.txt"
iconv -f CP1250 -t ISO-8859-2 "$corpus" > "$work/iconv.txt"
cmp "$work/check.txt" "$work/iconv.txt"
rm -f "$work/check.txt"
hyperfine --warmup 2 --runs "$runs" \
  --prepare "cp '$corpus' '$work/in-place.txt' && cp '$corpus' '$work/dd.txt' && sync" \
  -n verbena-cli "'$cli' --store '$store' --table $table '$work/in-place.txt'" \
  -n "dd conv=fsync" "dd if='$corpus' of='$work/dd.txt' bs=1M conv=fsync status=none" \
  -n iconv "iconv -f CP1250 -t ISO-8859-2 '$corpus' > '$work/iconv.txt'" \
  -n cat "cat '$corpus' > '$work/cat.txt'" \
  --export-markdown "$work/file.md"

# 2. A tree of 2000 files. The same result as recode first.
rm -rf "$work/tree-source" "$work/ours" "$work/theirs"
python3 "$root/bench/converter/make_tree.py" "$corpus" "$work/tree-source" 2000
cp -r "$work/tree-source" "$work/ours"
cp -r "$work/tree-source" "$work/theirs"
"$cli" --store "$store" --table "$table" --tree "$work/ours" --pattern '*.txt'
(cd "$work/theirs" && find . -name '*.txt' -print0 | xargs -0 recode cp1250/..iso-8859-2/)
diff -r "$work/ours" "$work/theirs"
rm -rf "$work/ours" "$work/theirs"
hyperfine --warmup 1 --runs "$runs" \
  --prepare "rm -rf '$work/tree' && cp -r '$work/tree-source' '$work/tree' && sync" \
  -n verbena-cli "'$cli' --store '$store' --table $table --tree '$work/tree' --pattern '*.txt'" \
  -n recode "cd '$work/tree' && find . -name '*.txt' -print0 | xargs -0 recode cp1250/..iso-8859-2/" \
  -n "recode + sync" "cd '$work/tree' && find . -name '*.txt' -print0 | xargs -0 recode cp1250/..iso-8859-2/ && sync" \
  --export-markdown "$work/tree.md"

# 3. The corpus moved to UTF-8 by the built-in "CP1250 -> UTF-8" table, against iconv and a
#    sync (iconv writes without flushing to the disk; verbena-cli flushes before it replaces).
utf8=$("$cli" --store "$store" --list | awk -F'\t' '$3 == "CP1250 -> UTF-8" { print $1 }')
cp "$corpus" "$work/check.txt"
"$cli" --store "$store" --table "$utf8" "$work/check.txt"
iconv -f CP1250 -t UTF-8 "$corpus" > "$work/iconv-utf8.txt"
cmp "$work/check.txt" "$work/iconv-utf8.txt"
rm -f "$work/check.txt"
hyperfine --warmup 2 --runs "$runs" \
  --prepare "cp '$corpus' '$work/utf8.txt' && sync" \
  -n "verbena-cli to UTF-8" "'$cli' --store '$store' --table $utf8 '$work/utf8.txt'" \
  -n "iconv + sync" "iconv -f CP1250 -t UTF-8 '$corpus' > '$work/iconv-utf8.txt' && sync" \
  --export-markdown "$work/utf8.md"

# 4. Memory: the same bytes with CR LF, with LF alone, and as one line without any end.
tr -d '\r' < "$corpus" > "$work/lf.txt"
tr -d '\r\n' < "$corpus" > "$work/one-line.txt"
for f in "$corpus" "$work/lf.txt" "$work/one-line.txt"; do
  cp "$f" "$work/memory.txt"
  /usr/bin/time -f "$(basename "$f"): %M KB at most" "$cli" --store "$store" --table "$table" "$work/memory.txt"
done
cp "$corpus" "$work/memory.txt"
/usr/bin/time -f "to UTF-8: %M KB at most" "$cli" --store "$store" --table "$utf8" "$work/memory.txt"
echo "results: $work/file.md $work/tree.md $work/utf8.md"
