#!/usr/bin/env bash
# Runs a Windows program on a virtual X screen (Xvfb) inside Wine's virtual
# desktop and saves screenshots of it, to look at the frame and the dialogs.
#
#   tools/screenshot.sh [--out DIR] [--delay S] [--shots N] [--interval S]
#                       [--version V] [--] PROGRAM ARGS...
#
# --out       where the PNGs go (default ./screenshots): shot-1.png, shot-2.png ...
# --delay     seconds before the first shot (default 10)
# --shots     number of shots (default 3)
# --interval  seconds between shots (default 2)
# --version   Wine's Windows version for the program (see tools/wine-run)
#
# The program runs in a fresh copy of the build's template prefix (as with
# tools/wine-run) that is removed afterwards; it is ended after the last shot.
# The build is $SETUP_BUILD_DIR, else the build directory that holds PROGRAM,
# else ./build of this checkout; its template (tools/make-wine-template) is
# made there when it is missing, never in the current directory. Example, the
# setup's frame and first dialog:
#   tools/screenshot.sh build/sample-server/RAVELIN/STNSETUP/setup.exe
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$PWD/screenshots
delay=10
shots=3
interval=2
version=()
while [ $# -gt 0 ]; do
  case "$1" in
    --out) out=$2; shift 2 ;;
    --delay) delay=$2; shift 2 ;;
    --shots) shots=$2; shift 2 ;;
    --interval) interval=$2; shift 2 ;;
    --version) version=(--version "$2"); shift 2 ;;
    --) shift; break ;;
    -h|--help) sed -n '2,21p' "$0"; exit 0 ;;
    *) break ;;
  esac
done
[ $# -ge 1 ] || { echo "usage: screenshot.sh [options] PROGRAM ARGS..." >&2; exit 2; }
for tool in Xvfb import; do
  command -v "$tool" >/dev/null || { echo "screenshot: $tool is missing (tools/install-deps.sh)" >&2; exit 1; }
done

# A free display number.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done

work=$(mktemp -d "${TMPDIR:-/tmp}/screenshot.XXXXXX")
xvfb_pid=""
run_pid=""
finish() {
  if [ -n "$run_pid" ]; then
    WINEPREFIX=$work/run/prefix wineserver -k >/dev/null 2>&1 || true
    wait "$run_pid" 2>/dev/null || true
  fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap finish EXIT

Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
export DISPLAY=:$display

program=$1; shift
case "$program" in /*|*\\*|*:*) ;; *) [ -e "$program" ] && program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program") ;; esac

# The build whose template prefix the run copies. Wine runs explorer (the
# virtual desktop) with the program as its argument, so tools/wine-run would
# look for the build beside "explorer", find none and make a new template in
# the current directory, whose first start shows Wine's "configuration is
# being updated" box in the shots.
build_of() {
  local dir
  dir=$(cd "$(dirname "$1")" 2>/dev/null && pwd) || return 1
  while [ "$dir" != "/" ]; do
    [ -f "$dir/CMakeCache.txt" ] && { echo "$dir"; return 0; }
    dir=$(dirname "$dir")
  done
  return 1
}
if [ -z "${SETUP_WINE_TEMPLATE:-}" ]; then
  build=${SETUP_BUILD_DIR:-}
  [ -n "$build" ] || build=$(build_of "$program") || build=$root/build
  [ -f "$build/CMakeCache.txt" ] || { echo "screenshot: no build at $build (set SETUP_BUILD_DIR)" >&2; exit 1; }
  export SETUP_WINE_TEMPLATE=$build/wine-template
fi
"$root/tools/make-wine-template" "$SETUP_WINE_TEMPLATE"
"$root/tools/wine-run" --display --keep "$work/run" "${version[@]}" \
  explorer /desktop=shot,1024x768 "$program" "$@" >"$work/run.log" 2>&1 &
run_pid=$!

mkdir -p "$out"
sleep "$delay"
for n in $(seq "$shots"); do
  import -window root "$out/shot-$n.png"
  echo "saved $out/shot-$n.png"
  if [ "$n" -lt "$shots" ]; then sleep "$interval"; fi
done
