#!/usr/bin/env bash
# End-to-end, with the keyboard alone in real windows (keyboard_lib.sh): the
# File Change dialog 400 that a Windows 95 workstation with an AUTOEXEC.BAT
# meets. Its focus starts in the new line; Tab goes once round its seven
# stops back to the new line (whose text it selects), the typed line replaces
# the proposal, and Shift+Tab four times reaches "Continue (with change)",
# which Enter presses. The dialogs before it go with Enter.
#
#   keyboard_file_change.sh BUILD_DIR
set -uo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/keyboard_lib.sh" keyboard_file_change "${1:-}"

new_workstation
autoexec_text=$'@ECHO OFF\r\nPATH C:\\WINDOWS;C:\\WINDOWS\\COMMAND\r\n'
printf '%s' "$autoexec_text" >"$drive_c/AUTOEXEC.BAT"
WINE_VERSION=win95 start_setup /EXITCODES '/LOG=C:\keys.log'

wait_for "Starting Work Station Setup Options dialog."
keys Return
sleep 1.5  # dialog 300
keys Return
wait_for "Starting BDE Location Dialog."
keys Return

wait_for "Starting Change File Dialog"
key_times 7 Tab
type_text 'share /L:600'
key_times 4 shift+Tab
keys Return

answer_the_boxes_after_the_copy

ends_with 3010  # AUTOEXEC.BAT changed: restart needed

in_log "Continue (with change) button was pressed." || fail "the dialog did not end with Continue (with change)"
printf '%sshare /L:600\r\n' "$autoexec_text" >"$work/expected.bat"
cmp -s "$work/expected.bat" "$drive_c/AUTOEXEC.BAT" ||
  fail "AUTOEXEC.BAT does not end with the typed line: $(cat -A "$drive_c/AUTOEXEC.BAT")"
printf '%s' "$autoexec_text" >"$work/old.bat"
backup=$(find "$drive_c" -maxdepth 1 -iname 'AUTOEXEC.B~2')  # the name's case is Wine's
cmp -s "$work/old.bat" "$backup" || fail "the backup does not hold the old AUTOEXEC.BAT"
in_file "$status" "Result=Success" || fail "the result is not Success"
echo "keyboard_file_change: dialog 400 done with the keyboard"
