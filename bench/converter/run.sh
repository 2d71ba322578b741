#!/usr/bin/env bash
# Converts a Polish Windows-1250 corpus of at least 50 MB with the shipped "CP1250 -> ISO-8859-2"
# table, timed with hyperfine side by side with iconv on the same file and with cat as the I/O
# limit. The corpus and the outputs stay in WORK_DIR (a new temporary directory by default).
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
table=$("$cli" --store "$store" --list | awk -F'\t' '$3 == "CP1250 -> ISO-8859-2" { print $1 }')
corpus=$work/polish-cp1250.txt
python3 "$root/bench/converter/make_corpus.py" "$corpus" 50
echo "corpus: $corpus, $(stat -c %s "$corpus") bytes; table id $table"

# Same result as iconv, byte for byte, before anything is timed.
cp "$corpus" "$work/check.txt"
"$cli" --store "$store" --table "$table" "$work/check.txt"
iconv -f CP1250 -t ISO-8859-2 "$corpus" > "$work/iconv.txt"
cmp "$work/check.txt" "$work/iconv.txt"
rm -f "$work/check.txt"

hyperfine --warmup 1 --runs "${RUNS:-10}" \
  --prepare "cp '$corpus' '$work/in-place.txt'" \
  -n verbena-cli "'$cli' --store '$store' --table $table '$work/in-place.txt'" \
  -n iconv "iconv -f CP1250 -t ISO-8859-2 '$corpus' > '$work/iconv.txt'" \
  -n cat "cat '$corpus' > '$work/cat.txt'" \
  --export-markdown "$work/results.md"
echo "results: $work/results.md"
