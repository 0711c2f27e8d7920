#!/usr/bin/env bash
# Start-up benchmark: builds setup.exe, the sample server and the benchmark's
# two programs, lays the sample server out in a fresh Wine workstation and
# times setup.exe from process start to its first dialog (750, seen in the
# /TRACE= file) on the sample server's INF and on INFs with 1,000, 10,000 and
# 50,000 generated sections (20 file lines each) behind the sample server's
# sections, plus one of 50,000 sections with a 1,000-character line in each,
# against a minimal program that shows one dialog and a bare scan of each
# INF; prints the figures, the ratios and the peak working sets.
#
#   bench/startup.sh [BUILD_DIR] [-- startup_bench options]
#
# Options after "--" go to startup_bench.exe: --runs N (best of N, default 3),
# --sizes 1000,10000,50000, --long N (0: no long-line INF), --timeout SECONDS.
set -euo pipefail
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$source_dir/build-bench
if [ $# -gt 0 ] && [ "$1" != "--" ]; then build=$1; shift; fi
[ "${1:-}" = "--" ] && shift
build=$(mkdir -p "$build" && cd "$build" && pwd)

log=$(mktemp)
run_dir=$build/bench-startup
cleanup() {
  rm -f "$log"
  WINEPREFIX=$run_dir/prefix wineserver -k >/dev/null 2>&1 || true
  rm -rf "$run_dir"
}
trap cleanup EXIT
if ! { cmake -S "$source_dir" -B "$build" &&
       cmake --build "$build" --target setup sample_server startup_bench minimal_dialog -j6 &&
       "$source_dir/tools/make-wine-template" "$build/wine-template"; } >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi

export SETUP_BUILD_DIR=$build
"$source_dir/tools/wine-run" --keep "$run_dir" cmd /c exit
drive_c=$run_dir/prefix/drive_c
cp -a "$build/sample-server/RAVELIN" "$drive_c/RAVELIN"
# The target directory gives the disk-space figures their drive, as in the
# demonstration run.
sed -i 's/^\[Special Section\]\r$/&\nTARGETDIR=C:\\RAVELIN\r/' "$drive_c/RAVELIN/STNSETUP/rvwsetup.ini"
mkdir -p "$drive_c/bench"
cp "$build/bench/startup_bench.exe" "$build/bench/minimal_dialog.exe" "$drive_c/bench/"
"$source_dir/tools/wine-run" --in "$run_dir" 'C:\bench\startup_bench.exe' \
  'C:\RAVELIN\STNSETUP\setup.exe' 'C:\bench\minimal_dialog.exe' 'C:\bench\work' "$@"
