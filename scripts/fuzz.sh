#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (address and undefined sanitizers) in
# build-fuzz/ and runs each for SECONDS (default 20), starting from its seed corpus in
# fuzz/corpus/<name>/. New inputs collect in build-fuzz/fuzz-corpus/<name>/ (the tree's seeds stay
# as they are); an input that makes a target fail is kept in build-fuzz/fuzz-artifacts/ and the
# script ends with exit code 1.
#
#   scripts/fuzz.sh            # every target, 20 s each
#   scripts/fuzz.sh 120 pak    # only the PAK target, 120 s
#
# JOBS sets the build's parallel jobs (default: the number of processors).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
only=${2:-}
scripts/deps.sh fuzz
build=$PWD/build-fuzz  # absolute: the targets may change their working directory
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DWITH_FUZZ=ON -DWITH_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz_targets -j "${JOBS:-$(nproc)}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
failed=()
summary=()
for manifest in "$build"/fuzz-targets/*; do
  name=$(basename "$manifest")
  [ -n "$only" ] && [ "$name" != "$only" ] && continue
  program=$(sed -n 's/^program=//p' "$manifest")
  seeds=$(sed -n 's/^corpus=//p' "$manifest")
  read -r -a args <<<"$(sed -n 's/^args=//p' "$manifest")"
  corpus="$build/fuzz-corpus/$name"
  artifacts="$build/fuzz-artifacts/$name"
  mkdir -p "$corpus" "$artifacts"
  log="$build/fuzz-$name.log"
  echo "== $name: $seconds s"
  if "$program" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$artifacts/" \
      "${args[@]}" "$corpus" "$seeds" >"$log" 2>&1; then
    status=ok
  else
    status=FAILED
    failed+=("$name")
    tail -n 40 "$log"
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  summary+=("$(printf '%-12s %-7s %12s executions, corpus %s inputs' "$name" "$status" "${runs:-?}" \
    "$(find "$corpus" -type f | wc -l)")")
done
echo
printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
  echo "Failing targets: ${failed[*]} (inputs in $build/fuzz-artifacts/)"
  exit 1
fi
