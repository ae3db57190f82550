#!/usr/bin/env bash
# The flip's enlargement at every factor the program can choose, each beside
# a memset of the same window in one run of build/bench/mirsel_bench (median
# CPU time of REPETITIONS, default 5). Fails when a factor's enlargement into
# a 32-bit window (the desktop's) costs more than 2.5 times its memset; the
# 16-bit window is shown for comparison.
# Usage: bench/enlarge_cost.sh [build dir]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
cmake --build "$BUILD" --target mirsel_bench >/dev/null
"$BUILD/bench/mirsel_bench" --benchmark_filter='^BM_(MemsetWindow|EnlargeScreen)/' \
  --benchmark_repetitions="${REPETITIONS:-5}" --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>/dev/null |
  awk -F, '
    $1 ~ /_median"?$/ {
      name = $1; gsub(/"/, "", name); sub(/_median$/, "", name)
      split(name, part, "/")
      key = part[2] "/" part[3]
      if (part[1] == "BM_MemsetWindow") memset[key] = $4; else enlarge[key] = $4
      if (!(key in seen)) { seen[key] = 1; order[++count] = key }
    }
    END {
      printf "%-7s %-5s %12s %12s %8s\n", "factor", "bits", "memset us", "enlarge us", "ratio"
      fail = 0
      for (i = 1; i <= count; ++i) {
        split(order[i], part, "/")
        ratio = enlarge[order[i]] / memset[order[i]]
        flag = ""
        if (part[2] == 32 && ratio > 2.5) { flag = "  OVER BUDGET"; fail = 1 }
        printf "%-7s %-5s %12.1f %12.1f %8.2f%s\n", part[1], part[2], memset[order[i]], enlarge[order[i]], ratio, flag
      }
      if (count == 0) { print "no figures" > "/dev/stderr"; fail = 1 }
      exit fail
    }'
