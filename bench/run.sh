#!/usr/bin/env bash
# Builds the benchmarks and runs them under Wine, each in a fresh prefix;
# prints the figures.   bench/run.sh [BUILD_DIR] [section|copy|uninstall]
# (default: build-bench in the tree, all benchmarks)
set -euo pipefail
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$source_dir/build-bench}
which=${2:-all}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { cmake -S "$source_dir" -B "$build" && cmake --build "$build" --target bench bench_line_file copy_bench bench_uninstall -j6; } >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
if [ "$which" = all ] || [ "$which" = section ]; then
  SETUP_BUILD_DIR=$build "$source_dir/tools/wine-run" "$build/bench/bench.exe"
  SETUP_BUILD_DIR=$build "$source_dir/tools/wine-run" "$build/bench/bench_line_file.exe"
fi
if [ "$which" = all ] || [ "$which" = copy ]; then
  SETUP_BUILD_DIR=$build "$source_dir/tools/wine-run" "$build/bench/copy_bench.exe"
fi
if [ "$which" = all ] || [ "$which" = uninstall ]; then
  SETUP_BUILD_DIR=$build "$source_dir/tools/wine-run" "$build/bench/bench_uninstall.exe"
fi
