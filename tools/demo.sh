#!/usr/bin/env bash
# The whole story in one command: installs the dependencies, builds (showing
# its progress), lays out the sample server installation, makes a fresh Wine
# workstation, installs it from the server unattended (every dialog and
# question answered by an answer file), replays the recorded answers
# silently in a second workstation and runs the same answers once more on a
# virtual screen (Xvfb) to take a picture of each dialog. It then prints a
# summary first (the exit code and what it means, the files added, registry
# values written, shortcuts made, whether the replay ended the same, the
# contact sheet of the dialogs) and after it what the run did: the boxes and
# dialogs, the setup log, the files added or changed on drive C:, the
# registry values it wrote, the install record, the uninstall entry, the
# shared-file usage counts and the program group's links. The same report is
# saved as <build>/demo-report.txt.
#
#   tools/demo.sh [--version win95|nt40|winxp|...] [--uninstall] [-j N | --jobs N]
#
# --version    Wine's Windows version for setup.exe (default win95, where the
#              AUTOEXEC.BAT step runs too; nt40 and winxp skip it).
# --uninstall  afterwards, run the uninstall entry's command as well and show
#              what the uninstall removed.
# -j, --jobs   the build's job count (default: $JOBS, else every core).
#
# Build directory: ./build or $BUILD_DIR. The workstation stays in
# <build>/demo-workstation (its prefix is <build>/demo-workstation/prefix);
# the pictures are in <build>/demo-screens (dialogs.png, the contact sheet).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}
version=win95
uninstall=0
jobs=${JOBS:-$(nproc)}
while [ $# -gt 0 ]; do
  case "$1" in
    --version) version=$2; shift 2 ;;
    --uninstall) uninstall=1; shift ;;
    -j|--jobs) jobs=${2:?"demo: $1 needs a job count"}; shift 2 ;;
    -j[0-9]*) jobs=${1#-j}; shift ;;
    --jobs=*) jobs=${1#--jobs=}; shift ;;
    -h|--help) sed -n '2,26p' "$0"; exit 0 ;;
    *) echo "demo: unknown option $1" >&2; exit 2 ;;
  esac
done
case "$jobs" in
  ''|*[!0-9]*|0) echo "demo: the job count must be a number above 0, not '$jobs'" >&2; exit 2 ;;
esac

section() { printf '\n\033[1m==== %s ====\033[0m\n\n' "$*"; }
indent() { sed 's/^/  /'; }

section "Dependencies"
"$root/tools/install-deps.sh"

section "Build ($build, $jobs jobs)"
mkdir -p "$build"
# The build's own output goes to the log; the terminal gets a line at each
# tenth of the way (Make's "[ 40%]" lines, or Ninja's "[12/340]") and the
# time taken so far.
build_progress() {
  awk -v started="$(date +%s)" '
    function report(percent, what) {
      if (percent <= shown || (percent < shown + 10 && percent < 100)) return
      shown = percent == 100 ? 100 : percent - percent % 10
      "date +%s" | getline now; close("date +%s")
      printf "  %3d%%  %4d s  %s\n", percent, now - started, what
      fflush()
    }
    BEGIN { shown = -10 }
    /^\[ *[0-9]+%\]/ { p = $0; sub(/^\[ */, "", p); sub(/%.*/, "", p); w = $0; sub(/^\[[^]]*\] */, "", w); report(p + 0, w) }
    /^\[[0-9]+\/[0-9]+\]/ { split(substr($1, 2), n, "/"); w = $0; sub(/^\[[^]]*\] */, "", w); report(int(n[1] * 100 / n[2]), w) }'
}
build_status=0
cmake -S "$root" -B "$build" >"$build/demo-build.log" 2>&1 || build_status=$?
if [ "$build_status" = 0 ]; then
  echo "  configured; building"
  cmake --build "$build" -j"$jobs" 2>&1 | tee -a "$build/demo-build.log" | build_progress || build_status=$?
fi
if [ "$build_status" != 0 ]; then
  tail -40 "$build/demo-build.log"
  echo "demo: the build failed; the whole output is in $build/demo-build.log" >&2
  exit 1
fi
echo "built setup.exe, the tests and the sample server (output: $build/demo-build.log)"

# From here on the details go to the report; the terminal gets one line per
# step, and at the end the summary followed by the report.
report=$build/demo-report.txt
details=$build/demo-details.txt
exec 3>&1 >"$details"
step() { echo "  $*" >&3; }
finished=0
on_exit() {
  if [ "$finished" = 0 ]; then
    exec >&3
    echo "demo: stopped before its end; what it wrote so far:" >&2
    tail -40 "$details" >&2
  fi
}
trap on_exit EXIT
section "Steps" >&3

server=$build/sample-server/RAVELIN
section "Sample server ($server)"
(cd "$server" && find . -type f -printf '%-34P %8s bytes\n' | sort) | indent

export SETUP_BUILD_DIR=$build
run() { "$root/tools/wine-run" --in "$ws" "$@"; }
ws=$build/demo-workstation
prefix=$ws/prefix
drive_c=$prefix/drive_c
demo_dir=$drive_c/demo

section "Fresh workstation ($prefix)"
step "making a fresh workstation in $prefix"
"$root/tools/wine-run" --keep "$ws" cmd /c exit
cp -a "$server" "$drive_c/RAVELIN"
# The target directory holds the ODBC driver list and gives the disk-space
# figures their drive.
sed -i 's/^\[Special Section\]\r$/&\nTARGETDIR=C:\\RAVELIN\r/' "$drive_c/RAVELIN/STNSETUP/rvwsetup.ini"
printf '@ECHO OFF\r\nPATH C:\\WINDOWS;C:\\WINDOWS\\COMMAND\r\n' >"$drive_c/AUTOEXEC.BAT"
# A previous installation's distribution INI: the merge carries it into the
# fresh rvwd32.ini.
cp "$drive_c/RAVELIN/STNSETUP/rvwd32.old" "$drive_c/windows/rvwd32.old"
# An older installation's libraries (moved aside by the setup) and another
# product's library that matches a backup pattern (left alone).
cp "$build/sample-server/WORKSTATION/system/"* "$drive_c/windows/system32/"
mkdir -p "$demo_dir"
cat >"$demo_dir/answers.ini" <<'EOF'
[Answers]
; Options dialog, custom options dialog, database engine location: Continue.
1=dialog|750|click 1
2=dialog|300|click 1
3=dialog|375|click 1
; AUTOEXEC.BAT: accept the SHARE line.
4=dialog|400|click 1
5=box|Would you like to create a new*|Yes
6=box|Would you like to add *|Yes
7=box|ODBC was installed.*|OK
; The readme question: No (it would open the readme in a text editor).
8=box|Setup is complete.*|No
EOF
echo "Windows version for setup.exe: $version"
echo "network directory C:\\RAVELIN, setup C:\\RAVELIN\\STNSETUP\\setup.exe"
echo
echo "answer file C:\\demo\\answers.ini:"
indent <"$demo_dir/answers.ini"

# What the workstation looks like before: files and registry.
listing() {  # every file and directory of drive C: with size and time
  (cd "$drive_c" && find . -path ./demo -prune -o -path './users/*/Temp' -prune -o \
      -path ./windows/temp -prune -o -printf '%y %s %T@ %P\n' | sort -k4)
}
export_registry() {  # $1: file stem under C:\demo
  run regedit /E "C:\\demo\\$1-hklm.reg" HKEY_LOCAL_MACHINE
  run regedit /E "C:\\demo\\$1-hkcu.reg" HKEY_CURRENT_USER
}
# ---- registration: Developer Studio for this user (an empty tool list and
# a library path), so the run adds its Tools entry and library directory ----
run reg add 'HKCU\Software\Microsoft\Developer\Tools' /v NumTools /t REG_DWORD /d 0 /f >/dev/null
run reg add 'HKCU\Software\Microsoft\Developer\Build System\Components\Platforms\Win32 (x86)\Directories' \
  /v 'Library Dirs' /t REG_SZ /d 'C:\VC\lib' /f >/dev/null
# ---- end of registration ----
listing >"$demo_dir/files-before.txt"
export_registry before

# The replay's workstation: this one as it stands before setup runs.
replay_ws=$build/demo-replay
rm -rf "$replay_ws"
cp -a "$ws" "$replay_ws"

section "Running setup.exe"
step "running setup.exe with the answer file (recorded, traced)"
started=$(date +%s)
status=0
# /EXITCODES: the exit code and the result section tell the outcome.
run --version "$version" 'C:\RAVELIN\STNSETUP\setup.exe' '/ANSWERS=C:\demo\answers.ini' '/TRACE=C:\demo\trace.txt' \
  '/RECORD=C:\demo\recorded.ini' /EXITCODES || status=$?
run_seconds=$(( $(date +%s) - started ))
# The result section keeps the whole exit code; a Unix parent sees only its
# low byte (3010 arrives as 194).
result_section() {  # $1: the rvssetup.ini
  tr -d '\r' <"$1" 2>/dev/null | sed -n '/^\[Unattended\]/,/^\[/{/^\[/!p}'
}
exit_code=$(result_section "$drive_c/windows/rvssetup.ini" | sed -n 's/^ExitCode=//p')
exit_code=${exit_code:-$status}
meaning() {
  case "$1" in
    0) echo "success" ;;
    3010) echo "success, restart needed (AUTOEXEC.BAT was changed)" ;;
    1602) echo "cancelled" ;;
    1603) echo "failed" ;;
    1618) echo "refused: another Setup run holds the workstation" ;;
    1639) echo "refused: the command line cannot be read" ;;
    *) echo "not a code setup.exe gives" ;;
  esac
}
echo "setup.exe ended with exit code $exit_code ($(meaning "$exit_code")) after $run_seconds s" \
  "(a Unix parent sees $status)"
result_section "$drive_c/windows/rvssetup.ini" | indent

listing >"$demo_dir/files-after.txt"
export_registry after

section "Boxes and dialogs (trace C:\\demo\\trace.txt)"
if [ -f "$demo_dir/trace.txt" ]; then tr -d '\r' <"$demo_dir/trace.txt" | indent; else echo "  (no trace)"; fi

section "Setup log (C:\\windows\\stnsetup.log)"
if [ -f "$drive_c/windows/stnsetup.log" ]; then tr -d '\r' <"$drive_c/windows/stnsetup.log" | indent
else echo "  (no log copy in the Windows directory)"; fi

# Files: added (+), changed (~) or removed (-), without Wine's own churn.
file_changes() {  # $1 before, $2 after
  python3 - "$1" "$2" <<'EOF'
import sys
def read(path):
    entries = {}
    for line in open(path, encoding="utf-8", errors="replace"):
        kind, size, stamp, name = line.rstrip("\n").split(" ", 3)
        entries[name] = (kind, size, stamp)
    return entries
before, after = read(sys.argv[1]), read(sys.argv[2])
churn = ("windows/system32/wbem/", "windows/Installer/", "users/Public/", "ProgramData/Microsoft/Windows/Start Menu/Programs/Administrative Tools")
lines = []
for name in sorted(set(before) | set(after)):
    if name.startswith(churn):
        continue
    old, new = before.get(name), after.get(name)
    if old == new or (old and new and old[0] == "d" and new[0] == "d"):
        continue
    mark = "+" if old is None else "-" if new is None else "~"
    kind, size = (new or old)[0], (new or old)[1]
    lines.append("%s %s%s" % (mark, "C:/" + name, "/" if kind == "d" else "  (%s bytes)" % size))
print("\n".join(lines) if lines else "(none)")
EOF
}

# Registry: values added (+), changed (~) or removed (-) between two exports.
registry_changes() {  # $1 before, $2 after (regedit exports, UTF-16)
  python3 - "$1" "$2" <<'EOF'
import re, sys
def read(path):
    data = open(path, "rb").read()
    text = data.decode("utf-16") if data[:2] in (b"\xff\xfe", b"\xfe\xff") else data.decode("latin-1")
    values, key, pending = {}, None, ""
    for line in text.replace("\r", "").split("\n"):
        if pending:
            line, pending = pending + line.strip(), ""
        if line.endswith("\\"):
            pending = line[:-1]
            continue
        if line.startswith("["):
            key = line[1:-1]
            values.setdefault((key, None), "")
        elif key and "=" in line and not line.startswith(";"):
            name, _, data = line.partition("=")
            values[(key, name)] = data
    return values
churn = re.compile(r"\\Software\\Wine\\|\\Session Manager\\|\\Control\\(Print|DeviceClasses|Class)\\|"
                   r"\\Enum\\|\\Perflib|\\Explorer\\(MountPoints|RecentDocs)|HARDWARE\\|\\Volatile Environment|"
                   r"\\Services\\(Tcpip|EventLog)|\\TimeZoneInformation|\\SessionInformation", re.I)
before, after = read(sys.argv[1]), read(sys.argv[2])
lines, shown_key = [], None
for entry in sorted(set(before) | set(after), key=lambda e: (e[0].lower(), e[1] or "")):
    key, name = entry
    if churn.search(key + "\\") or before.get(entry) == after.get(entry):
        continue
    old, new = before.get(entry), after.get(entry)
    mark = "+" if old is None else "-" if new is None else "~"
    if name is None:
        lines.append("%s [%s]" % (mark, key))
        shown_key = key
        continue
    if shown_key != key:
        lines.append("  [%s]" % key)
        shown_key = key
    shown = new if new is not None else old
    lines.append("    %s %s=%s" % (mark, name, shown if mark != "~" else "%s  (was %s)" % (new, old)))
print("\n".join(lines) if lines else "(none)")
EOF
}

section "Files added (+), changed (~) or removed (-) on drive C:"
file_changes "$demo_dir/files-before.txt" "$demo_dir/files-after.txt" | tee "$demo_dir/changes.txt" | indent

section "Registry keys and values added (+), changed (~) or removed (-)"
for hive in hklm hkcu; do
  registry_changes "$demo_dir/before-$hive.reg" "$demo_dir/after-$hive.reg"
done | tee "$demo_dir/registry.txt" | indent

record=$drive_c/windows/Ravelin/rvwunins.tal
section "Install record (C:\\windows\\Ravelin\\rvwunins.tal)"
if [ -f "$record" ]; then tr -d '\r' <"$record" | indent; else echo "  (no install record)"; fi

section "Uninstall entry (HKLM\\...\\CurrentVersion\\Uninstall\\RavelinZozuver)"
{ run reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\RavelinZozuver' 2>/dev/null \
    || echo "(no uninstall entry)"; } | tr -d '\r' | sed '/^$/d' | indent

section "Shared-file usage counts (HKLM\\...\\CurrentVersion\\SharedDLLs)"
{ run reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs' 2>/dev/null \
    || echo "(no usage counts)"; } | tr -d '\r' | sed '/^$/d' | indent

section "Old files moved aside (C:\\windows\\Ravelin)"
{ (cd "$drive_c/windows/Ravelin" 2>/dev/null && ls -1 | grep -i '\.ol[d0-9]$') || echo "(none)"; } | indent
echo "  another product's dxvista.dll in the system directory: $( [ -f "$drive_c/windows/system32/dxvista.dll" ] && echo kept || echo gone)"

section "Program group (the Start menu's Programs folder)"
programs=$({ run reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' \
             /v Programs 2>/dev/null || true; } | tr -d '\r' | sed -n 's/^ *Programs *REG_[A-Z_]* *//p')
programs_unix=$drive_c/${programs#*:\\}
programs_unix=${programs_unix//\\//}
python3 - "$programs_unix" <<'EOF'
import os, struct, sys
root = sys.argv[1]
def target(path):
    # A shell link: the LinkInfo's local base path, then the arguments.
    data = open(path, "rb").read()
    flags = struct.unpack_from("<I", data, 0x14)[0]
    at = 0x4C
    if flags & 0x01:
        at += 2 + struct.unpack_from("<H", data, at)[0]
    program = ""
    if flags & 0x02:
        size, _, _, _, base = struct.unpack_from("<IIIII", data, at)
        program = data[at + base:data.index(b"\0", at + base)].decode("latin-1")
        at += size
    unicode = flags & 0x80
    arguments = ""
    for bit in (0x04, 0x08, 0x10, 0x20, 0x40):  # name, relative path, working dir, arguments, icon
        if not flags & bit:
            continue
        count = struct.unpack_from("<H", data, at)[0]
        at += 2
        width = 2 if unicode else 1
        text = data[at:at + count * width].decode("utf-16-le" if unicode else "latin-1")
        at += count * width
        if bit == 0x20:
            arguments = text
    return (program + " " + arguments).strip()
found = False
for group in sorted(os.listdir(root)) if os.path.isdir(root) else []:
    folder = os.path.join(root, group)
    if group.lower() not in ("ravelin zozuver", "applications") or not os.path.isdir(folder):
        continue
    links = sorted(n for n in os.listdir(folder) if n.lower().endswith(".lnk"))
    if not links:
        continue
    found = True
    print("  %s\\" % group)
    for name in links:
        try:
            print("    %-40s -> %s" % (name, target(os.path.join(folder, name))))
        except Exception:
            print("    %s" % name)
if not found:
    print("  (no group)")
EOF

section "Recorded answers (C:\\demo\\recorded.ini, /RECORD=)"
tr -d '\r' <"$demo_dir/recorded.ini" | indent

# The pictures: a third workstation, as the first was before setup, runs
# the same answers on a virtual screen, each dialog entry first waiting
# while its dialog is photographed (when the trace says it is shown).
screens_ws=$build/demo-screens-workstation
shots=$build/demo-screens
sheet=$shots/dialogs.png
rm -rf "$screens_ws" "$shots"
cp -a "$replay_ws" "$screens_ws"
mkdir -p "$shots"
screens_c=$screens_ws/prefix/drive_c
sed 's/^\([0-9]*=dialog|[0-9]*|\)/\1wait 2500; /' "$demo_dir/answers.ini" >"$screens_c/demo/answers.ini"
take_pictures() {
  local display=90 xvfb_pid run_pid trace=$screens_c/demo/trace.txt seen=0 n=0 line id waited=0
  command -v Xvfb >/dev/null && command -v import >/dev/null && command -v montage >/dev/null || {
    echo "  (no pictures: Xvfb or ImageMagick is missing; tools/install-deps.sh)"; return 0; }
  while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
  Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >"$shots/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
  DISPLAY=:$display "$root/tools/wine-run" --in "$screens_ws" --display --version "$version" \
    explorer /desktop=demo,1024x768 'C:\RAVELIN\STNSETUP\setup.exe' '/ANSWERS=C:\demo\answers.ini' \
    '/TRACE=C:\demo\trace.txt' >"$shots/run.log" 2>&1 &
  run_pid=$!
  # Each dialog's wait (its "action|<id>|wait" line of the trace): a picture
  # a moment later, painted, while the wait holds it on screen. The dialogs
  # that go on by themselves (the wait and the copy gauge) are not held.
  while kill -0 "$run_pid" 2>/dev/null && [ "$waited" -lt 1200 ]; do
    if [ -f "$trace" ]; then
      while IFS= read -r line; do
        seen=$((seen + 1))
        case "$line" in
          action\|*\|wait\ *)
            id=${line#action|}; id=${id%%|*}
            n=$((n + 1))
            sleep 1
            DISPLAY=:$display import -window root "$shots/$(printf '%02d' "$n")-dialog-$id.png" 2>/dev/null || true
            ;;
        esac
      done < <(tr -d '\r' <"$trace" | tail -n +$((seen + 1)))
    fi
    # The run is over once the trace has its last box (the readme question).
    if [ -f "$trace" ] && tr -d '\r' <"$trace" | grep -q '^box|.*|Setup is complete\.'; then break; fi
    sleep 0.1
    waited=$((waited + 1))
  done
  WINEPREFIX=$screens_ws/prefix wineserver -k >/dev/null 2>&1 || true
  wait "$run_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  local pictures=("$shots"/[0-9]*-dialog-*.png) args=() picture label
  [ -e "${pictures[0]}" ] || { echo "  (no dialog was photographed; see $shots/run.log)"; return 0; }
  for picture in "${pictures[@]}"; do
    label=${picture##*/}; label=${label%.png}; label="dialog ${label##*-}"
    args+=(-label "$label" "$picture")
  done
  montage "${args[@]}" -tile 2x -geometry 640x480+6+6 -pointsize 20 -font DejaVu-Sans -background '#d8d8d8' \
    "$sheet" 2>"$shots/montage.log" || montage "${args[@]}" -tile 2x -geometry 640x480+6+6 "$sheet"
  echo "  ${#pictures[@]} dialogs photographed: ${pictures[*]##*/}"
  echo "  contact sheet: $sheet"
}
section "Pictures of the dialogs (the same answers on a virtual screen, Xvfb)"
step "taking a picture of each dialog on a virtual screen (Xvfb)"
take_pictures

section "Silent replay in a second workstation, the first as it was before setup (/SILENT /EXITCODES /ANSWERS=recorded.ini)"
step "replaying the recorded answers silently in a second workstation"
replay_c=$replay_ws/prefix/drive_c
cp "$demo_dir/recorded.ini" "$replay_c/demo/recorded.ini"
(cd "$replay_c" && find . -path ./demo -prune -o -path './users/*/Temp' -prune -o -path ./windows/temp -prune -o \
   -printf '%y %s %T@ %P\n' | sort -k4) >"$demo_dir/replay-before.txt"
replay_run() { "$root/tools/wine-run" --in "$replay_ws" "$@"; }
replay_run regedit /E 'C:\demo\replay-before-hklm.reg' HKEY_LOCAL_MACHINE
replay_run regedit /E 'C:\demo\replay-before-hkcu.reg' HKEY_CURRENT_USER
replay_status=0
"$root/tools/wine-run" --in "$replay_ws" --version "$version" 'C:\RAVELIN\STNSETUP\setup.exe' /SILENT /EXITCODES \
  '/ANSWERS=C:\demo\recorded.ini' || replay_status=$?
(cd "$replay_c" && find . -path ./demo -prune -o -path './users/*/Temp' -prune -o -path ./windows/temp -prune -o \
   -printf '%y %s %T@ %P\n' | sort -k4) >"$demo_dir/replay-after.txt"
replay_run regedit /E 'C:\demo\replay-after-hklm.reg' HKEY_LOCAL_MACHINE
replay_run regedit /E 'C:\demo\replay-after-hkcu.reg' HKEY_CURRENT_USER
replay_code=$(result_section "$replay_c/windows/rvssetup.ini" | sed -n 's/^ExitCode=//p')
replay_code=${replay_code:-$replay_status}
echo "setup.exe ended with exit code $replay_code ($(meaning "$replay_code")); a Unix parent sees $replay_status;" \
  "no window was shown"
result_section "$replay_c/windows/rvssetup.ini" | indent
# Each run's result section (rvssetup.ini, its answer file named) is its own,
# and so are the log's first and last lines (the run's times and command
# line), so the log copy's size is left out of the comparison.
same_work() { grep -v '^+ C:/windows/rvssetup.ini ' | sed 's|^\(+ C:/windows/stnsetup.log\)  (.*)$|\1|'; }
file_changes "$demo_dir/files-before.txt" "$demo_dir/files-after.txt" | same_work >"$demo_dir/changes-recorded.txt"
file_changes "$demo_dir/replay-before.txt" "$demo_dir/replay-after.txt" | same_work >"$demo_dir/changes-replayed.txt"
replay_differs=()
if diff -u "$demo_dir/changes-recorded.txt" "$demo_dir/changes-replayed.txt" >"$demo_dir/changes-diff.txt"; then
  echo; echo "  The replay added and changed the same files, of the same sizes, as the recorded run"
  echo "  (each wrote its own result section in rvssetup.ini, and its own log's times)."
else
  replay_differs+=(files)
  echo; echo "  Files that differ between the recorded run and the replay:"; indent <"$demo_dir/changes-diff.txt"
fi
for hive in hklm hkcu; do
  registry_changes "$demo_dir/before-$hive.reg" "$demo_dir/after-$hive.reg"
done >"$demo_dir/registry-recorded.txt"
for hive in hklm hkcu; do
  registry_changes "$replay_c/demo/replay-before-$hive.reg" "$replay_c/demo/replay-after-$hive.reg"
done >"$demo_dir/registry-replayed.txt"
if diff -u "$demo_dir/registry-recorded.txt" "$demo_dir/registry-replayed.txt" >"$demo_dir/registry-diff.txt"; then
  echo "  It wrote the same registry values."
else
  replay_differs+=("registry values")
  echo "  Registry values that differ between the recorded run and the replay:"; indent <"$demo_dir/registry-diff.txt"
fi
log_body() { tr -d '\r' <"$1" | grep -v -e '^Setup started ' -e '^Setup ended '; }
if diff <(log_body "$drive_c/windows/stnsetup.log") <(log_body "$replay_c/windows/stnsetup.log") \
   >"$demo_dir/log-diff.txt"; then
  echo "  The two setup logs are the same but for their start and end lines (times, command line)."
else
  replay_differs+=("setup logs")
  echo "  The setup logs differ:"; indent <"$demo_dir/log-diff.txt"
fi

if [ "$uninstall" = 1 ]; then
  section "Uninstall (the Uninstall entry's command)"
  step "uninstalling with the uninstall entry's command"
  command=$({ run reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\RavelinZozuver' \
               /v UninstallString 2>/dev/null || true; } | tr -d '\r' | sed -n 's/^ *UninstallString *REG_SZ *//p')
  if [ -z "$command" ]; then
    echo "  (no uninstall entry)"
  else
    echo "  $command"
    cat >"$demo_dir/uninstall-answers.ini" <<'EOF'
[Answers]
1=box|Are you sure you want to uninstall Ravelin Zozuver?|Yes
2=box|Ravelin Zozuver is removed from your system|OK
EOF
    listing >"$demo_dir/files-installed.txt"
    export_registry installed
    # ZADERID.EXE starts setup.exe /U <record>; answers need the engine
    # switches, so the demo starts setup.exe the same way with them added.
    record_arg=${command#* }
    run --version "$version" 'C:\RAVELIN\STNSETUP\setup.exe' '/ANSWERS=C:\demo\uninstall-answers.ini' \
      '/TRACE=C:\demo\uninstall-trace.txt' /U "$record_arg" || true
    listing >"$demo_dir/files-removed.txt"
    export_registry removed
    echo; echo "  boxes and dialogs:"
    tr -d '\r' <"$demo_dir/uninstall-trace.txt" 2>/dev/null | indent | indent
    echo; echo "  files:"
    file_changes "$demo_dir/files-installed.txt" "$demo_dir/files-removed.txt" | indent | indent
    echo; echo "  registry:"
    for hive in hklm hkcu; do
      registry_changes "$demo_dir/installed-$hive.reg" "$demo_dir/removed-$hive.reg"
    done | indent | indent
  fi
fi

section "Done"
echo "The workstation stays in $prefix; run more in it with:"
echo "  SETUP_BUILD_DIR=$build tools/wine-run --in $ws PROGRAM ARGS..."

# The summary, from what the sections above found.
files_added=$(grep -c '^+ .*  ([0-9]* bytes)$' "$demo_dir/changes.txt" || true)
files_changed=$(grep -c '^~ ' "$demo_dir/changes.txt" || true)
values_written=$(grep -c '^    [+~] ' "$demo_dir/registry.txt" || true)
shortcuts=$(grep -ic '^+ .*\.lnk  ([0-9]* bytes)$' "$demo_dir/changes.txt" || true)
if [ "${#replay_differs[@]}" = 0 ]; then
  replay_line="equal (the same files, registry values and setup log)"
else
  replay_line="NOT equal (the ${replay_differs[*]} differ; see \"Silent replay\" in the report)"
fi
summary() {
  section "Summary"
  echo "  exit code         $exit_code = $(meaning "$exit_code")"
  echo "                    (the result section's ExitCode; a Unix parent sees $status)"
  echo "  files added       $files_added on drive C: ($files_changed changed)"
  echo "  registry values   $values_written written"
  echo "  shortcuts made    $shortcuts in the program group"
  echo "  silent replay     $replay_line, exit code $replay_code"
  if [ -f "$sheet" ]; then
    echo "  dialogs           $sheet (a picture of each)"
  else
    echo "  dialogs           no pictures (see \"Pictures of the dialogs\" in the report)"
  fi
  echo "  the whole report  $report"
}
exec >&3
summary
cat "$details"
# A terminal shows its last lines first: the summary once more.
summary
{ summary; cat "$details"; } | sed $'s/\033\\[[0-9;]*m//g' >"$report"
rm -f "$details"
finished=1
