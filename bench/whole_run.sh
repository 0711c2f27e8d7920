#!/usr/bin/env bash
# Whole-run benchmark against peers: setup.exe, an NSIS installer and an MSI
# doing the same visible work, each timed for a silent install and a silent
# uninstall, on the sample server and on a large set (2,000 x 256 KB and
# 200 x 5 MB added to the sample's files).
#
#   bench/whole_run.sh [--quick] [--rounds N] [BUILD_DIR]
#
# For each set a reference run (setup.exe /SILENT in a fresh prefix, the
# server as drive N:) gives the install record, the links and the counts
# from which bench/whole_run_peers.py writes the NSIS script (built with
# makensis) and the WiX source (built with wixl), each with its
# uninstaller. Then, round after round, the three take turns (the order
# rotated every round), each in a fresh prefix whose Wine server already
# runs (wineserver -p, then a first program started and ended), and the
# install and the uninstall are timed as the wall time of the one program.
# Printed: min and median of the rounds, the spread (max - min) and the
# medians' ratios against NSIS and MSI; a run whose result is wrong (files,
# links or uninstall entry missing after the install, left after the
# uninstall) is reported.
#
# --quick (or WHOLE_RUN_QUICK=1): 1 round and a small large set (20 x 256 KB
# and 2 x 5 MB), to see that the script works. Default: 3 rounds.
# Needs makensis (Debian's nsis) and wixl (msitools, wixl): tools/install-deps.sh.
# Everything is made in a temporary directory and removed at the end.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build
rounds=3
quick=${WHOLE_RUN_QUICK:-0}
while [ $# -gt 0 ]; do
  case "$1" in
    --quick) quick=1; shift ;;
    --rounds) rounds=$2; shift 2 ;;
    -h|--help) sed -n '2,25p' "$0"; exit 0 ;;
    *) build=$1; shift ;;
  esac
done
if [ "$quick" = 1 ]; then rounds=1; small_count=20; big_count=2; else small_count=2000; big_count=200; fi
build=$(cd "$build" && pwd)
for tool in makensis wixl; do
  command -v "$tool" >/dev/null || { echo "whole_run: $tool is missing (tools/install-deps.sh)" >&2; exit 1; }
done

cmake --build "$build" --target setup sample_server -j3 >/dev/null
"$root/tools/make-wine-template" "$build/wine-template" >/dev/null
template=$build/wine-template
export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml="

work=$(mktemp -d "${TMPDIR:-/tmp}/whole-run.XXXXXX")
current_prefix=""
cleanup() {
  if [ -n "$current_prefix" ]; then WINEPREFIX=$current_prefix wineserver -k >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

setup='N:\RAVELIN\STNSETUP\setup.exe'
record='C:\windows\Ravelin\rvwunins.tal'

# --- the servers ------------------------------------------------------------
# $1: set name; the server lies in $work/$1/share/RAVELIN.
make_server() {
  local share=$work/$1/share
  mkdir -p "$share"
  cp -a "$build/sample-server/RAVELIN" "$share/RAVELIN"
  sed -i 's/^\[Special Section\]\r$/&\nTARGETDIR=N:\\RAVELIN\r/' "$share/RAVELIN/STNSETUP/rvwsetup.ini"
  printf '[Answers]\r\n1=box|Are you sure you want to uninstall Ravelin Zozuver?|Yes\r\n' >"$share/uninstall.ini"
}
# The large set: files of random bytes in the setup directory, listed in the
# designer's section of the product Windows directory.
add_large_set() {
  local dir=$work/large/share/RAVELIN/STNSETUP lines=$work/large/lines.txt i name
  : >"$lines"
  for i in $(seq 1 "$small_count"); do
    name=$(printf 'S%05d.DAT' "$i")
    head -c 262144 /dev/urandom >"$dir/$name"
    printf '1,%s,,,,,,,,,,,,,,262144,\r\n' "$name" >>"$lines"
  done
  for i in $(seq 1 "$big_count"); do
    name=$(printf 'B%05d.DAT' "$i")
    head -c 5242880 /dev/urandom >"$dir/$name"
    printf '1,%s,,,,,,,,,,,,,,5242880,\r\n' "$name" >>"$lines"
  done
  python3 - "$dir/STNFILES.INF" "$lines" <<'EOF'
import sys
inf, lines = sys.argv[1], open(sys.argv[2], "rb").read()
text = open(inf, "rb").read()
header = b"[Programs\\Designer\\@WinRav]\r\n"
at = text.index(header) + len(header)
open(inf, "wb").write(text[:at] + lines + text[at:])
EOF
}

# --- prefixes ---------------------------------------------------------------
# A fresh prefix at $work/ws with the set's server as N:, its Wine server
# running and Wine started once.
fresh_prefix() {  # $1: set
  local prefix=$work/ws/prefix
  if [ -n "$current_prefix" ]; then WINEPREFIX=$current_prefix wineserver -k >/dev/null 2>&1 || true; fi
  rm -rf "$work/ws"; mkdir -p "$work/ws"
  cp -a "$template" "$prefix"
  ln -sfn "$work/$1/share" "$prefix/dosdevices/n:"
  current_prefix=$prefix
  export WINEPREFIX=$prefix
  wineserver -p
  wine cmd /c exit </dev/null >/dev/null 2>&1
}
# Wall seconds of one program run; its exit code in $work/rc.
timed() {
  local started rc=0
  started=$(date +%s.%N)
  wine "$@" </dev/null >>"$work/ws/out.txt" 2>&1 || rc=$?
  echo "$rc" >"$work/rc"
  echo "$(date +%s.%N) - $started" | bc
}

# --- the peers of each set ----------------------------------------------------
sets=(sample large)
make_server sample
make_server large
add_large_set
for set in "${sets[@]}"; do
  fresh_prefix "$set"
  wine "$setup" /SILENT /EXITCODES </dev/null >/dev/null 2>&1 || { echo "whole_run: the reference install of $set failed" >&2; exit 1; }
  wineserver -k  # the registry is written out as the server ends
  current_prefix=""
  mkdir -p "$work/$set/peers"
  python3 "$root/bench/whole_run_peers.py" "$WINEPREFIX" "$work/$set/peers"
  (cd "$work/$set/peers" && makensis -V1 peer.nsi >/dev/null)
  (cd "$WINEPREFIX/drive_c" && wixl -o "$work/$set/peers/peer.msi" "$work/$set/peers/peer.wxs" 2>/dev/null)
  # The peers read their packages from N:.
  cp "$work/$set/peers/peer-nsis.exe" "$work/$set/peers/peer.msi" "$work/$set/share/"
  rm -rf "$WINEPREFIX/drive_c/windows/Ravelin"  # keep the packages' sources only in the packages
  echo "$set: $(grep -c '^F ' "$work/$set/peers/expected.txt") files, $(grep -c '^L ' "$work/$set/peers/expected.txt") links;" \
       "NSIS installer $(du -h "$work/$set/share/peer-nsis.exe" | cut -f1), MSI $(du -h "$work/$set/share/peer.msi" | cut -f1)"
done

# --- checks -----------------------------------------------------------------
# present|absent: the expected files and links, and the tool's uninstall
# entry (asked of the running server).
check() {  # $1 set, $2 tool, $3 present|absent
  python3 - "$WINEPREFIX" "$work/$1/peers/expected.txt" "$2" "$3" <<'EOF'
import glob, os, sys
prefix, expected, tool, want = sys.argv[1:]
drive_c = os.path.join(prefix, "drive_c")
def exists(path):
    here = drive_c
    for part in path.split("\\"):
        names = {n.lower(): n for n in os.listdir(here)} if os.path.isdir(here) else {}
        if part.lower() not in names:
            return False
        here = os.path.join(here, names[part.lower()])
    return True
menus = glob.glob(os.path.join(drive_c, "users", "*", "AppData", "Roaming", "Microsoft", "Windows", "Start Menu", "Programs"))
wrong = []
for line in open(expected, encoding="utf-8"):
    kind, path = line.rstrip("\n").split(" ", 1)
    if kind == "F":
        found = exists(path[3:])
    else:
        found = any(os.path.isfile(os.path.join(m, *path.split("\\"))) for m in menus)
    if found != (want == "present"):
        wrong.append(path)
if wrong:
    print("  %s: %d wrong when %s, e.g. %s" % (tool, len(wrong), want, wrong[0]))
EOF
  local key found=absent
  case $2 in
    ours) key=RavelinZozuver ;;
    nsis) key=RavelinZozuverPeer ;;
    msi) key=$(grep -o '<Product Id="{[^}]*}' "$work/$1/peers/peer.wxs" | cut -d'"' -f2) ;;
  esac
  wine reg query "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$key" </dev/null >/dev/null 2>&1 && found=present
  [ "$found" = "$3" ] || echo "  $2: the uninstall entry is $found, expected $3"
}

# --- rounds -----------------------------------------------------------------
tools=(ours nsis msi)
times=$work/times.txt
: >"$times"
for round in $(seq 1 "$rounds"); do
  for set in "${sets[@]}"; do
    for k in 0 1 2; do
      tool=${tools[$(( (k + round - 1) % 3 ))]}
      fresh_prefix "$set"
      case $tool in
        ours) install=$(timed "$setup" /SILENT /EXITCODES)
              irc=$(cat "$work/rc")
              check "$set" "$tool" present
              uninstall=$(timed "$setup" /SILENT /EXITCODES '/ANSWERS=N:\uninstall.ini' /U "$record") ;;
        nsis) install=$(timed 'N:\peer-nsis.exe' /S)
              irc=$(cat "$work/rc")
              check "$set" "$tool" present
              uninstall=$(timed 'C:\windows\Ravelin\peer-uninst.exe' /S '_?=C:\windows\Ravelin') ;;
        msi)  install=$(timed msiexec /i 'N:\peer.msi' /qn)
              irc=$(cat "$work/rc")
              check "$set" "$tool" present
              uninstall=$(timed msiexec /x 'N:\peer.msi' /qn) ;;
      esac
      urc=$(cat "$work/rc")
      check "$set" "$tool" absent
      [ "$irc" = 0 ] && [ "$urc" = 0 ] || echo "  $set $tool: exit codes install $irc, uninstall $urc"
      printf '%s %s install %s\n%s %s uninstall %s\n' "$set" "$tool" "$install" "$set" "$tool" "$uninstall" >>"$times"
    done
  done
done

# --- figures ----------------------------------------------------------------
echo
echo "whole run, $rounds round(s), $(date -u +%Y-%m-%d), seconds (min / median / spread max-min):"
python3 - "$times" <<'EOF'
import statistics, sys
runs = {}
for line in open(sys.argv[1]):
    s, tool, phase, seconds = line.split()
    runs.setdefault((s, phase, tool), []).append(float(seconds))
print("| set | phase | ours | NSIS | MSI | ours / NSIS | ours / MSI |")
print("|---|---|---|---|---|---|---|")
for s in ("sample", "large"):
    for phase in ("install", "uninstall"):
        cells, medians = [], {}
        for tool in ("ours", "nsis", "msi"):
            values = runs.get((s, phase, tool), [])
            if not values:
                cells.append("-")
                continue
            medians[tool] = statistics.median(values)
            cells.append("%.2f / %.2f / %.2f" % (min(values), medians[tool], max(values) - min(values)))
        ratio = lambda peer: "%.2fx" % (medians["ours"] / medians[peer]) if medians.get(peer) else "-"
        print("| %s | %s | %s | %s | %s |" % (s, phase, " | ".join(cells), ratio("nsis"), ratio("msi")))
EOF
