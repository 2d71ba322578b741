#!/usr/bin/env bash
# bundlex on the common case, a skin-sized member, against dd writing the same bytes durably, in
# interleaved rounds (bench/ratio_rounds.py: median of the per-round ratios, two series):
#   replacing the first member (64 KiB, 256 KiB, 1 MiB) of a 512 MiB archive of 100 members:
#     bundlex moves everything behind it and adds the new data last; dd copies that many bytes;
#   adding a new 256 KiB member: bundlex writes it and the directory; dd appends it to a copy.
# Each result is checked before anything is timed (the member's new data read back, every other
# member unchanged).
#
#   bench/pak/small_members.sh          # SIZE_MIB, ROUNDS, SERIES; BUILD_DIR; TMPDIR for the archives
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${BUILD_DIR:-$root/build}
size_mib=${SIZE_MIB:-512}
bundlex=$build/bin/bundlex
[ -x "$bundlex" ] || { echo "small_members.sh: build bundlex first" >&2; exit 1; }
work=$(mktemp -d -t bundlex-small.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The archive's members as (name, offset, size), and a member's bytes.
check() {  # archive, member name, file whose bytes it must hold, pristine archive
  python3 - "$@" <<'PY'
import struct, sys
archive, name, fresh, pristine = sys.argv[1:]
def members(path):
    with open(path, "rb") as f:
        magic, offset, length = struct.unpack("<4sii", f.read(12))
        assert magic == b"PACK"
        f.seek(offset)
        entries = [struct.unpack("<56sii", f.read(64)) for _ in range(length // 64)]
        out = {}
        for raw, at, size in entries:
            f.seek(at)
            out[raw.rstrip(b"\0").decode()] = f.read(size)
        return out
now, before = members(archive), members(pristine)
assert now[name] == open(fresh, "rb").read(), "the member's new data is wrong"
for other, data in before.items():
    if other != name:
        assert now[other] == data, f"{other} changed"
PY
}

cases=$work/cases.json
: > "$cases"
# One case: bundlex puts MEMBER (a path relative to FOLDER, as its member name) into a fresh copy
# of FOLDER/pristine.pak; dd writes BYTES of the same archive durably into another copy.
add_case() {  # name, folder, member, dd's source and its flags
  python3 - "$@" "$bundlex" >> "$cases" <<'PY'
import json, shlex, sys
name, folder, member, dd, bundlex = sys.argv[1:]
q = shlex.quote
print(json.dumps({
    "name": name,
    "prepare": f"cd {q(folder)} && cp pristine.pak work.pak && cp pristine.pak copy.pak && sync",
    "ours": f"cd {q(folder)} && {q(bundlex)} work.pak {q(member)} > /dev/null",
    "peer": f"cd {q(folder)} && dd {dd} of=copy.pak bs=1M conv=notrunc,fsync status=none",
    "goal": 1.5 if name.startswith("replace") else 1.3}))
PY
}

for first in 65536 262144 1048576; do
  dir=$work/replace-$first
  mkdir -p "$dir"
  python3 "$here/make_pak.py" "$dir/pristine.pak" "$size_mib" 100 --first-size "$first" --replacement "$dir"
  (cd "$dir" && cp pristine.pak check.pak && "$bundlex" check.pak data/m000.bin >/dev/null &&
    check check.pak data/m000.bin data/m000.bin pristine.pak && rm check.pak)
  # bundlex moves everything behind the member and adds the new data: about the whole archive.
  moved=$(( $(stat -c %s "$dir/pristine.pak") - 12 ))
  add_case "replace a first member of $((first / 1024)) KiB" "$dir" data/m000.bin \
    "if=work.pak iflag=skip_bytes,count_bytes skip=12 count=$moved"
done
# Adding a member: bundlex writes its data and the new directory behind the old data; dd appends
# the member's bytes to a copy.
dir=$work/append
mkdir -p "$dir/data"
python3 "$here/make_pak.py" "$dir/pristine.pak" "$size_mib" 100
head -c 262144 /dev/urandom > "$dir/data/new.bin"
(cd "$dir" && cp pristine.pak check.pak && "$bundlex" check.pak data/new.bin >/dev/null &&
  check check.pak data/new.bin data/new.bin pristine.pak && rm check.pak)
add_case "add a member of 256 KiB" "$dir" data/new.bin "if=data/new.bin oflag=append"
echo "results checked; timing"
python3 "$root/bench/ratio_rounds.py" "$cases" --rounds "${ROUNDS:-7}" --series "${SERIES:-2}"
