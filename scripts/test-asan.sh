#!/usr/bin/env bash
# Builds the tests with the address and undefined-behaviour sanitizers into build-asan/ (or $DW_ASAN_DIR) and runs
# them, leak checks included: the whole suite, the roads and the scripted tests too. CI runs the unit tests so
# (scripts/test.d/sanitize.sh); run this one after changes to object lifetimes, listeners or shared pointers that only
# the roads reach. Leaks inside system libraries are suppressed (scripts/lsan.supp); the window test is left out,
# since the video driver that SDL loads and unloads leaks.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD_DIR=${DW_ASAN_DIR:-build-asan}
JOBS=${DW_JOBS:-$(nproc)}
flags="-fsanitize=address,undefined -fno-omit-frame-pointer -O1"
# The game's libraries are shared: linked whole into every test program, the instrumented game with its debug
# information would fill tens of gigabytes.
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDW_BUILD_TESTS=ON -DDW_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" -DDW_SHARED_GAME=ON >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$BUILD_DIR"
ctest --output-on-failure -j "$JOBS" --timeout 900 -E '^Window\.'
