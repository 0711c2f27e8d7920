# The helpers of the keyboard runs (sourced, not run): a virtual X screen
# (Xvfb), setup.exe in a Wine desktop on it, the keys typed with xdotool as a
# person at the workstation would, and the checks of what the run left.
#
#   source keyboard_lib.sh NAME BUILD_DIR
#
# Exits 77 (skipped) when Xvfb or xdotool is missing. Sets build, root,
# setup_exe, work (removed at the end), run_dir (the workstation: its prefix
# is $run_dir/prefix), drive_c, log (the /LOG= file, C:\keys.log), record
# and status.

kb_name=$1
build=$(cd "${2:?usage: $kb_name BUILD_DIR}" && pwd)
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "$kb_name: $tool is missing (tools/install-deps.sh); skipped"; exit 77; }
done
setup_exe=$build/sample-server/RAVELIN/STNSETUP/setup.exe
[ -f "$setup_exe" ] || { echo "$kb_name: no $setup_exe" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/$kb_name.XXXXXX")
run_dir=$work/run
drive_c=$run_dir/prefix/drive_c
log=$drive_c/keys.log  # the setup log's lines as they are written
record=$drive_c/windows/Ravelin/rvwunins.tal
status=$drive_c/windows/rvssetup.ini
export SETUP_WINE_TEMPLATE=$build/wine-template

xvfb_pid=""
run_pid=""
finish() {
  if [ -n "$run_pid" ]; then
    WINEPREFIX=$run_dir/prefix wineserver -k >/dev/null 2>&1 || true
    wait "$run_pid" 2>/dev/null || true
  fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap finish EXIT

# Xvfb takes a free display number itself and writes it once it listens:
# keyboard runs side by side never race for one.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "$kb_name: Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
export DISPLAY=:$(tr -d '\n' <"$work/display")

# KEYBOARD_SHOTS=DIR: a failed run leaves a picture of the screen there.
fail() {
  echo "$kb_name: $*" >&2
  if [ -n "${KEYBOARD_SHOTS:-}" ] && command -v import >/dev/null; then
    mkdir -p "$KEYBOARD_SHOTS" && import -window root "$KEYBOARD_SHOTS/$kb_name.png" 2>/dev/null &&
      echo "$kb_name: the screen is in $KEYBOARD_SHOTS/$kb_name.png" >&2
  fi
  [ -f "$log" ] && { echo "--- setup log:" >&2; tr -d '\r' <"$log" >&2; }
  [ -f "$work/run.log" ] && { echo "--- output:" >&2; tail -20 "$work/run.log" >&2; }
  exit 1
}

# Lays out a fresh workstation (the prefix) without running setup. Its
# programs open in a Wine desktop of 1024 x 768 on the virtual screen, as
# "explorer /desktop" would, but setup.exe is the program run, so that its
# exit code is the run's.
new_workstation() {
  "$root/tools/wine-run" --keep "$run_dir" cmd /c exit >/dev/null 2>&1 || fail "no workstation"
  printf '\n[Software\\\\Wine\\\\Explorer] 0\n"Desktop"="keys"\n' >>"$run_dir/prefix/user.reg"
  printf '\n[Software\\\\Wine\\\\Explorer\\\\Desktops] 0\n"keys"="1024x768"\n' >>"$run_dir/prefix/user.reg"
}

# Starts setup.exe with ARGS in the workstation (new_workstation first) on
# the virtual screen, in the background (WINE_VERSION: Wine's Windows
# version).
start_setup() {
  local version=()
  [ -n "${WINE_VERSION:-}" ] && version=(--version "$WINE_VERSION")
  "$root/tools/wine-run" "${version[@]}" --display --in "$run_dir" "$setup_exe" "$@" >"$work/run.log" 2>&1 &
  run_pid=$!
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

# For a window the log does not announce: types the keys, then waits up to
# 3 s for the line; five times at most. Keys that come before the window
# must do nothing where they land.
keys_until() {
  local line=$1; shift
  for _ in 1 2 3 4 5; do
    keys "$@"
    for _ in $(seq 30); do
      if [ -f "$log" ] && grep -qF -- "$line" "$log"; then sleep 1.5; return 0; fi
      kill -0 "$run_pid" 2>/dev/null || fail "setup ended before \"$line\""
      sleep 0.1
    done
  done
  fail "no \"$line\" in the setup log after the keys $*"
}

# The keys go to the window under the pointer: Wine's desktop, which hands
# them to its active window.
keys() { xdotool mousemove 1000 740; xdotool key --delay 150 "$@"; sleep 0.7; }
# Text typed into the focused edit.
type_text() { xdotool mousemove 1000 740; xdotool type --delay 60 "$1"; sleep 0.3; }
# One key N times.
key_times() {
  local n=$1 key=$2 list=()
  for _ in $(seq "$n"); do list+=("$key"); done
  keys "${list[@]}"
}

# Waits for the program to end (up to 30 s after its last window) and checks
# its exit code as a Unix parent sees it (its low byte: 1602 is 66).
program_ends_with() {
  for _ in $(seq 300); do kill -0 "$run_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$run_pid" 2>/dev/null; then fail "the program did not end after its last window"; fi
  wait "$run_pid"; local code=$?
  run_pid=""
  [ "$code" = $(($1 % 256)) ] || fail "the program exited with $code, not $1"
}
# The same for setup, whose exit code the log's last line holds whole.
ends_with() {
  program_ends_with "$1"
  tr -d '\r' <"$log" | sed '/^$/d' | tail -n 1 | grep -q ", exit code $1\.\$" || fail "the log does not end with exit code $1"
}

# The boxes after the copy of a whole installation: "Would you like to
# create a new ..." Yes by its accelerator, the ODBC notice's OK by Enter,
# the last question No by its accelerator.
answer_the_boxes_after_the_copy() {
  wait_for "Would you like to create a new"
  keys y
  wait_for "ODBC was installed."
  keys Return
  wait_for "Quitting"
  keys n
}

# A line of the setup log, whole (no pattern); a line of another file (the install
# record, the result file), whole, and without regard to case (_nocase).
in_log() { tr -d '\r' <"$log" | grep -qxF -- "$1"; }
in_file() { [ -f "$1" ] && tr -d '\r' <"$1" | grep -qxF -- "$2"; }
in_file_nocase() { [ -f "$1" ] && tr -d '\r' <"$1" | grep -qixF -- "$2"; }

# The process of setup.exe itself in the workstation (not wine-run or the
# desktop): the one whose program is setup.exe and whose prefix is ours.
setup_pid() {
  local proc program
  for proc in /proc/[0-9]*; do
    program=$(tr '\0' '\n' 2>/dev/null <"$proc/cmdline" | head -n 1)
    case "${program,,}" in *setup.exe) ;; *) continue ;; esac
    tr '\0' '\n' 2>/dev/null <"$proc/environ" | grep -qxF "WINEPREFIX=$run_dir/prefix" || continue
    echo "${proc#/proc/}"
    return 0
  done
  return 1
}
