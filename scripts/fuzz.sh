#!/usr/bin/env bash
# Builds every fuzz target (clang, AddressSanitizer + UndefinedBehaviorSanitizer, as the
# test command does) and runs each for a given time, or in the long mode for a given count
# of executions, on a working copy of its seed corpus in fuzz-runs/<name>/. Prints per
# target: executions, executions per second, corpus size before and after, crashes with
# the files that reproduce them. Exits non-zero on any crash, leak, timeout or
# out-of-memory.
# Usage: scripts/fuzz.sh [seconds-per-target (60)] [build-folder (build-sanitize)]
#        scripts/fuzz.sh --long [executions-per-target (10000000)] [build-folder]
# The long mode takes hours: at 1,000 to 30,000 executions a second, 10 million take
# between 6 minutes and 3 hours a target.
# Reproduce a crash: <build-folder>/fuzz/fuzz_<name> <crash file>
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--long" ]; then
  shift
  limit=(-runs="${1:-10000000}")
  span="${1:-10000000} executions"
else
  limit=(-max_total_time="${1:-60}")
  span="${1:-60}s"
fi
build=${2:-build-sanitize}
runs=fuzz-runs

scripts/install-deps.sh
targets=()
for src in fuzz/fuzz_*.cpp; do
  targets+=("$(basename "$src" .cpp)")
done

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVALIN_SANITIZE=ON -DKORVALIN_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ > "$build.configure.log" 2>&1 || {
  cat "$build.configure.log"; exit 1; }
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

# One run: a working corpus that keeps what earlier runs found, topped up with the seeds.
run_target() {
  local name=$1 corpus=${1#fuzz_}
  local dir=$runs/$corpus
  mkdir -p "$dir/corpus" "$dir/crashes"
  cp -n fuzz/corpus/"$corpus"/* "$dir/corpus/" 2>/dev/null || true
  ls "$dir/corpus" | wc -l > "$dir/before"
  "$build/fuzz/$name" "${limit[@]}" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$dir/crashes/" "$dir/corpus" > "$dir/log.txt" 2>&1
}

stat_of() {  # the figure libFuzzer printed for a stat, 0 when it printed none
  local value
  value=$(sed -n "s/^stat::$2: *\([0-9]*\).*/\1/p" "$1" | tail -n 1)
  echo "${value:-0}"
}

failed=0
table=$(mktemp)
trap 'rm -f "$table"' EXIT
for name in "${targets[@]}"; do
  corpus=${name#fuzz_}
  dir=$runs/$corpus
  rm -rf "$dir/crashes"
  echo "fuzzing $name for $span" >&2
  status=0
  run_target "$name" || status=$?
  crashes=$(find "$dir/crashes" -type f | sort)
  count=$(printf '%s' "$crashes" | grep -c . || true)
  # A failed run without a crash file (it did not start, or died oddly) fails too.
  if [ "$count" -ne 0 ] || [ "$status" -ne 0 ]; then
    failed=1
    [ "$count" -ne 0 ] || crashes="(exit status $status, see $dir/log.txt)"
  fi
  printf '%-14s %12s %8s %7s -> %-7s %s\n' "$name" \
    "$(stat_of "$dir/log.txt" number_of_executed_units)" \
    "$(stat_of "$dir/log.txt" average_exec_per_sec)" \
    "$(cat "$dir/before")" "$(ls "$dir/corpus" | wc -l)" \
    "$count${crashes:+ $(echo $crashes)}" >> "$table"
done

printf '%-14s %12s %8s %18s %s\n' target executions exec/s "corpus before->after" crashes
cat "$table"
[ "$failed" -eq 0 ] || echo "crashes found: logs in $runs/<name>/log.txt" >&2
exit "$failed"
