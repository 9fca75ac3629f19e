#!/usr/bin/env bash
# Runs the whole test suite through CTest, with the servers the tests talk to
# started on loopback in a temporary folder and stopped afterwards. After
# CTest's report comes a table of every test's time, slowest first, and then
# CTest's closing summary; the exit status is CTest's.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "${1:-$here/build}" && pwd)
# Anything after the build folder goes to CTest (e.g. -R test_name).
shift || true

# Everything the run writes (the tests' temporary folders, the database
# cluster, the keyring) goes to a memory-backed folder when the machine has a
# roomy one: the database tests sync many small files, which a busy disk turns
# from milliseconds into seconds.
base=${TMPDIR:-/tmp}
if [ -d /dev/shm ] && [ -w /dev/shm ] &&
   [ "$(df -Pk /dev/shm 2>/dev/null | awk 'NR == 2 { print $4 }')" -gt 1048576 ] 2>/dev/null; then
  base=/dev/shm
fi
work=$(mktemp -d "$base/qel-test.XXXXXX")
chmod 755 "$work"
cleanup() {
  for stop in "$here"/tests/services/*.stop; do
    [ -e "$stop" ] && QEL_TEST_WORK="$work" bash "$stop" || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

export QEL_TEST_WORK="$work"
export QEL_TEST_SERVERS=1
# Each service script prints "NAME=value" lines that the tests read.
for start in "$here"/tests/services/*.start; do
  [ -e "$start" ] || continue
  while IFS= read -r line; do
    case "$line" in
      *=*) export "$line" ;;
    esac
  done < <(bash "$start")
done

mkdir "$work/tmp"
export TMPDIR="$work/tmp"

# The test times, slowest first, from CTest's JUnit report.
print_times() {
  local junit=$1
  [ -s "$junit" ] || return 0
  echo "Test times, slowest first:"
  grep -o '<testcase name="[^"]*" classname="[^"]*" time="[^"]*" status="[^"]*"' "$junit" |
    sed -E 's/.*name="([^"]*)".*time="([^"]*)".*status="([^"]*)"/\2 \1 \3/' |
    sort -g -r -k1,1 |
    awk '{ printf "  %8.2f s  %s%s\n", $1, $2, ($3 == "run" ? "" : "  (" $3 ")") }'
}

cd "$build_dir"
junit="$work/ctest-junit.xml"
summary="$work/ctest-summary.txt"
: >"$summary"
# CTest's report streams through as it comes, up to its closing summary
# ("N% tests passed, ..."), which is held back and printed after the table so
# that it stays the last thing the run prints.
set +e
ctest --output-on-failure --parallel "$(nproc)" --timeout 120 --output-junit "$junit" "$@" 2>&1 |
  awk -v held="$summary" '
    !hold && /^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+/ { hold = 1 }
    hold { print > held; next }
    { print; fflush() }'
status=${PIPESTATUS[0]}
set -e
print_times "$junit"
if [ -s "$summary" ]; then
  echo
  cat "$summary"
fi
exit "$status"
