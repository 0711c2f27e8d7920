#!/usr/bin/env bash
# Installs what the build needs, builds everything in ./build (or $BUILD_DIR)
# and runs all tests under Wine, each test program or test case in a fresh
# prefix. The exit code is ctest's.
#
#   tools/test.sh [-j N | --jobs N] [CTEST ARGS...]     e.g. tools/test.sh -j 4 -R e2e
#
# -j N, --jobs N  build with N jobs and run N tests at once (default: $JOBS,
#                 else every core); fewer leave room on a shared machine.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}
jobs=${JOBS:-$(nproc)}
case "${1:-}" in
  -j|--jobs) jobs=${2:?"test: $1 needs a job count"}; shift 2 ;;
  -j[0-9]*) jobs=${1#-j}; shift ;;
  --jobs=*) jobs=${1#--jobs=}; shift ;;
esac
case "$jobs" in
  ''|*[!0-9]*|0) echo "test: the job count must be a number above 0, not '$jobs'" >&2; exit 2 ;;
esac

"$root/tools/install-deps.sh"

# Includes run down the layers (the build checks it too).
python3 "$root/tools/check_layers.py" "$root"

cmake -S "$root" -B "$build"
cmake --build "$build" -j"$jobs"

# One template prefix for every run, made before the tests start in parallel.
"$root/tools/make-wine-template" "$build/wine-template"

cd "$build"
status=0
ctest -j"$jobs" --output-on-failure --timeout 300 "$@" || status=$?
exit $status
