#!/usr/bin/env bash
# Runs each benchmark given briefly from an empty temporary folder (its shortest benchmark,
# or one round of bench_startup) and fails when one of them does not finish cleanly.
set -uo pipefail
elsewhere="$(mktemp -d)"
trap 'rm -rf "$elsewhere"' EXIT
cd "$elsewhere" || exit 1
failed=0
for bench in "$@"; do
  name="$(basename "$bench")"
  if [ "$name" = "bench_startup" ]; then
    out="$(timeout 120 "$bench" 1 2>&1)"
  else
    last="$("$bench" --benchmark_list_tests 2>/dev/null | tail -1)"
    out="$(timeout 120 "$bench" --benchmark_filter="^${last}\$" --benchmark_min_time=0.01 2>&1)"
  fi
  status=$?
  if [ "$status" -ne 0 ]; then
    echo "start_anywhere: $name ended with $status from $elsewhere"
    echo "$out" | tail -20
    failed=1
  else
    echo "start_anywhere: $name ok"
  fi
done
exit $failed
