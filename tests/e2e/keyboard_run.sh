#!/usr/bin/env bash
# End-to-end: a whole installation done with the keyboard alone, in real
# windows on a virtual X screen (Xvfb), typed with xdotool as a person at the
# workstation would. Dialog 750 by its accelerator; dialog 300: a mouse
# click on an entry's box, then the arrow keys, Space, Tab and Shift+Tab and
# Enter; dialog 375: new directories typed, Tab between the edits, Enter;
# the boxes by Escape, their accelerators and Enter. The setup log and the
# install record must show the choices made with the keys.
#
#   keyboard_run.sh BUILD_DIR
#
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -uo pipefail

build=$(cd "${1:?usage: keyboard_run.sh BUILD_DIR}" && pwd)
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "keyboard_run: $tool is missing (tools/install-deps.sh); skipped"; exit 77; }
done
setup_exe=$build/sample-server/RAVELIN/STNSETUP/setup.exe
[ -f "$setup_exe" ] || { echo "keyboard_run: no $setup_exe" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/keyboard-run.XXXXXX")
display=110
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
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
export SETUP_WINE_TEMPLATE=$build/wine-template

"$root/tools/wine-run" --display --keep "$work/run" explorer /desktop=keys,1024x768 "$setup_exe" /EXITCODES '/LOG=C:\keys.log' \
  >"$work/run.log" 2>&1 &
run_pid=$!
log=$work/run/prefix/drive_c/keys.log  # the setup log's lines as they are written
record=$work/run/prefix/drive_c/windows/Ravelin/rvwunins.tal
status=$work/run/prefix/drive_c/windows/rvssetup.ini

fail() {
  echo "keyboard_run: $*" >&2
  [ -f "$log" ] && { echo "--- setup log:" >&2; cat "$log" >&2; }
  exit 1
}

# Waits until the setup log holds the line (up to 60 s), then a moment for
# the window that follows it to take the keyboard.
wait_for() {
  for _ in $(seq 600); do
    if [ -f "$log" ] && grep -qF -- "$1" "$log"; then sleep 1.5; return 0; fi
    kill -0 "$run_pid" 2>/dev/null || fail "setup ended before \"$1\""
    sleep 0.1
  done
  fail "no \"$1\" in the setup log"
}
# The keys go to the window under the pointer: Wine's desktop, which hands
# them to its active window.
keys() { xdotool mousemove 1000 740; xdotool key --delay 150 "$@"; sleep 0.7; }

# Dialog 750: its accelerator Alt+C (Continue).
wait_for "Starting Work Station Setup Options dialog."
keys alt+c
# Dialog 300 (the list has the focus, its first entry selected): a click on
# the box of the third entry (Charts) unticks it; Up then selects the second
# (Btrieve) and Space unticks it; its warning box goes with Escape.
sleep 1.5
# Dialog 300 is centred on the 1024 x 768 desktop: the third entry's box is
# at this point of the screen.
box=(306 304)
xdotool mousemove "${box[0]}" "${box[1]}" click 1
sleep 0.7
keys Up space
keys Escape
# Tab leaves the list for the buttons, Shift+Tab comes back to it, and
# Enter presses the default button, Continue.
keys Tab shift+Tab
keys Return
# Dialog 375: new directories, Tab between the edits, Enter.
wait_for "Starting BDE Location Dialog."
xdotool type --delay 60 'C:\KEYPROG'
keys Tab
xdotool type --delay 60 'C:\KEYCFG'
keys Return
# The boxes after the copy: Yes by its accelerator, OK by Enter, No by its
# accelerator.
wait_for "Would you like to create a new"
keys y
wait_for "ODBC was installed."
keys Return
wait_for "Quitting"
keys n

for _ in $(seq 300); do kill -0 "$run_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$run_pid" 2>/dev/null; then fail "setup did not end after the last box"; fi
wait "$run_pid"; code=$?
run_pid=""
[ "$code" = 0 ] || fail "setup exited with $code"

# What the keys chose.
in_log() { tr -d '\r' <"$log" | grep -qx -- "$1"; }
in_log "     Charts de-selected." || fail "the click on Charts' box is not in the log"
in_log "     Btrieve de-selected." || fail "Space on Btrieve is not in the log"
in_log "Closing log file." || fail "the log was not closed"
tr -d '\r' <"$record" | grep -qx "Btrieve=0" || fail "the record does not leave Btrieve out"
tr -d '\r' <"$record" | grep -qix "IDAPIDir=C:\\\\KEYPROG" || fail "the record does not hold the typed directory"
[ -f "$work/run/prefix/drive_c/KEYPROG/idapi32.dll" ] || fail "the database engine is not in the typed directory"
tr -d '\r' <"$status" | grep -qx "Result=Success" || fail "the result is not Success"
echo "keyboard_run: the whole installation done with the keyboard"
