#!/usr/bin/env bash
# Takes a screenshot of the setup frame with its about box open, on a virtual
# X screen (Xvfb) inside Wine's virtual desktop.
#   tools/screenshot-frame.sh BUILD_DIR OUT.png [dialog]
# With "dialog", the options dialog stands on the frame behind the about box.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "${1:?usage: screenshot-frame.sh BUILD_DIR OUT.png}" && pwd)
out=${2:?usage: screenshot-frame.sh BUILD_DIR OUT.png}
case "$out" in /*) ;; *) out=$PWD/$out ;; esac

cmake --build "$build" --target engui_frame_demo >/dev/null
demo=$build/tests/fixtures/engui/engui_frame_demo.exe

display=:97
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 2

export DISPLAY=$display SETUP_BUILD_DIR=$build
# The demo keeps its about box open for 25 seconds, then ends by itself.
"$here/wine-run" --display explorer /desktop=setup,1024x768 "$demo" 25 ${3:-} &
run=$!
sleep "${SHOT_DELAY:-15}"
import -display "$display" -window root "$out"
wait $run || true
echo "screenshot: $out"
