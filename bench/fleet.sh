#!/usr/bin/env bash
# Fleet benchmark: one workstation is set up while its answers are recorded;
# then N fresh workstations (Wine prefixes) install in parallel, silently,
# from one server directory that is read-only the whole time, with the
# recorded answers; one more workstation gets a bad answer file and must be
# refused before any change; then every workstation is uninstalled silently.
# Prints the wall time and the time per workstation, and fails (exit 1) when
# a status is not the expected one.
#
#   bench/fleet.sh [--workstations N] [--jobs J] [BUILD_DIR]
#
# N defaults to 20, J (workstations running at once) to N. Workstations stay
# in BUILD_DIR/fleet/ws<i> (their prefixes in .../prefix) for a look after.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
count=20
jobs=""
build=$root/build
while [ $# -gt 0 ]; do
  case "$1" in
    --workstations) count=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
    *) build=$1; shift ;;
  esac
done
jobs=${jobs:-$count}
build=$(cd "$build" && pwd)

cmake --build "$build" --target setup sample_server -j6 >/dev/null
"$root/tools/make-wine-template" "$build/wine-template" >/dev/null
export SETUP_BUILD_DIR=$build

fleet=$build/fleet
chmod -R u+w "$fleet" 2>/dev/null || true
rm -rf "$fleet"
share=$fleet/share
mkdir -p "$share"
cp -a "$build/sample-server/RAVELIN" "$share/RAVELIN"
sed -i 's/^\[Special Section\]\r$/&\nTARGETDIR=N:\\RAVELIN\r/' "$share/RAVELIN/STNSETUP/rvwsetup.ini"
setup='N:\RAVELIN\STNSETUP\setup.exe'
run() { "$root/tools/wine-run" "$@"; }
ini() {  # ini FILE SECTION KEY: a value of a workstation's INI file
  tr -d '\r' <"$1" 2>/dev/null | awk -v s="[$2]" -v k="$3" \
    'tolower($0)==tolower(s){on=1;next} /^\[/{on=0} on&&index($0,k"=")==1{print substr($0,length(k)+2);exit}'
}

# The first workstation: its user's answers (here from a file, through the
# same window messages) and the recording of them.
cat >"$share/first-user.ini" <<'EOF'
[Answers]
1=dialog|750|click 1
2=dialog|300|untick Bar Code Fonts; click 1
3=dialog|375|click 1
4=dialog|400|click 1
5=box|Setup is complete.*|No
EOF
echo "recording on the first workstation..."
run --keep "$fleet/first" --drive "n:=$share" "$setup" '/ANSWERS=N:\first-user.ini' \
  '/RECORD=C:\deploy\answers.ini' >/dev/null || true
cp "$fleet/first/prefix/drive_c/deploy/answers.ini" "$share/answers.ini"
cat >"$share/bad.ini" <<'EOF'
[Answers]
1=dialog|750|click 1
2=dialog|300|untick Bar Code Font; click 1
EOF
cat >"$share/uninstall.ini" <<'EOF'
[Answers]
1=box|Are you sure you want to uninstall Ravelin Zozuver?|Yes
EOF
chmod -R a-w "$share"
echo "recorded answers (N:\\answers.ini):"
tr -d '\r' <"$share/answers.ini" | sed 's/^/  /'

# One workstation's run: its own fresh prefix, the share as drive N:.
install_one() {  # $1: number; prints "number exit-code seconds"
  local ws=$fleet/ws$1 started ended rc=0
  started=$(date +%s.%N)
  "$root/tools/wine-run" --keep "$ws" --drive "n:=$share" "$setup" /SILENT /ADMIN /EXITCODES \
    '/ANSWERS=N:\answers.ini' >/dev/null 2>&1 || rc=$?
  ended=$(date +%s.%N)
  echo "$1 $rc $(echo "$ended - $started" | bc)"
}
uninstall_one() {
  local ws=$fleet/ws$1 started ended rc=0
  started=$(date +%s.%N)
  "$root/tools/wine-run" --in "$ws" "$setup" /SILENT /EXITCODES '/ANSWERS=N:\uninstall.ini' \
    /U 'C:\windows\Ravelin\rvwunins.tal' >/dev/null 2>&1 || rc=$?
  ended=$(date +%s.%N)
  echo "$1 $rc $(echo "$ended - $started" | bc)"
}
export -f install_one uninstall_one
export root fleet share setup

summary() {  # $1 label, $2 wall seconds, $3 results file
  awk -v label="$1" -v wall="$2" -v n="$count" -v j="$jobs" '
    { total += $3; if ($3 > most) most = $3 }
    END { printf "%s: %d workstations, %d at a time: wall %.1f s, %.2f s per workstation (wall / N); " \
                 "one run %.1f s on average, %.1f s at most\n", label, n, j, wall, wall / n, total / NR, most }' "$3"
}

failed=0
echo
start=$(date +%s.%N)
seq 1 "$count" | xargs -P "$jobs" -I{} bash -c 'install_one {}' >"$fleet/install-times.txt"
wall=$(echo "$(date +%s.%N) - $start" | bc)
summary "install" "$wall" "$fleet/install-times.txt"

reference=$fleet/ws1/prefix/drive_c/windows/Ravelin/rvwunins.tal
for i in $(seq 1 "$count"); do
  drive_c=$fleet/ws$i/prefix/drive_c
  rc=$(awk -v i="$i" '$1==i{print $2}' "$fleet/install-times.txt")
  status=$(ini "$drive_c/windows/rvssetup.ini" stnsetup Status)
  result=$(ini "$drive_c/windows/rvssetup.ini" Unattended Result)
  record=$drive_c/windows/Ravelin/rvwunins.tal
  if [ "$rc" != 0 ] || [ "$status" != Success ] || [ "$result" != Success ] || [ ! -s "$record" ] ||
     ! grep -q '^\[Info\]' "$record" || ! cmp -s "$record" "$reference"; then
    echo "  ws$i: exit $rc, Status=$status, Result=$result, record $( [ -s "$record" ] && echo present || echo missing)"
    failed=1
  fi
done
[ "$failed" = 0 ] && echo "  every workstation: exit 0, Status=Success, the same complete install record"

bad=$fleet/ws-bad
rc=0
run --keep "$bad" --drive "n:=$share" "$setup" /SILENT /ADMIN /EXITCODES '/ANSWERS=N:\bad.ini' >/dev/null 2>&1 || rc=$?
drive_c=$bad/prefix/drive_c
status=$(ini "$drive_c/windows/rvssetup.ini" stnsetup Status)
refused=$(ini "$drive_c/windows/rvssetup.ini" Unattended Refused)
code=$(ini "$drive_c/windows/rvssetup.ini" Unattended ExitCode)
# A Unix parent sees Wine's exit code modulo 256 (1603 comes out as 67); the
# result section holds it whole, as a Windows deployment tool sees it.
if [ "$rc" = $((1603 % 256)) ] && [ "$code" = 1603 ] && [ "$status" = Error ] && [ ! -e "$drive_c/windows/Ravelin" ] && [ ! -e "$drive_c/windows/stnsetup.log" ]; then
  echo "  bad answer file: refused before any change (exit 1603, Status=Error, $refused)"
else
  echo "  bad answer file: exit $rc (ExitCode=$code), Status=$status, Refused=$refused"
  failed=1
fi

# The record's files, kept for the look after the uninstall.
cp "$reference" "$fleet/record.tal" 2>/dev/null || true

echo
start=$(date +%s.%N)
seq 1 "$count" | xargs -P "$jobs" -I{} bash -c 'uninstall_one {}' >"$fleet/uninstall-times.txt"
wall=$(echo "$(date +%s.%N) - $start" | bc)
summary "uninstall" "$wall" "$fleet/uninstall-times.txt"
left=0
for i in $(seq 1 "$count"); do
  drive_c=$fleet/ws$i/prefix/drive_c
  rc=$(awk -v i="$i" '$1==i{print $2}' "$fleet/uninstall-times.txt")
  if [ "$rc" != 0 ] || [ -e "$drive_c/windows/Ravelin/rvwunins.tal" ]; then
    echo "  ws$i: uninstall exit $rc, record $( [ -e "$drive_c/windows/Ravelin/rvwunins.tal" ] && echo left || echo gone)"
    left=1
  fi
done
[ "$left" = 0 ] && echo "  every workstation: uninstall exit 0, install record gone"

# Each workstation against the template it started as: every file of the
# record is gone but the log copy, and what the round trip leaves behind is
# the same on every workstation (Wine's own device keys under HKLM\System,
# which change with every start, are left out). The first workstation's
# leftovers are kept in left-after-uninstall.txt for a look.
state() { python3 "$root/tools/prefix_state.py" "$1" | grep -v '^[RK] HKLM\\system\\\\'; }
export -f state
state "$build/wine-template" >"$fleet/template-state.txt"
seq 1 "$count" | xargs -P "$jobs" -I{} bash -c \
  'state "$fleet/ws{}/prefix" | comm -3 "$fleet/template-state.txt" - >"$fleet/ws{}/left.txt"'
cp "$fleet/ws1/left.txt" "$fleet/left-after-uninstall.txt"
recorded=$(tr -d '\r' <"$fleet/record.tal" | awk '/^\[/{on=($0=="[Files]");next} on&&/=/{print substr($0,index($0,"=")+1)}' |
  grep -vi '^C:\\windows\\stnsetup\.log$' | sed 's/^C:\\//; s/\\/\//g' | tr 'A-Z' 'a-z')
differs=0
for i in $(seq 1 "$count"); do
  kept=$(awk '/^\tF /{sub(/^\tF /,""); sub(/  [0-9a-f]+$/,""); print tolower($0)}' "$fleet/ws$i/left.txt" |
    grep -Fxf <(printf '%s\n' "$recorded") || true)
  if [ -n "$kept" ]; then
    echo "  ws$i: files of the record left after the uninstall:" $kept
    differs=1
  fi
  if ! cmp -s "$fleet/ws$i/left.txt" "$fleet/ws1/left.txt"; then
    echo "  ws$i: leaves other things behind than ws1 (diff $fleet/ws1/left.txt $fleet/ws$i/left.txt)"
    differs=1
  fi
done
if [ "$differs" = 0 ]; then
  echo "  every workstation: all $(printf '%s\n' "$recorded" | grep -c .) files of the record gone but the log copy;" \
       "the same $(grep -c . "$fleet/left-after-uninstall.txt") lines left against the template"
fi
chmod -R u+w "$share"
exit $(( failed || left || differs ))
