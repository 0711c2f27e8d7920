#!/usr/bin/env bash
# More install, reinstall and uninstall sequences than the suite runs: the
# sequence test's cases for another seed or a larger count, each in a fresh
# Wine prefix, a few at a time.
#
#   tools/sequences.sh [--seed N] [--count N] [--jobs N] [BUILD_DIR]
#
# Defaults: seed 17 and count 50 (the suite's sequences), 2 jobs, ./build.
# Prints each failing sequence's output and ends non-zero when any failed.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
seed=17
count=50
jobs=2
while [ $# -gt 0 ]; do
  case "$1" in
    --seed) seed=$2; shift 2 ;;
    --count) count=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    *) break ;;
  esac
done
build=$(cd "${1:-build}" && pwd) || exit 2
program=$build/tests/e2e/e2e_sequence_test.exe
[ -f "$program" ] || { echo "sequences.sh: $program is not built" >&2; exit 2; }

export SETUP_BUILD_DIR=$build SETUP_SEQUENCE_SEED=$seed SETUP_SEQUENCE_COUNT=$count
out=$(mktemp -d "${TMPDIR:-/tmp}/sequences.XXXXXX")
seq 0 $((count - 1)) | xargs -P "$jobs" -I{} sh -c \
  '"$0" "$1" --gtest_filter="Seeded/Sequences.KeepTheWorkstationCoherent/S{}_*" > "$2/{}.log" 2>&1 &&
     grep -q "PASSED  \] 1 test" "$2/{}.log" || touch "$2/{}.failed"' \
  "$here/wine-run" "$program" "$out"

failed=0
for index in $(seq 0 $((count - 1))); do
  if [ -e "$out/$index.failed" ]; then
    failed=$((failed + 1))
    echo "=== sequence $index (seed $seed) failed"
    cat "$out/$index.log"
  fi
done
echo "seed $seed: $((count - failed)) of $count sequences passed"
rm -rf "$out"
[ "$failed" -eq 0 ]
