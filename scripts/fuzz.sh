#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (address and undefined sanitizers) in
# build-fuzz/ and runs them for SECONDS (default 20), each starting from its seed corpus in
# fuzz/corpus/<name>/. New inputs collect in build-fuzz/fuzz-corpus/<name>/ (the tree's seeds stay
# as they are); an input that makes a target fail is kept in build-fuzz/fuzz-artifacts/ and the
# script ends with exit code 1.
#
#   scripts/fuzz.sh                      # every target, one after another, 20 s each
#   scripts/fuzz.sh 120 pak              # only the PAK target, 120 s
#   scripts/fuzz.sh --parallel 1800      # every target at once, one per core, 30 minutes each
#   scripts/fuzz.sh --parallel 600 md2 pak
#   FUZZ_RUNS=10000000 scripts/fuzz.sh --parallel 1800   # each stops at 10 million runs or 30 minutes
#
# At the end it prints, per target, the executions, executions per second, the coverage (edges
# and features) and the corpus size. JOBS sets the build's parallel jobs (default: the number of
# processors). With --parallel, each target is pinned to a core of its own (taskset) when there
# are enough of them.
set -euo pipefail
cd "$(dirname "$0")/.."
parallel=false
if [ "${1:-}" = --parallel ]; then
  parallel=true
  shift
fi
seconds=${1:-20}
shift || true
only=("$@")
scripts/deps.sh fuzz
build=$PWD/build-fuzz  # absolute: the targets may change their working directory
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DWITH_FUZZ=ON -DWITH_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz_targets -j "${JOBS:-$(nproc)}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

names=()
for manifest in "$build"/fuzz-targets/*; do
  name=$(basename "$manifest")
  if [ ${#only[@]} -gt 0 ] && [[ ! " ${only[*]} " =~ " $name " ]]; then
    continue
  fi
  names+=("$name")
done
if [ ${#names[@]} -eq 0 ]; then
  echo "No such fuzz target: ${only[*]}" >&2
  exit 2
fi

# Runs one target for the given time; its output goes to build-fuzz/fuzz-<name>.log and its exit
# status to build-fuzz/fuzz-<name>.status.
run_target() {
  local name=$1 core=$2 manifest program seeds args corpus artifacts pin=()
  manifest="$build/fuzz-targets/$name"
  program=$(sed -n 's/^program=//p' "$manifest")
  seeds=$(sed -n 's/^corpus=//p' "$manifest")
  read -r -a args <<<"$(sed -n 's/^args=//p' "$manifest")"
  corpus="$build/fuzz-corpus/$name"
  artifacts="$build/fuzz-artifacts/$name"
  mkdir -p "$corpus" "$artifacts"
  if [ -n "$core" ] && command -v taskset >/dev/null; then
    pin=(taskset -c "$core")
  fi
  local status=ok start
  local limit=()
  [ -n "${FUZZ_RUNS:-}" ] && limit=(-runs="$FUZZ_RUNS")
  start=$(date +%s)
  "${pin[@]}" "$program" -max_total_time="$seconds" "${limit[@]}" -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "${args[@]}" "$corpus" "$seeds" >"$build/fuzz-$name.log" 2>&1 ||
    status=FAILED
  echo "$status $(($(date +%s) - start))" >"$build/fuzz-$name.status"
}

if $parallel; then
  cores=$(nproc)
  echo "== ${#names[@]} targets at once, $seconds s each"
  pids=()
  for i in "${!names[@]}"; do
    core=""
    [ "${#names[@]}" -le "$cores" ] && core=$i
    run_target "${names[$i]}" "$core" &
    pids+=($!)
  done
  wait "${pids[@]}" || true
else
  for name in "${names[@]}"; do
    echo "== $name: $seconds s"
    run_target "$name" ""
  done
fi

failed=()
printf '%-22s %-7s %8s %12s %10s %8s %8s %8s\n' target status seconds executions "exec/s" edges features corpus
for name in "${names[@]}"; do
  log="$build/fuzz-$name.log"
  read -r status took <"$build/fuzz-$name.status"
  if [ "$status" != ok ]; then
    failed+=("$name")
    tail -n 40 "$log"
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  # The last progress line holds the coverage: "#N ... cov: EDGES ft: FEATURES corp: ...".
  cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -n 1 || true)
  edges=$(echo "$cov" | awk '{print $2}')
  features=$(echo "$cov" | awk '{print $4}')
  printf '%-22s %-7s %8s %12s %10s %8s %8s %8s\n' "$name" "$status" "$took" "${runs:-?}" "${rate:-?}" \
    "${edges:-?}" "${features:-?}" "$(find "$build/fuzz-corpus/$name" -type f | wc -l)"
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Failing targets: ${failed[*]} (inputs in $build/fuzz-artifacts/)"
  exit 1
fi
