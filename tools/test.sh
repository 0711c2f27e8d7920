#!/usr/bin/env bash
# Installs what the build needs, builds everything in ./build (or $BUILD_DIR)
# and runs all tests under Wine, each test program or test case in a fresh
# prefix. The exit code is ctest's.
#
#   tools/test.sh [CTEST ARGS...]     e.g. tools/test.sh -R e2e
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}
jobs=$(nproc)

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
