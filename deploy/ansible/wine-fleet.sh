#!/usr/bin/env bash
# Lays out a fleet of Wine workstations for site.yml: the sample server's
# installation as a share, answer files beside it, one prefix per host (a
# copy of the build's template prefix, the share as its drive N:) and the
# inventory that names them.
#
#   deploy/ansible/wine-fleet.sh [--hosts N] [--bad HOST]... [--win95 HOST]...
#                                [--build BUILD_DIR] DIR
#
# --hosts   the number of workstations, ws1 ... wsN (default 5)
# --bad     HOST gets an answer file that cannot be replayed (refused: 1603)
# --win95   HOST runs as Windows 95 with an AUTOEXEC.BAT that setup changes
#           (success with a restart needed: 3010)
# --build   the build directory (default ./build): its sample server and its
#           template prefix (made when missing)
# DIR is made fresh: DIR/share, DIR/hosts/<host>/prefix, DIR/inventory.ini.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
count=5
build=$root/build
bad=()
win95=()
dir=""
while [ $# -gt 0 ]; do
  case "$1" in
    --hosts) count=$2; shift 2 ;;
    --bad) bad+=("$2"); shift 2 ;;
    --win95) win95+=("$2"); shift 2 ;;
    --build) build=$2; shift 2 ;;
    -h|--help) sed -n '2,17p' "$0"; exit 0 ;;
    *) dir=$1; shift ;;
  esac
done
[ -n "$dir" ] || { echo "usage: wine-fleet.sh [options] DIR" >&2; exit 2; }
build=$(cd "$build" && pwd)
[ -d "$build/sample-server/RAVELIN" ] || { echo "wine-fleet: no sample server in $build" >&2; exit 1; }
template=$build/wine-template
"$root/tools/make-wine-template" "$template" >/dev/null

# Earlier runs may have left the share read-only.
[ -d "$dir" ] && chmod -R u+w "$dir" 2>/dev/null || true
rm -rf "$dir"
mkdir -p "$dir/hosts"
dir=$(cd "$dir" && pwd)
share=$dir/share
mkdir -p "$share"
cp -a "$build/sample-server/RAVELIN" "$share/RAVELIN"
# The network directory is the share's RAVELIN, as the workstations see it.
sed -i 's/^\[Special Section\]\r$/&\nTARGETDIR=N:\\RAVELIN\r/' "$share/RAVELIN/STNSETUP/rvwsetup.ini"
# Every dialog continued, the readme not shown.
cat >"$share/answers.ini" <<'ANSWERS'
[Answers]
1=dialog|750|click 1
2=dialog|300|click 1
3=dialog|375|click 1
4=dialog|400|click 1
5=box|Setup is complete.*|No
ANSWERS
# A section name the INF does not have: refused before anything changes.
cat >"$share/bad.ini" <<'ANSWERS'
[Answers]
1=dialog|750|click 1
2=dialog|300|untick Bar Code Font; click 1
ANSWERS
# Nothing on the share is written by a workstation.
chmod -R a-w "$share"

is_in() { local x=$1; shift; for y in "$@"; do [ "$x" = "$y" ] && return 0; done; return 1; }
{
  echo "# Wine workstations made by wine-fleet.sh: each a prefix on this machine."
  echo "[workstations]"
  for i in $(seq 1 "$count"); do
    host=ws$i
    ws=$dir/hosts/$host
    mkdir -p "$ws"
    cp -a "$template" "$ws/prefix"
    ln -sfn "$share" "$ws/prefix/dosdevices/n:"
    answers='N:\answers.ini'
    is_in "$host" "${bad[@]+"${bad[@]}"}" && answers='N:\bad.ini'
    if is_in "$host" "${win95[@]+"${win95[@]}"}"; then
      printf '\n[Software\\\\Wine\\\\AppDefaults\\\\setup.exe] 0\n"Version"="win95"\n' >>"$ws/prefix/user.reg"
      printf '@ECHO OFF\r\nPATH C:\\WINDOWS;C:\\WINDOWS\\COMMAND\r\n' >"$ws/prefix/drive_c/AUTOEXEC.BAT"
    fi
    printf "%s workstation_dir=%s answers='%s'\n" "$host" "$ws" "$answers"
  done
  echo
  echo "[workstations:vars]"
  echo "platform=wine"
  echo "ansible_connection=local"
  echo "ansible_python_interpreter=$(command -v python3)"
} >"$dir/inventory.ini"
echo "$dir/inventory.ini"
