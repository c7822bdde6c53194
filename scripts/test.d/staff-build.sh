#!/usr/bin/env bash
# Builds the client with the staff tools (DW_DEBUG_TOOLS) beside the normal build and runs the staff key tests
# there: the normal build's run of the same tests shows that the keys reach nothing, this one that they open the
# tools. Only the staff tools, the few game files that read the switch and these tests compile again; every other
# object comes from the compiler cache, which the normal build has just filled. The build lives in build-staff/.
set -euo pipefail
cd "$(dirname "$0")/../.."
OUT=${DW_STAFF_BUILD_DIR:-build-staff}
JOBS=${DW_JOBS:-$(nproc)}
cmake -S . -B "$OUT" -G Ninja -DCMAKE_BUILD_TYPE=${DW_BUILD_TYPE:-RelWithDebInfo} -DDW_DEBUG_TOOLS=ON \
  -DDW_BUILD_TESTS=ON -DDW_BUILD_BENCH=OFF >/dev/null
cmake --build "$OUT" -j "$JOBS" --target test_staffkeys
ctest --test-dir "$OUT" -R '^StaffKeys\.' --output-on-failure --timeout 600
