#!/usr/bin/env bash
# What each failed test of the last ctest run said, short: its failure lines and a few lines after each, read from
# ctest's own log. The run's output holds them too, but among thousands of lines; this puts them at the end.
# Usage: scripts/failed-tests.sh BUILD_DIR
set -euo pipefail
log="${1:?build folder}/Testing/Temporary/LastTest.log"
[[ -f $log ]] || { echo "no ctest log at $log"; exit 0; }
awk '
  /^[0-9]+\/[0-9]+ Test: / { name = $3; n = 0; keep = 0; inOut = 0; afterOut = 0; next }
  name == "" { next }
  /^Output:$/ { getline; inOut = 1; next }
  /^<end of output>$/ { inOut = 0; afterOut = 1; next }
  inOut {
    if ($0 ~ /Failure|ERROR: |runtime error|Exception|Segmentation|Aborted|Expected|Which is|Value of|Actual/) keep = 6
    if (keep > 0 && n < 40) { lines[++n] = $0; --keep }
    next
  }
  afterOut && /^Test Passed\.$/ { name = ""; next }
  afterOut && /^(Test |\*\*\*|Other|Exception|Child|Subprocess)/ && !/^Test time/ {
    print "== " name ": " $0
    if (n == 0) print "   (it printed no failure line; its whole output is above)"
    for (i = 1; i <= n; ++i) print "   " lines[i]
    name = ""
  }
' "$log"
