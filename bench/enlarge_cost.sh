#!/usr/bin/env bash
# The flip's enlargement at every factor the program can choose (1 to 8 in
# a window, up to 18 in full screen on 7680x4320), each beside a memset of
# the same 32-bit window, in turns, in one run of build/bench/mirsel_bench
# (BM_EnlargeBesideMemset: CPU time; median of REPETITIONS, default 3).
# Fails when a factor's enlargement costs more than 2.5 times its memset.
# Usage: bench/enlarge_cost.sh [build dir]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
cmake --build "$BUILD" --target mirsel_bench >/dev/null
"$BUILD/bench/mirsel_bench" --benchmark_filter='^BM_EnlargeBesideMemset/' \
  --benchmark_min_time="${MIN_TIME:-0.3}" --benchmark_repetitions="${REPETITIONS:-3}" \
  --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
  awk -F, '
    /^name,/ { for (i = 1; i <= NF; ++i) { h = $i; gsub(/"/, "", h); column[h] = i }; next }
    $1 ~ /_median"?$/ {
      name = $1; gsub(/"/, "", name); sub(/_median$/, "", name)
      split(name, part, "/")
      factor[++count] = part[2]
      memset[count] = $(column["memset_us"]); enlarge[count] = $(column["enlarge_us"])
      ratio[count] = $(column["ratio"])
    }
    END {
      printf "%-7s %12s %12s %8s\n", "factor", "memset us", "enlarge us", "ratio"
      fail = 0
      for (i = 1; i <= count; ++i) {
        flag = ""
        if (ratio[i] > 2.5) { flag = "  OVER BUDGET"; fail = 1 }
        printf "%-7s %12.1f %12.1f %8.2f%s\n", factor[i], memset[i], enlarge[i], ratio[i], flag
      }
      if (count == 0) { print "no figures" > "/dev/stderr"; fail = 1 }
      exit fail
    }'
