#!/usr/bin/env bash
# Builds the benchmarks and runs them under Wine in a fresh prefix; prints the
# figures.   bench/run.sh [BUILD_DIR]   (default: build-bench in the tree)
set -euo pipefail
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$source_dir/build-bench}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { cmake -S "$source_dir" -B "$build" && cmake --build "$build" --target bench bench_line_file bench_uninstall -j6; } >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
SETUP_BUILD_DIR=$build "$source_dir/tools/wine-run" "$build/bench/bench.exe"
SETUP_BUILD_DIR=$build "$source_dir/tools/wine-run" "$build/bench/bench_line_file.exe"
SETUP_BUILD_DIR=$build "$source_dir/tools/wine-run" "$build/bench/bench_uninstall.exe"
