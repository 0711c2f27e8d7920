#!/usr/bin/env bash
# Kills silent runs of setup.exe at random moments and checks that the next
# start puts the workstation right: an installation of the sample server (or
# with --run uninstall, an uninstall of it) is killed at a random time
# between its start and its end, as Task Manager would end it; then setup.exe
# is started again, and:
#
#   install    a start that only asks for a record that is not there (it
#              ends after the start-up's rollback) must leave the workstation
#              as it was before the killed run (or, killed after its record,
#              as a clean installation); a second silent installation then
#              must end in the clean installation's state (or a
#              reinstallation's).
#   uninstall  the uninstall, started again with the same record, must end in
#              the round-trip state (a clean installation and its uninstall).
#
#   tools/kill_points.sh [--seed N] [--count N] [--jobs N] [--run install|uninstall] [BUILD_DIR]
#
# Defaults: seed 1, count 100, 2 jobs (each a Wine prefix of its own), install,
# ./build. Two clean runs are timed first; each kill's offset is drawn from
# the seeded random numbers between 0 and the shorter duration. States are compared
# with tools/prefix_state.py, leaving out what every run writes anew (the log
# copies, the result section) and what differs between two clean runs.
# Prints one line per kill, then a table by phase (the phase the kill hit,
# read from the killed run's log); ends non-zero when any kill failed.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
seed=1
count=100
jobs=2
mode=install
while [ $# -gt 0 ]; do
  case "$1" in
    --seed) seed=$2; shift 2 ;;
    --count) count=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --run) mode=$2; shift 2 ;;
    -h|--help) sed -n '2,23p' "$0"; exit 0 ;;
    --*) echo "kill_points.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
case "$mode" in install|uninstall) ;; *) echo "kill_points.sh: --run install or --run uninstall" >&2; exit 2 ;; esac
for number in "$seed" "$count" "$jobs"; do
  case "$number" in ''|*[!0-9]*) echo "kill_points.sh: '$number' is not a number" >&2; exit 2 ;; esac
done
build=$(cd "${1:-build}" && pwd) || exit 2
server=$build/sample-server/RAVELIN
[ -f "$server/STNSETUP/setup.exe" ] || { echo "kill_points.sh: $server is not built" >&2; exit 2; }
export SETUP_BUILD_DIR=$build

out=$(mktemp -d "${TMPDIR:-/tmp}/kill_points.XXXXXX")
trap 'rm -rf "$out"' EXIT

setup='C:\RAVELIN\STNSETUP\setup.exe'
record='C:\windows\Ravelin\rvwunins.tal'
install_args=(/SILENT '/ANSWERS=C:\kp\answers.ini')
uninstall_args=(/U "$record" /SILENT)
# What every run writes anew, whatever it did: its logs and result section.
skips=(--skip kp --skip windows/stnsetup.log --skip windows/stnunins.log --skip windows/rvssetup.ini)

# Runs a program in the kept run $1; a run whose Wine does not wind down
# within two minutes (a process killed in the middle of its own start can
# leave Wine's services waiting) is ended with its prefix's wineserver.
run_in() {
  local ws=$1 waited=0
  "$here/wine-run" --in "$@" >/dev/null 2>&1 &
  local runner=$!
  while kill -0 "$runner" 2>/dev/null; do
    if [ "$waited" -ge 1200 ]; then WINEPREFIX=$ws/prefix wineserver -k 2>/dev/null; fi
    sleep 0.1; waited=$((waited + 1))
  done
  wait "$runner"
}
# A prefix's files and registry as tools/prefix_state.py lists them, without
# what no run of setup.exe writes: Wine's own keys, its list of the host's
# fonts and the hardware keys, and the empty keys the self-registering
# stand-ins leave behind them when they unregister.
state() {
  python3 "$here/prefix_state.py" "$1/prefix" "${skips[@]}" |
    grep -viE '^[RK] HKCU\\software\\\\wine(\\\\|$)|^[RK] HKLM\\system\\\\|\\\\fonts\|[^=]*="Z:|^K HKCU\\software\\\\ravelin(\\\\standins)?$'
}

# The workstation before the installation, as the demo prepares it: the
# server in C:\RAVELIN, an AUTOEXEC.BAT the run changes (Windows 95, where
# that step runs), an older installation's libraries for the backup.
prepare() {  # $1: the kept run directory
  "$here/wine-run" --keep "$1" --version win95 cmd /c exit
  local drive_c=$1/prefix/drive_c
  cp -a "$server" "$drive_c/RAVELIN"
  sed -i 's/^\[Special Section\]\r$/&\nTARGETDIR=C:\\RAVELIN\r/' "$drive_c/RAVELIN/STNSETUP/rvwsetup.ini"
  printf '@ECHO OFF\r\nPATH C:\\WINDOWS;C:\\WINDOWS\\COMMAND\r\n' >"$drive_c/AUTOEXEC.BAT"
  cp "$build/sample-server/WORKSTATION/system/"* "$drive_c/windows/system32/"
  mkdir -p "$drive_c/kp"
  printf '%s\r\n' '[Answers]' '1=dialog|750|click 1' '2=dialog|300|click 1' '3=dialog|375|click 1' \
    '4=dialog|400|click 1' '5=box|Would you like to create a new*|Yes' '6=box|Would you like to add *|Yes' \
    '7=box|ODBC was installed.*|OK' '8=box|Setup is complete.*|No' >"$drive_c/kp/answers.ini"
}

# The Unix process of the run's setup.exe in a prefix (none yet: empty).
setup_pid() {  # $1: prefix
  local pid
  for pid in $(pgrep -f 'STNSETUP.setup\.exe'); do
    if tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "WINEPREFIX=$1" &&
       tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline" | grep -q '^[A-Za-z]:\\'; then
      echo "$pid"; return
    fi
  done
}

# Runs setup.exe in the kept run $1 and kills it $2 seconds after its process
# appeared (a fraction; "" lets it end). Prints "killed" or "ended <code>".
run_setup() {  # $1 run dir, $2 offset, then setup's arguments
  local ws=$1 offset=$2; shift 2
  run_in "$ws" "$setup" "$@" &
  local runner=$! pid="" tries=0
  if [ -n "$offset" ]; then
    while [ -z "$pid" ] && [ $tries -lt 3000 ] && kill -0 "$runner" 2>/dev/null; do
      pid=$(setup_pid "$ws/prefix"); [ -n "$pid" ] || sleep 0.01; tries=$((tries + 1))
    done
    if [ -n "$pid" ]; then
      sleep "$offset"
      if kill -9 "$pid" 2>/dev/null; then wait "$runner"; echo killed; return; fi
    fi
  fi
  wait "$runner"
  echo "ended $?"
}

# The seconds a clean run of setup.exe takes, from its process's start to its end.
time_run() {  # $1 run dir, then setup's arguments
  local ws=$1; shift
  run_in "$ws" "$setup" "$@" &
  local runner=$! pid="" started
  while [ -z "$pid" ] && kill -0 "$runner" 2>/dev/null; do pid=$(setup_pid "$ws/prefix"); [ -n "$pid" ] || sleep 0.01; done
  started=$(date +%s.%N)
  while kill -0 "$pid" 2>/dev/null; do sleep 0.01; done
  echo "$(date +%s.%N) - $started" | bc
  wait "$runner"
}

# The phase a killed run was in, from the last of its log's landmarks.
phase_of() {  # $1: the run's log (empty or missing: killed at start-up)
  [ -s "$1" ] || { echo "start-up"; return; }
  tr -d '\r' <"$1" | awk '
    /^Setup started|^Opening and reading the INF/ { p = "start-up" }
    /^Starting Work Station Setup Options dialog/ { p = "dialogs" }
    /^Starting file copying/ { p = "backup" }
    /^Starting billboard list/ { p = "copy" }
    /^File installation is complete/ { p = "copy (done)" }
    /^Starting calls of other configuration programs/ { p = "OLE self-registration" }
    /msxb3032.dll registered successfully/ { p = "developer tools" }
    /^Starting INI file updating/ { p = "document types, BDE config" }
    /^Updating ODBC INI files/ { p = "ODBC" }
    /^Starting updating of autoexec.bat/ { p = "AUTOEXEC.BAT" }
    /^Adding Bar Code Fonts/ { p = "fonts" }
    /^Starting creation of Program Manager group/ { p = "program group" }
    /^Quitting/ { p = "completion and record" }
    /^Uninstalling what the install record/ { p = "uninstall: start" }
    /^Removing the registrations/ { p = "uninstall: registrations" }
    /^Removing the recorded files/ { p = "uninstall: files" }
    /^Releasing the shared files/ { p = "uninstall: shared files" }
    /^Removing the uninstall entry/ { p = "uninstall: entry, shortcuts" }
    /^Removing the directories and the install record/ { p = "uninstall: record" }
    END { print (p == "" ? "start-up" : p) }'
}

temp_log() {  # $1 run dir, $2 log name: the run's log in TEMP
  find "$1/prefix/drive_c/users" -ipath '*/temp/*' -iname "$2" 2>/dev/null | head -1
}

echo "preparing the workstation and timing a clean $mode" >&2
base=$out/base
prepare "$base" >/dev/null 2>&1
[ "$mode" = install ] || run_in "$base" "$setup" "${install_args[@]}"
# The start that checks a rollback, once before: what Wine itself changes
# at a start is then in the state before as well.
run_in "$base" "$setup" /U 'C:\kp\none.tal' /SILENT
state "$base" >"$out/before.state"

# Clean runs, as many side by side as the kills will run (two at least):
# the two first give the end state and what differs between two runs (a
# time, a counter of Wine's own), left out of every comparison; the median
# of their durations spans the offsets, so that kills run J at a time land
# all through a run as slow as theirs.
timed=$(( jobs > 2 ? jobs : 2 ))
for n in $(seq "$timed"); do
  rm -rf "$out/clean$n"; cp -a "$base" "$out/clean$n"
  if [ "$mode" = install ]; then
    time_run "$out/clean$n" "${install_args[@]}" >"$out/took$n" &
  else
    time_run "$out/clean$n" "${uninstall_args[@]}" >"$out/took$n" &
  fi
done
wait
seconds=$(cat "$out"/took* | sort -g | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }')
for n in 1 2; do state "$out/clean$n" >"$out/clean$n.state"; done
for n in $(seq 3 "$timed"); do rm -rf "$out/clean$n"; done
# A run killed after its record had completed: the run after it installs
# again, over it, so its end is a reinstallation's.
if [ "$mode" = install ]; then
  run_in "$out/clean1" "$setup" "${install_args[@]}"
  state "$out/clean1" >"$out/reinstall.state"
fi
comm -3 "$out/clean1.state" "$out/clean2.state" | sed 's/^\t//' | sed 's/  [0-9a-f]*$//; s/\(|[^=]*\)=.*/\1/' |
  sort -u >"$out/volatile"
# A state with each volatile line cut to its name: that the file or value is
# there still counts. So are the fonts' .FOT files: Wine writes them from its
# own font list, whose state a run of setup.exe does not decide.
filter() {
  awk 'NR == FNR { volatile[$0] = 1; next }
       { name = $0; sub(/  [0-9a-f]+$/, "", name); if (substr(name, 1, 1) == "R") sub(/=.*/, "", name)
         print ((name in volatile || tolower(name) ~ /\.fot$/) ? name : $0) }' "$out/volatile" "$1"
}
filter "$out/clean1.state" >"$out/clean.state"
[ "$mode" = install ] && filter "$out/reinstall.state" >"$out/reinstall.state.kept" && mv "$out/reinstall.state.kept" "$out/reinstall.state"
rm -rf "$out/clean1" "$out/clean2"
seconds=$(printf "%.2f" "$seconds")
echo "a clean $mode takes $seconds s; $(wc -l <"$out/volatile") volatile lines left out" >&2

# Same kills for the same seed: the offsets are drawn here, in order.
RANDOM=$seed
for index in $(seq 0 $((count - 1))); do
  echo "$index $(echo "scale=3; $seconds * ($RANDOM * 32768 + $RANDOM) / 1073741824" | bc)"
done >"$out/offsets"

one_kill() {  # $1 index, $2 offset
  local index=$1 offset=$2 ws=$out/ws$1 outcome phase log verdict=ok why=""
  cp -a "$base" "$ws"
  if [ "$mode" = install ]; then
    outcome=$(run_setup "$ws" "$offset" "${install_args[@]}")
    log=$(temp_log "$ws" stnsetup.log)
    # No log in TEMP but its copy in the Windows directory: the run was
    # past its record.
    if [ -z "$log" ] && [ -f "$ws/prefix/drive_c/windows/stnsetup.log" ]; then phase="completion and record"
    else phase=$(phase_of "$log"); fi
    if [ "$outcome" = killed ]; then
      # The start-up of an uninstall of a record that is not there rolls the
      # killed run back and ends. The workstation is then as before, or, for
      # a run killed after its last change, as a clean installation left it.
      run_in "$ws" "$setup" /U 'C:\kp\none.tal' /SILENT
      state "$ws" >"$ws/undone.state"
      if diff -q <(filter "$out/before.state") <(filter "$ws/undone.state") >/dev/null; then
        verdict="rolled back"
      elif diff -q "$out/clean.state" <(filter "$ws/undone.state") >/dev/null; then
        verdict="had completed"
      else
        verdict=failed; why="not rolled back: $(diff <(filter "$out/before.state") <(filter "$ws/undone.state") | grep '^[<>]' | head -4 | tr '\n' ' ')"
      fi
      run_in "$ws" "$setup" "${install_args[@]}"
    fi
  else
    outcome=$(run_setup "$ws" "$offset" "${uninstall_args[@]}")
    log=$(temp_log "$ws" stnunins.log)
    phase=$(phase_of "${log:-$ws/prefix/drive_c/windows/stnunins.log}")
    if [ "$outcome" = killed ]; then
      verdict=resumed
      run_in "$ws" "$setup" "${uninstall_args[@]}"
    fi
  fi
  state "$ws" >"$ws/end.state"
  local expected=$out/clean.state
  [ "$verdict" = "had completed" ] && expected=$out/reinstall.state
  if [ "$verdict" != failed ] && ! diff -q "$expected" <(filter "$ws/end.state") >/dev/null; then
    verdict=failed; why="end state differs: $(diff "$expected" <(filter "$ws/end.state") | grep '^[<>]' | head -3 | tr '\n' ' ')"
  fi
  [ "$outcome" = killed ] || phase="(ended before the kill)"
  echo "$index|$offset|$outcome|$phase|$verdict|$why" >"$out/result.$index"
  rm -rf "$ws"
}
export -f one_kill run_setup setup_pid run_in state phase_of temp_log filter
export out base mode setup here record
export install_args_text="${install_args[*]}"

# The arrays do not cross into the workers: they are rebuilt there.
worker() {
  install_args=(/SILENT '/ANSWERS=C:\kp\answers.ini')
  uninstall_args=(/U "$record" /SILENT)
  skips=(--skip kp --skip windows/stnsetup.log --skip windows/stnunins.log --skip windows/rvssetup.ini)
  one_kill "$1" "$2"
}
export -f worker
xargs -P "$jobs" -L 1 bash -c 'worker "$0" "$1"' <"$out/offsets"

printf '%-5s %-8s %-8s %-30s %s\n' kill offset outcome phase verdict
for index in $(seq 0 $((count - 1))); do
  IFS='|' read -r i offset outcome phase verdict why <"$out/result.$index" 2>/dev/null ||
    { echo "$index|||(no result)|failed|the worker left no result"; continue; }
  printf '%-5s %-8s %-8s %-30s %s %s\n' "$i" "$offset" "$outcome" "$phase" "$verdict" "$why"
done

echo
echo "$mode, seed $seed, $count kills at random (a clean $mode takes $seconds s):"
cat "$out"/result.* | awk -F'|' -v mode="$mode" '
  BEGIN {
    n = split("start-up|dialogs|backup|copy|copy (done)|OLE self-registration|developer tools|" \
              "document types, BDE config|ODBC|AUTOEXEC.BAT|fonts|program group|" \
              "completion and record|uninstall: start|uninstall: registrations|uninstall: files|" \
              "uninstall: shared files|uninstall: entry, shortcuts|uninstall: record|" \
              "(ended before the kill)|(no result)", order, "|")
  }
  { runs[$4]++; kills[$4] += ($3 == "killed"); undone[$4] += ($5 == "rolled back" || $5 == "resumed")
    done_[$4] += ($5 == "had completed"); bad[$4] += ($5 == "failed"); total++; fails += ($5 == "failed") }
  END {
    printf "  %-26s %5s %6s %12s %10s %9s\n", "phase", "runs", "kills", (mode == "install" ? "rolled back" : "resumed"),
           "completed", "failures"
    for (i = 1; i <= n; i++) { p = order[i]; if (!(p in runs)) continue
      printf "  %-26s %5d %6d %12d %10d %9d\n", p, runs[p], kills[p], undone[p], done_[p], bad[p] }
    printf "  %-26s %5d %6s %12s %10s %9d\n", "all", total, "", "", "", fails
    exit fails > 0 }'
