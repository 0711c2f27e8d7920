#!/usr/bin/env bash
# A recording replayed in a fresh workstation: the unattended test's
# FreshWorkstation case runs twice, each time in a fresh Wine prefix, the two
# sharing drive S: (a directory of this run): first it drives an interactive
# run and records it, then it replays the recording silently and compares
# what the two runs changed (files and sizes, registry values, setup log).
# The case exists only in runs that SETUP_REPLAY_STEP gives a step, so it is
# not among the cases ctest finds in the test program.
#
#   fresh_workstation_replay.sh TEST_PROGRAM      (ctest runs it)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
program=$1
shared=$(mktemp -d)
trap 'rm -rf "$shared"' EXIT
filter=--gtest_filter=FreshWorkstation.*
# One step; a step that ran no case (a filter that matches nothing passes)
# is a failure.
step() {  # $1: record or replay
  local output=$shared/$1-output.txt status=0
  SETUP_REPLAY_STEP=$1 "$root/tools/wine-run" --drive "s:=$shared" "$program" "$filter" 2>&1 | tee "$output" \
    || status=$?
  grep -q '^\[ RUN *\] FreshWorkstation\.' "$output" || { echo "the $1 step ran no case" >&2; return 1; }
  return $status
}
step record
status=0
step replay || status=$?
if [ "$status" != 0 ] && [ -f "$shared/replayed-changes.txt" ]; then
  diff -u "$shared/recorded-changes.txt" "$shared/replayed-changes.txt" | head -60 || true
fi
exit $status
