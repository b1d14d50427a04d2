#!/usr/bin/env bash
# Builds the fuzz targets and fuzzes each for a bounded time, starting from its kept inputs.
# Usage: fuzz/run.sh [seconds per target, default 60]. New inputs that fail are written to
# build/fuzz/findings/; keep them in fuzz/corpus/<target>/ once fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

# Seconds one input may take. The sanitizers slow the planner up to a hundredfold where it
# streams through its residue tables; the slowest plans that the planner bench's search found
# take up to 0.06 s in a release build and about 2 s here, so a whole run gets 6 s.
declare -A timeout=([whole_run]=6 [number_input]=5)

findings=build/fuzz/findings
rm -rf "$findings"
mkdir -p "$findings"
for target in whole_run number_input; do
  work=$(mktemp -d)
  trap 'rm -rf "$work" "$work.log"' EXIT
  echo "+ fuzzing $target for $seconds s"
  # libFuzzer's whole output is kept, and shown when the fuzzer does not end well: a fuzzer
  # that cannot start (a missing runtime, a bad flag, a crash on the kept inputs) fails the run.
  log="$work.log"
  status=0
  ./build/fuzz/fuzz/${target}_fuzzer -max_total_time="$seconds" -timeout="${timeout[$target]}" \
      -rss_limit_mb=2048 -artifact_prefix="$findings/$target-" -print_final_stats=1 \
      "$work" "fuzz/corpus/$target" >"$log" 2>&1 || status=$?
  grep -E '^(Done|stat::number_of_executed_units|#[0-9]+ +DONE|==[0-9]+==|SUMMARY)' "$log" || true
  if ls "$findings/$target-"* >/dev/null 2>&1; then
    echo "fuzzing $target found failing inputs in $findings" >&2
    exit 1
  fi
  if [ "$status" -ne 0 ] || ! grep -q '^Done [0-9]* runs' "$log"; then
    tail -n 30 "$log" >&2
    echo "fuzzing $target did not run to its end (status $status)" >&2
    exit 1
  fi
  rm -rf "$work" "$work.log"
  trap - EXIT
done
