#!/usr/bin/env bash
# Holds the planner to its goals on what the slowest-job searches find: runs the searches of
# pq35_planner_bench (seeds 31 to 36 and 41 to 46 of the general search, 51 to 56 of each of the
# two families), PARALLEL at a time, each on a core of its own, then measures each one's slowest
# job again: its plan three times in a process of its own (the fastest run's slowest line and
# plan: other work on the machine only ever slows a run), and one piped run of the built pq35
# on a tmpfs directory (its peak resident memory, as getrusage gives it to the parent). Prints
# one row per search. Needs taskset (util-linux) and GNU time (/usr/bin/time, Debian's `time`).
#
#   bench/search_goals.sh [SECONDS per search, default 60] [PARALLEL, default 4]
#                         [FIRST CORE, default 0]
#   SEARCHES="any:31 binding:51" bench/search_goals.sh   (only these searches)
#   FOUND=DIR bench/search_goals.sh   (no searching: measures again what the searches wrote to
#                                      DIR/FAMILY-SEED.txt; they write to build/bench/search-goals;
#                                      a file may hold just the line `slowest: JOB`)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
parallel=${2:-4}
firstCore=${3:-0}

cmake --preset bench >/dev/null
cmake --build --preset bench --target pq35_planner_bench pq35 >/dev/null
bench=$PWD/build/bench/bench/pq35_planner_bench
program=$PWD/build/bench/pq35

if [[ -z "${SEARCHES:-}" ]]; then
  SEARCHES=""
  for seed in 31 32 33 34 35 36 41 42 43 44 45 46; do SEARCHES+=" any:$seed"; done
  for seed in 51 52 53 54 55 56; do SEARCHES+=" binding:$seed"; done
  for seed in 51 52 53 54 55 56; do SEARCHES+=" dense:$seed"; done
fi

work=$(mktemp -d /dev/shm/pq35-goals.XXXXXX)
trap 'rm -rf "$work"' EXIT
found=${FOUND:-$PWD/build/bench/search-goals}
mkdir -p "$found"

running=0
index=0
for search in $SEARCHES; do
  [[ -n "${FOUND:-}" ]] && break
  family=${search%%:*}
  seed=${search##*:}
  taskset -c $((firstCore + index % parallel)) "$bench" search "$seconds" "$seed" "$family" \
    >"$found/$family-$seed.txt" &
  index=$((index + 1))
  running=$((running + 1))
  if ((running == parallel)); then
    wait -n
    running=$((running - 1))
  fi
done
wait

# The job's plan once, alone: the slowest of its line times and the plan's time, in ms.
timeOnce() {
  "$bench" job "$1" | awk '
    $2 == "s" && $3 ~ /^x/ { if ($1 > slowest) slowest = $1 }
    /^plan/ { plan = $2 }
    END { printf "%.2f %.2f\n", slowest * 1000, plan * 1000 }'
}

# The dialog's keys for the job: the title, the bar, each length and count, the end, the plan
# and the closing screen.
keysFor() {
  awk -F'|' '{
    printf "\n%s\n", $1
    for (i = 2; i <= NF; ++i) { split($i, part, "x"); printf "%s %s\n", part[1], part[2] }
    printf "0 0\n\n\n"
  }' <<<"$1"
}

printf '%-12s %11s %11s %11s %10s %10s  %s\n' "search" "search ms" "line ms" "plan ms" \
  "piped MiB" "search MiB" "slowest job"
for search in $SEARCHES; do
  family=${search%%:*}
  seed=${search##*:}
  out="$found/$family-$seed.txt"
  job=$(sed -n 's/^slowest: //p' "$out")
  # A file of only a `slowest:` line (a job measured again without its search) has no figures
  # of the search.
  seen=$({ grep 'jobs  slowest line' "$out" || true; } | tail -1 |
    sed 's/.*slowest line \([0-9.]*\) s.*/\1/')
  searchPeak=$(sed -n 's/.*peak memory of the search \([0-9.]*\) MiB/\1/p' "$out")
  runs=$( (timeOnce "$job"; timeOnce "$job"; timeOnce "$job") | sort -n -k1,1)
  fastest=$(sed -n 1p <<<"$runs")
  mkdir -p "$work/run" && cd "$work/run"
  keysFor "$job" >keys
  # pq35's exit status is the last key's code (13 for Enter).
  peak=$( { /usr/bin/time -f '%M' "$program" <keys >/dev/null || true; } 2>&1 | tail -1)
  cd - >/dev/null
  printf '%-12s %11.2f %11s %11s %10.1f %10s  %s\n' "$family $seed" \
    "$(awk -v s="${seen:-0}" 'BEGIN { print s * 1000 }')" "${fastest% *}" "${fastest#* }" \
    "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')" "$searchPeak" "$job"
done
