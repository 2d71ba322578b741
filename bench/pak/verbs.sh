#!/usr/bin/env bash
# Times bundlex's verbs side by side (one hyperfine run each) with the peer tools:
#   --list of a 10,000-member archive        against tar tf of a tar of the same members
#   --verify (header and directory only) of the large archive, beside the listing
#   --extract of a 512 MiB archive + sync    against cp of the same bytes + sync
#   --create of 500 files + sync             against tar cf of them + sync
#   a 1024x1024 skin saved through the archive library into the middle of the large archive,
#                                            against dd conv=fsync of the bytes the update moves
# Everything is built in a temporary directory of its own and removed at the end.
#
#   bench/pak/verbs.sh
#   LIST_MEMBERS=10000 EXTRACT_MIB=512 CREATE_FILES=500 CREATE_KIB=64 RUNS=10 bench/pak/verbs.sh
#
# BUILD_DIR picks the build (default: build/ of the repository); TMPDIR where the files go.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${BUILD_DIR:-$root/build}
list_members=${LIST_MEMBERS:-10000}
extract_mib=${EXTRACT_MIB:-512}
create_files=${CREATE_FILES:-500}
create_kib=${CREATE_KIB:-64}
runs=${RUNS:-10}

command -v hyperfine >/dev/null || "$root/scripts/deps.sh"
if [ ! -x "$build/bin/bundlex" ] || [ ! -x "$build/bin/bundlex_put_bench" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build "$build" --target bundlex bundlex_put_bench -j "$(nproc)"
fi
bundlex=$(printf %q "$build/bin/bundlex")
put_bench=$(printf %q "$build/bin/bundlex_put_bench")

work=$(mktemp -d -t bundlex-verbs.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

echo "== --list of $list_members members"
python3 "$here/make_pak.py" many.pak 1 "$list_members"
mkdir many && (cd many && "$build/bin/bundlex" --extract ../many.pak >/dev/null && tar cf ../many.tar data)
[ "$("$build/bin/bundlex" --list many.pak | wc -l)" -eq "$list_members" ] || { echo "the listing is wrong" >&2; exit 1; }
hyperfine -N --warmup 3 --runs "$((runs * 5))" --export-markdown list.md \
  -n "bundlex --list ($list_members members)" "$build/bin/bundlex --list many.pak" \
  -n "tar tf (the same members)" "tar tf many.tar"

echo
echo "== --extract of a ${extract_mib} MiB archive"
python3 "$here/make_pak.py" big.pak "$extract_mib" 100
hyperfine --warmup 1 --runs "$runs" --export-markdown extract.md \
  --prepare "rm -rf out copy.bin && sync" \
  -n "bundlex --extract + sync" "$bundlex --extract big.pak -C out >/dev/null && sync" \
  -n "cp (same bytes) + sync" "cp big.pak copy.bin && sync" \
  -n "bundlex --verify (directory only)" "$bundlex --verify big.pak >/dev/null"
# The extracted members must be the archive's bytes, one after the other.
rm -rf out && "$build/bin/bundlex" --extract big.pak -C out >/dev/null
cat out/data/m*.bin | cmp - <(tail -c +13 big.pak | head -c "$(( $(stat -c %s big.pak) - 12 - 100 * 64 ))") &&
  echo "check: the extracted members are the archive's bytes"
rm -rf out copy.bin many many.tar many.pak

echo
echo "== a 1024x1024 skin saved into the middle of the ${extract_mib} MiB archive"
# The skin replaces member 50 of 100: the update moves everything behind it down by its length
# and adds the skin's bytes at the end; dd copies that many bytes (from the start of the
# archive, which has enough of them) into another file of the same size and flushes them.
head -c $((1024 * 1024 + 128 + 769)) /dev/urandom >skin.pcx
member_bytes=$(( ($(stat -c %s big.pak) - 12 - 100 * 64) / 100 ))
moved=$(( 49 * member_bytes + $(stat -c %s skin.pcx) ))
hyperfine --warmup 1 --runs "$runs" --export-markdown save.md \
  --prepare "cp big.pak work.pak && cp big.pak copy.bin && sync" \
  -n "save through the archive library" "$put_bench work.pak data/m050.bin skin.pcx" \
  -n "dd conv=fsync (the bytes moved)" \
  "dd if=work.pak of=copy.bin bs=1M iflag=skip_bytes,count_bytes oflag=seek_bytes skip=12 seek=$((12 + 50 * member_bytes)) count=$moved conv=notrunc,fsync status=none"
cp big.pak work.pak && "$build/bin/bundlex_put_bench" work.pak data/m050.bin skin.pcx
"$build/bin/bundlex" --list work.pak | tail -1 | cut -f1-2
rm -f work.pak copy.bin big.pak

echo
echo "== --create of $create_files files of $create_kib KiB"
mkdir -p src/players
for i in $(seq -w 1 "$create_files"); do
  head -c "$((create_kib * 1024))" /dev/urandom >"src/players/skin$i.pcx"
done
hyperfine --warmup 1 --runs "$runs" --export-markdown create.md \
  --prepare "rm -f made.pak made.tar && sync" \
  -n "bundlex --create + sync" "cd src && $bundlex --create ../made.pak players >/dev/null && sync" \
  -n "tar cf + sync" "cd src && tar cf ../made.tar players && sync"
(cd src && "$build/bin/bundlex" --create ../made.pak players >/dev/null) && "$build/bin/bundlex" --verify made.pak

echo
cat list.md
echo
cat extract.md
echo
cat create.md
echo
cat save.md
