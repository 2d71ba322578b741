#!/usr/bin/env bash
# Times bundlex replacing the first of 100 members of a large archive, side by side (one
# hyperfine run) with dd copying the same number of bytes of the archive's tail, which is the
# I/O limit for the update. Then compares block sizes and reports bundlex's peak memory for two
# archive sizes. Everything is built in a temporary directory of its own and removed at the end.
#
#   bench/pak/run.sh                 # 512 MiB archive, peak memory at 512 and 1024 MiB
#   SIZE_MIB=1024 RUNS=5 bench/pak/run.sh
#
# BUILD_DIR picks the build (default: build/ of the repository); TMPDIR where the archives go.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${BUILD_DIR:-$root/build}
size_mib=${SIZE_MIB:-512}
second_mib=${SECOND_SIZE_MIB:-1024}
runs=${RUNS:-10}
members=100

if ! command -v hyperfine >/dev/null || [ ! -x /usr/bin/time ]; then
  "$root/scripts/deps.sh"
fi
if [ ! -x "$build/bin/bundlex" ] || [ ! -x "$build/bin/bundlex_block_bench" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build "$build" --target bundlex bundlex_block_bench -j "$(nproc)"
fi
bundlex=$build/bin/bundlex
block_bench=$build/bin/bundlex_block_bench
# The same two, quoted for the command lines that hyperfine hands to the shell.
bundlex_cmd=$(printf %q "$bundlex")
block_bench_cmd=$(printf %q "$block_bench")

work=$(mktemp -d -t bundlex-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

echo "Building a ${size_mib} MiB archive of $members members in $work ..."
python3 "$here/make_pak.py" pristine.pak "$size_mib" "$members" --replacement .
archive_bytes=$(stat -c %s pristine.pak)
member_bytes=$(stat -c %s data/m000.bin)
# bundlex moves everything behind the first member down and appends the new member: it writes
# as many bytes as the archive holds behind its header. dd copies exactly that many.
copy_bytes=$((archive_bytes - 12))
echo "archive: $archive_bytes bytes, member: $member_bytes bytes, bytes moved or added: $copy_bytes"

# Before every run: a fresh archive, written out to disk so that no run flushes another's pages.
# dd overwrites a file that already has the archive's size, as bundlex overwrites the archive, so
# that neither pays for allocating new blocks.
prepare="cp pristine.pak work.pak && sync work.pak"
prepare_both="$prepare && cp pristine.pak copy.bin && sync copy.bin"
dd_copy="dd if=work.pak of=copy.bin bs=1M iflag=skip_bytes,count_bytes skip=12 count=$copy_bytes conv=notrunc,fsync status=none"

echo
echo "== bundlex against a plain copy of the same bytes"
hyperfine --warmup 1 --runs "$runs" --prepare "$prepare_both" \
  --export-markdown side_by_side.md \
  -n "bundlex (replace first member)" "$bundlex_cmd work.pak data/m000.bin" \
  -n "dd (copy of the tail, same bytes)" "$dd_copy"

# The result must be the archive with the member replaced: the others moved down, the new one last.
eval "$prepare"
"$bundlex" work.pak data/m000.bin >/dev/null
python3 - "$archive_bytes" "$member_bytes" <<'PY'
import struct, sys
archive_bytes, member_bytes = int(sys.argv[1]), int(sys.argv[2])
with open("work.pak", "rb") as f:
    magic, dir_offset, dir_length = struct.unpack("<4sii", f.read(12))
    f.seek(dir_offset)
    entries = [struct.unpack("<56sii", f.read(64)) for _ in range(dir_length // 64)]
    last = entries[-1]
    f.seek(last[1])
    added = f.read(last[2])
with open("data/m000.bin", "rb") as f:
    fresh = f.read()
assert magic == b"PACK" and len(entries) == 100, "bad header or directory"
assert last[0].rstrip(b"\0") == b"data/m000.bin" and added == fresh, "replaced member is wrong"
assert all(e[1] == 12 + i * member_bytes for i, e in enumerate(entries)), "offsets are wrong"
print("check: the updated archive has the new member last and every other member moved down")
PY

echo
echo "== block sizes"
hyperfine --warmup 1 --runs "$runs" --prepare "$prepare" \
  --export-markdown block_sizes.md \
  -L block 8192,65536,262144,1048576,4194304 \
  -n "block {block}" "$block_bench_cmd {block} work.pak data/m000.bin"

peak_rss() {
  eval "$prepare"
  /usr/bin/time -v "$bundlex" work.pak data/m000.bin 2>&1 >/dev/null |
    sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p'
}

echo
echo "== peak memory (maximum resident set size)"
rss_first=$(peak_rss)
rm -f pristine.pak work.pak
python3 "$here/make_pak.py" pristine.pak "$second_mib" "$members" --replacement .
rss_second=$(peak_rss)
printf '| archive | peak RSS |\n|---|---|\n| %s MiB | %s KiB |\n| %s MiB | %s KiB |\n' \
  "$size_mib" "$rss_first" "$second_mib" "$rss_second"

echo
cat side_by_side.md
echo
cat block_sizes.md
