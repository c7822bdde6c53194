#!/usr/bin/env bash
# Writes tests/test-costs.txt (the order in which ctest starts the tests) from the record that ctest keeps in a build
# folder of the wall time of each test: run it after a full run of the suite (scripts/test.sh) on 8 cores.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-${DW_BUILD_DIR:-build}}
record=$BUILD_DIR/Testing/Temporary/CTestCostData.txt
[[ -f $record ]] || { echo "no test times in $BUILD_DIR (run the suite there first)"; exit 1; }
{
  sed -n '/^#/p' tests/test-costs.txt
  # Lines "name runs seconds" up to the list of the last run's failures.
  awk '$0 == "---" { exit } NF == 3 && $3 >= 1 { printf "%s %.1f\n", $1, $3 }' "$record" | sort -k2,2nr
} >tests/test-costs.txt.new
mv tests/test-costs.txt.new tests/test-costs.txt
echo "tests/test-costs.txt: $(grep -vc '^#' tests/test-costs.txt) tests of a second or more"
