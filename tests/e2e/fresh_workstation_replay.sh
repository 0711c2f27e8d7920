#!/usr/bin/env bash
# A recording replayed in a fresh workstation: the unattended test's
# FreshWorkstation case runs twice, each time in a fresh Wine prefix, the two
# sharing drive S: (a directory of this run): first it drives an interactive
# run and records it, then it replays the recording silently and compares
# what the two runs changed (files and sizes, registry values, setup log).
#
#   fresh_workstation_replay.sh TEST_PROGRAM      (ctest runs it)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
program=$1
shared=$(mktemp -d)
trap 'rm -rf "$shared"' EXIT
filter=--gtest_filter=FreshWorkstation.*
SETUP_REPLAY_STEP=record "$root/tools/wine-run" --drive "s:=$shared" "$program" "$filter"
status=0
SETUP_REPLAY_STEP=replay "$root/tools/wine-run" --drive "s:=$shared" "$program" "$filter" || status=$?
if [ "$status" != 0 ] && [ -f "$shared/replayed-changes.txt" ]; then
  diff -u "$shared/recorded-changes.txt" "$shared/replayed-changes.txt" | head -60 || true
fi
exit $status
