#!/usr/bin/env bash
# Holds the planner in WebAssembly against the native build: the time per plan line of every
# job of the planner bench (`pq35_planner_bench lines`), measured inside each build, in the
# native release build, in the Node.js build (pq35-planner-bench.js) and built as the page's
# program is (no exception catching, asyncify: pq35-planner-bench-page.js). Each is run RUNS
# times and each job's fastest kept, as other work on the machine only ever slows a run.
#
#   bench/web_speed.sh [RUNS, default 3] [SECONDS per job and round, default 0.05]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
seconds=${2:-0.05}

cmake --preset bench >/dev/null
cmake --build --preset bench --target pq35_planner_bench >/dev/null
cmake --preset web >/dev/null
cmake --build --preset web --target pq35_planner_bench_node pq35_planner_bench_page >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for run in $(seq "$runs"); do
  ./build/bench/bench/pq35_planner_bench lines "$seconds" >"$work/native.$run"
  node build/web/pq35-planner-bench.js lines "$seconds" >"$work/node.$run"
  node build/web/pq35-planner-bench-page.js lines "$seconds" >"$work/page.$run"
done

# Each file: a header, one row per job (name in the first 28 columns, the plan's print, then the
# time per line last), and the sum. Prints each job's fastest per build and the ratios to
# native, and any job whose plan differs between the builds.
awk -v runs="$runs" '
  FNR == 1 { split(FILENAME, part, "/"); split(part[length(part)], kind, "."); build = kind[1]; next }
  /^all jobs/ { next }
  {
    name = substr($0, 1, 28); sub(/ +$/, "", name)
    value = $NF + 0
    if (!(name in order)) { order[name] = ++count; names[count] = name }
    key = build SUBSEP name
    if (!(key in best) || value < best[key]) best[key] = value
    # The plan print: every build must make the same plan of every job.
    if (!(name in planOf)) planOf[name] = $(NF - 1)
    else if (planOf[name] != $(NF - 1)) differ[name] = differ[name] " " build
  }
  END {
    printf "%-28s %12s %12s %12s %7s %7s\n", "job", "native us", "node us", "page us", "node x", "page x"
    for (i = 1; i <= count; ++i) {
      name = names[i]
      n = best["native" SUBSEP name]; w = best["node" SUBSEP name]; p = best["page" SUBSEP name]
      printf "%-28s %12.3f %12.3f %12.3f %7.2f %7.2f\n", name, n, w, p, w / n, p / n
      sumN += n; sumW += w; sumP += p; logW += log(w / n); logP += log(p / n)
      if (w / n > worstW) worstW = w / n
      if (p / n > worstP) worstP = p / n
    }
    printf "%-28s %12.3f %12.3f %12.3f %7.2f %7.2f\n", "all jobs (sum per line)", sumN, sumW, sumP, sumW / sumN, sumP / sumN
    printf "%-28s %12s %12s %12s %7.2f %7.2f\n", "geometric mean of ratios", "", "", "", exp(logW / count), exp(logP / count)
    printf "%-28s %12s %12s %12s %7.2f %7.2f\n", "largest ratio", "", "", "", worstW, worstP
    for (name in differ) printf "DIFFERENT PLANS of %s in:%s\n", name, differ[name]
  }' "$work"/native.* "$work"/node.* "$work"/page.*
