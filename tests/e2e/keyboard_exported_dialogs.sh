#!/usr/bin/env bash
# End-to-end, with the keyboard alone in real windows (keyboard_lib.sh): the
# two dialogs that setup.exe exports for other callers and never shows in its
# own runs, INI File Change (600) and Server Configuration (650), shown by the
# dialog demo as such a caller would. Dialog 600: its focus starts in the
# new value; Tab once round its seven stops selects it again, the typed value
# replaces it, and four more Tabs reach "Continue (with change)", which Enter
# presses. Dialog 650: its focus starts on "&Upgrade"; Tab once round its
# three buttons and one more reaches "&No Upgrade", which Enter presses; a
# second showing ends with Escape, its Exit.
#
#   keyboard_exported_dialogs.sh BUILD_DIR
set -uo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/keyboard_lib.sh" keyboard_exported_dialogs "${1:-}"

setup_exe=$build/tests/fixtures/sysfiles/sysfiles_dialog_demo.exe
[ -f "$setup_exe" ] || fail "no $setup_exe"
log=$drive_c/dialog_demo.txt  # the demo's lines: the dialog shown, its answers
new_workstation

start_setup 600
wait_for "Showing dialog 600."
key_times 7 Tab
type_text 'C:\KEYS\REPORTS'
key_times 4 Tab
keys Return
program_ends_with 0
in_log "NEWSTRING=C:\\KEYS\\REPORTS" || fail "dialog 600 did not hand back the typed value"
in_log "DLGEVENT=CONTINUE" || fail "dialog 600 did not end with Continue (with change)"

rm -f "$log"
start_setup 650
wait_for "Showing dialog 650."
key_times 4 Tab
keys Return
program_ends_with 0
in_log "DLGEVENT=OK" || fail "dialog 650 did not end with No Upgrade"

rm -f "$log"
start_setup 650
wait_for "Showing dialog 650."
keys Escape
program_ends_with 0
in_log "DLGEVENT=EXIT" || fail "Escape did not end dialog 650 with Exit"
echo "keyboard_exported_dialogs: dialogs 600 and 650 done with the keyboard"
