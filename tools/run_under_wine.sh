#!/usr/bin/env bash
# Runs a cross-built test program under Wine, for CTest and GoogleTest's test discovery.
# Now and then Wine's own loader aborts as the process exits, after the program has finished
# ("Inconsistency detected by ld.so: dl-fini.c ..."): no fault of the program or the test, so a
# run that ends that way is run once more. Every other failure stands as it is.
set -uo pipefail

wine=${PQ35_WINE:-/usr/lib/wine/wine64}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

for attempt in 1 2; do
  # On a terminal (the console front end's tests under script(1)) the output goes straight
  # there; otherwise it is held back, so that a discarded first run leaves nothing behind.
  if [ -t 1 ]; then
    "$wine" "$@" 2>"$scratch/err"
  else
    "$wine" "$@" >"$scratch/out" 2>"$scratch/err"
  fi
  status=$?
  if [ "$status" -eq 0 ] || [ "$attempt" -eq 2 ] ||
     ! grep -q "Inconsistency detected by ld.so" "$scratch/err"; then
    [ -t 1 ] || cat "$scratch/out"
    cat "$scratch/err" >&2
    exit "$status"
  fi
  echo "run_under_wine: Wine's loader aborted as the program exited; running it once more" >&2
done
