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
# Exits 77 (skipped) when Xvfb or xdotool is missing. The other keyboard runs
# (keyboard_*.sh) take the other dialogs; keyboard_lib.sh holds the helpers.
set -uo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/keyboard_lib.sh" keyboard_run "${1:-}"

new_workstation
start_setup /EXITCODES '/LOG=C:\keys.log'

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
type_text 'C:\KEYPROG'
keys Tab
type_text 'C:\KEYCFG'
keys Return
answer_the_boxes_after_the_copy

ends_with 0

# What the keys chose.
in_log "     Charts de-selected." || fail "the click on Charts' box is not in the log"
in_log "     Btrieve de-selected." || fail "Space on Btrieve is not in the log"
in_log "Closing log file." || fail "the log was not closed"
in_file "$record" "Btrieve=0" || fail "the record does not leave Btrieve out"
in_file_nocase "$record" 'IDAPIDir=C:\KEYPROG' || fail "the record does not hold the typed directory"
[ -f "$drive_c/KEYPROG/idapi32.dll" ] || fail "the database engine is not in the typed directory"
in_file "$status" "Result=Success" || fail "the result is not Success"
echo "keyboard_run: the whole installation done with the keyboard"
