#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for FUZZ_SECONDS each (default 60) and prints, per target,
# the executions, the coverage and the findings. Fails when any target finds anything.
# Usage: scripts/fuzz.sh BUILD_DIR [TARGET...]
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?build folder}" && pwd)
shift
seconds=${FUZZ_SECONDS:-60}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in "$here"/fuzz/*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:halt_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
results="$build/fuzz-results"
mkdir -p "$results"
failed=0
printf '%-24s %12s %8s %8s  %s\n' target executions cov features findings
for name in "${targets[@]}"; do
  src="$here/fuzz/$name.cpp"
  # Size limit, dictionary and the like: the target's own "fuzz-options:" line.
  options=$(sed -n 's|^// fuzz-options: *||p' "$src" | sed "s|-dict=|-dict=$here/fuzz/dict/|g")
  found="$results/$name/findings"
  work="$results/$name/corpus"
  rm -rf "$found"
  mkdir -p "$found" "$work"
  # New inputs go to the build's own corpus; the committed seeds are only read.
  # shellcheck disable=SC2086
  "$build/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$found/" $options "$work" "$here/fuzz/corpus/$name" >"$results/$name/log" 2>&1
  status=$?
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$results/$name/log" | tail -1)
  last=$(grep -E '^#[0-9]+' "$results/$name/log" | grep -o 'cov: [0-9]* ft: [0-9]*' | tail -1)
  cov=$(echo "$last" | awk '{print $2}')
  ft=$(echo "$last" | awk '{print $4}')
  findings=$(find "$found" -type f | wc -l)
  if [ "$status" -ne 0 ] && [ "$findings" -eq 0 ]; then findings="exit $status"; fi
  printf '%-24s %12s %8s %8s  %s\n' "$name" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$findings"
  if [ "$status" -ne 0 ] || [ "$findings" != 0 ]; then
    failed=1
    grep -E 'ERROR|runtime error|fuzz: |SUMMARY|Slowest unit' "$results/$name/log" | head -5 | sed 's/^/    /'
    find "$found" -type f -printf '    %f\n'
    echo "    log: $results/$name/log"
  fi
done
exit $failed
