#!/usr/bin/env bash
# End-to-end, with the keyboard alone in real windows (keyboard_lib.sh): the
# copy's gauge (1000) cancelled from the keyboard. Tab keeps the focus on its
# one button, Cancel, and Space presses it; the question whether to stop goes
# with its accelerator Y, the box that Setup is not complete with Enter. The
# run ends as a cancel the user chose (1602) and its changes are undone.
#
# The copy of the sample takes a blink: one help file of the server is made
# large (sparse, so it costs no disk to read), and setup is held still
# (SIGSTOP) while it copies that file, so that the keys reach the gauge
# before the copy ends; they wait in setup's queue until it goes on.
#
#   keyboard_copy_cancel.sh BUILD_DIR
set -uo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/keyboard_lib.sh" keyboard_copy_cancel "${1:-}"

cp -a "$build/sample-server" "$work/server"
setup_exe=$work/server/RAVELIN/STNSETUP/setup.exe
truncate -s 300M "$work/server/RAVELIN/STNSETUP/rvwerr.hlp"
new_workstation
start_setup /EXITCODES '/LOG=C:\keys.log'

wait_for "Starting Work Station Setup Options dialog."
keys Return
sleep 1.5  # dialog 300
keys Return
wait_for "Starting BDE Location Dialog."
pid=$(setup_pid) || fail "no setup.exe process"  # found now: the copy does not wait
keys Return

# The large file's copy under way: its temporary file in the copy folder of
# <Windows>\Ravelin has grown past a megabyte.
copying=""
for _ in $(seq 3000); do
  for file in "$drive_c"/windows/Ravelin/~stncopy.tmp/~sc*.tmp; do
    [ -f "$file" ] && [ "$(stat -c %s "$file" 2>/dev/null || echo 0)" -gt 1048576 ] && copying=1
  done
  [ -n "$copying" ] && break
  kill -0 "$run_pid" 2>/dev/null || fail "setup ended before the copy"
  sleep 0.01
done
[ -n "$copying" ] || fail "the large file's copy was not seen"
kill -STOP "$pid"
keys Tab space
sleep 1
kill -CONT "$pid"

# "Do you want to stop copying files?" (Yes, No): Y.
keys_until "You have chosen to terminate Setup prematurely." y
keys Return

ends_with 1602

tr -d '\r' <"$log" | grep -q "changes to the workstation were undone" || fail "the run's changes were not undone"
in_file "$status" "Result=Cancel" || fail "the result is not Cancel"
[ ! -e "$drive_c/windows/Ravelin/rvwerr.hlp" ] || fail "the copied help file was left behind"
[ ! -e "$record" ] || fail "an install record was left behind"
echo "keyboard_copy_cancel: the copy cancelled with the keyboard"
