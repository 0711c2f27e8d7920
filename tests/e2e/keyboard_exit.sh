#!/usr/bin/env bash
# End-to-end, with the keyboard alone in real windows (keyboard_lib.sh): a
# person who leaves setup at its first dialog. In dialog 750 Alt+X presses
# "E&xit"; its question "Do you want to exit Setup?" goes with its
# accelerator N, which leaves dialog 750 where it was; Alt+X again and Y
# ends the run, and Enter closes the box that says setup is not complete.
# Nothing changed: exit code 1602, the result Cancel, no installed file and
# no install record.
#
#   keyboard_exit.sh BUILD_DIR
set -uo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/keyboard_lib.sh" keyboard_exit "${1:-}"

# Waits until the setup log holds the line N times (up to 30 s).
wait_for_count() {
  local line=$1 count=$2
  for _ in $(seq 300); do
    if [ -f "$log" ] && [ "$(tr -d '\r' <"$log" | grep -cxF -- "$line")" -ge "$count" ]; then sleep 1.5; return 0; fi
    kill -0 "$run_pid" 2>/dev/null || fail "setup ended before \"$line\" came $count times"
    sleep 0.1
  done
  fail "\"$line\" is not $count times in the setup log"
}

new_workstation
start_setup /EXITCODES '/LOG=C:\keys.log'

wait_for "Starting Work Station Setup Options dialog."
keys alt+x
wait_for_count "Do you want to exit Setup?" 1
keys n
wait_for_count "  Answer is NO." 1
keys alt+x
wait_for_count "Do you want to exit Setup?" 2
keys y
# The box that says setup is not complete, by Enter.
wait_for "You have chosen to terminate Setup prematurely."
keys Return

ends_with 1602

in_log "Exit button was pressed." || fail "Exit is not in the log"
in_log "  Answer is YES." || fail "the second answer is not in the log"
in_file "$status" "Result=Cancel" || fail "the result is not Cancel"
[ ! -e "$record" ] || fail "an install record was left behind"
[ ! -e "$drive_c/windows/Ravelin" ] || fail "the product's directory was made"
echo "keyboard_exit: setup left from its first dialog with the keyboard"
