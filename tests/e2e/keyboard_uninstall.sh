#!/usr/bin/env bash
# End-to-end, with the keyboard alone in real windows (keyboard_lib.sh): the
# uninstall's question about a shared file (dialog 900). After a silent
# installation every shared file but one is counted by other products too
# (a file the record lists twice is released twice), so the uninstall asks
# about that one alone. Its focus starts on "&Yes"; Tab
# goes once round its five buttons and two more, to "&No", which Enter
# presses: the file stays with a count of 0. The question before goes with
# its accelerator Y, the box at the end with Enter.
#
#   keyboard_uninstall.sh BUILD_DIR
set -uo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/keyboard_lib.sh" keyboard_uninstall "${1:-}"

new_workstation
"$root/tools/wine-run" --in "$run_dir" "$setup_exe" /SILENT >"$work/install.log" 2>&1 || fail "the silent installation failed"
shared='C:\\windows\\system32\\rvchrt32.dll'  # as system.reg spells it
sed -i '/^\[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\SharedDLLs\]/,/^$/{
  /^"C:\\\\windows\\\\system32\\\\rvchrt32\.dll"=/! s/=dword:0000000[0-9]$/=dword:00000009/
}' "$run_dir/prefix/system.reg"
counts() { sed -n '/^\[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\SharedDLLs\]/,/^$/p' "$run_dir/prefix/system.reg"; }
[ "$(counts | grep -c '=dword:0000000[0-8]$')" = 1 ] || fail "not exactly one shared file left to this product: $(counts)"

setup_exe=$build/sample-server/RAVELIN/ZADERID.EXE  # the uninstall entry's program
start_setup 'C:\windows\Ravelin\rvwunins.tal' '/LOG=C:\keys.log'

wait_for "Uninstalling what the install record"
keys y
wait_for "Releasing the shared files."
key_times 7 Tab
keys Return
wait_for "The uninstall is complete."
keys Return

ends_with 0

in_log "  Kept C:\\windows\\system32\\rvchrt32.dll with the usage count 0: the answer was No." ||
  fail "the shared file was not kept by No"
[ -f "$drive_c/windows/system32/rvchrt32.dll" ] || fail "the shared file is gone"
counts | grep -qxF "\"$shared\"=dword:00000000" || fail "the shared file's count is not 0: $(counts)"
[ ! -e "$record" ] || fail "the install record was left behind"
echo "keyboard_uninstall: dialog 900 answered with the keyboard"
