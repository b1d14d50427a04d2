#!/usr/bin/env bash
# Runs a cross-built test program under Wine, for CTest and GoogleTest's test discovery.
# Now and then Wine's own loader aborts as the process exits, after the program has finished
# ("Inconsistency detected by ld.so: dl-fini.c ..."): no fault of the program or the test, so a
# run that ends that way is run once more. So is a test program that failed having written
# nothing at all: GoogleTest names its filter before any test runs, so such a run never reached
# the program (Wine failed to start it, seen about once in a few hundred runs on a loaded
# machine). Every other failure stands as it is. Whatever fails, a discarded run included, is
# told with its exit status and all it wrote.
set -uo pipefail

wine=${PQ35_WINE:-/usr/lib/wine/wine64}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

gtest_program=false
for argument in "$@"; do
  case "$argument" in --gtest_*) gtest_program=true ;; esac
done

for attempt in 1 2; do
  # On a terminal (the console front end's tests under script(1)) the output goes straight
  # there; otherwise it is held back, so that a discarded first run leaves nothing behind.
  : >"$scratch/out"
  if [ -t 1 ]; then
    "$wine" "$@" 2>"$scratch/err"
  else
    "$wine" "$@" >"$scratch/out" 2>"$scratch/err"
  fi
  status=$?
  wrote_nothing=false
  [ -s "$scratch/out" ] || [ -s "$scratch/err" ] || wrote_nothing=true
  [ -t 1 ] && wrote_nothing=false  # its standard output went to the terminal, unseen here
  if [ "$status" -ne 0 ] && [ "$attempt" -eq 1 ] &&
     grep -q "Inconsistency detected by ld.so" "$scratch/err"; then
    echo "run_under_wine: exit status $status: Wine's loader aborted as the program exited;" \
         "the run wrote:" >&2
    cat "$scratch/out" "$scratch/err" | sed 's/^/run_under_wine: | /' >&2
    echo "run_under_wine: running it once more" >&2
    continue
  fi
  if [ "$status" -ne 0 ] && [ "$attempt" -eq 1 ] && $wrote_nothing && $gtest_program; then
    echo "run_under_wine: exit status $status and nothing written: the test program never" \
         "started; running it once more" >&2
    continue
  fi
  cat "$scratch/out"
  cat "$scratch/err" >&2
  if [ "$status" -ne 0 ]; then
    message="run_under_wine: $* failed under Wine with exit status $status"
    $wrote_nothing && message+=" and wrote nothing"
    echo "$message" >&2
  fi
  exit "$status"
done
