#!/usr/bin/env bash
# The Ansible rollout (deploy/ansible/site.yml) on five Wine workstations of
# this machine, run as an administrator runs it: ws1 ... ws3 install cleanly,
# ws4 is given an answer file that cannot be replayed, ws5 is a Windows 95
# workstation whose AUTOEXEC.BAT the setup changes (3010, restart needed).
# Checks each host's outcome as Ansible's recap reports it:
#   1. install:        4 hosts changed, ws4 failed (the refused file named)
#   2. the same again: the 4 installed hosts ok and unchanged, ws4 failed
#   3. state=absent:   the 4 hosts uninstalled through their quiet uninstall
#                      command (changed), ws4 left alone (ok)
# Hermetic: Ansible's configuration, home and temporary directories lie in
# this run's directory; the connection is local (no SSH, no network).
#
#   ansible_rollout.sh [BUILD_DIR]      (ctest runs it; 77 = skipped)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(cd "${1:-${SETUP_BUILD_DIR:-$root/build}}" && pwd)
if ! command -v ansible-playbook >/dev/null; then
  echo "ansible-playbook is not installed (tools/install-deps.sh installs it): skipped"
  exit 77
fi

work=$build/ansible-rollout
inventory=$("$root/deploy/ansible/wine-fleet.sh" --hosts 5 --bad ws4 --win95 ws5 --build "$build" "$work")
mkdir -p "$work/ansible-tmp" "$work/ansible-home"
export ANSIBLE_CONFIG=$root/deploy/ansible/ansible.cfg
export ANSIBLE_HOME=$work/ansible-home
export ANSIBLE_LOCAL_TEMP=$work/ansible-tmp
export ANSIBLE_REMOTE_TEMP=$work/ansible-tmp
export ANSIBLE_PERSISTENT_CONTROL_PATH_DIR=$work/ansible-tmp/pc
export ANSIBLE_NOCOLOR=1 ANSIBLE_FORCE_COLOR=0 ANSIBLE_RETRY_FILES_ENABLED=0 ANSIBLE_HOST_KEY_CHECKING=0
export ANSIBLE_FORKS=5

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

playbook() {  # playbook NAME [ARGS]: runs site.yml, output in $work/NAME.txt
  local name=$1 rc=0
  shift
  ansible-playbook -i "$inventory" "$root/deploy/ansible/site.yml" "$@" >"$work/$name.txt" 2>&1 || rc=$?
  echo "== $name (ansible-playbook exit $rc)"
  sed -n '/^PLAY RECAP/,$p' "$work/$name.txt"
}

# expect NAME HOST changed=N failed=N: the host's counts in NAME's recap.
expect() {
  local name=$1 host=$2 line
  shift 2
  line=$(grep -E "^$host +:" "$work/$name.txt" | tail -1)
  for count in "$@"; do
    [[ " $line " == *" $count "* ]] || fail "$name: $host has not $count: $line"
  done
}

record() { echo "$work/hosts/$1/prefix/drive_c/windows/Ravelin/rvwunins.tal"; }
entry() { grep -c 'Uninstall\\\\RavelinZozuver\]' "$work/hosts/$1/prefix/system.reg" || true; }

playbook install
for host in ws1 ws2 ws3 ws5; do
  expect install "$host" changed=1 failed=0
  [ -f "$(record "$host")" ] || fail "install: $host has no install record"
done
expect install ws4 changed=0 failed=1
[ -e "$(record ws4)" ] && fail "install: ws4 has an install record"
grep -q 'fatal: \[ws4\].*exit code 1603 (fatal error).*Refused=entry 2' "$work/install.txt" ||
  fail "install: ws4's failure does not name its exit code and the refused entry"
grep -q '"ws5: exit code 3010, success; restart' "$work/install.txt" || fail "install: ws5's restart is not flagged"
grep -q '"ws[123]: exit code 3010' "$work/install.txt" && fail "install: a restart flagged where none is needed"

playbook again
for host in ws1 ws2 ws3 ws5; do expect again "$host" changed=0 failed=0; done
expect again ws4 changed=0 failed=1

playbook uninstall -e state=absent
for host in ws1 ws2 ws3 ws5; do
  expect uninstall "$host" changed=1 failed=0
  [ -e "$(record "$host")" ] && fail "uninstall: $host still has its install record"
  [ "$(entry "$host")" = 0 ] || fail "uninstall: $host still has its uninstall entry"
done
expect uninstall ws4 changed=0 failed=0
grep -q 'ZADERID.EXE C:\\windows\\Ravelin\\rvwunins.tal /SILENT' "$work/uninstall.txt" ||
  fail "uninstall: the quiet uninstall command was not run"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed; the plays' output is in $work"
  exit 1
fi
echo "every host's outcome as expected"
