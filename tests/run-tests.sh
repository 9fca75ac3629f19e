#!/usr/bin/env bash
# Runs the whole test suite through CTest, with the servers the tests talk to
# started on loopback in a temporary folder and stopped afterwards.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "${1:-$here/build}" && pwd)

work=$(mktemp -d /tmp/qel-test.XXXXXX)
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

cd "$build_dir"
ctest --output-on-failure --parallel "$(nproc)" --timeout 900
