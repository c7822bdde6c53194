#!/usr/bin/env bash
# The unit-test programs built with the address and undefined-behaviour sanitizers and run, leak checks included: a
# report (a use after free, an overflow, a leak, undefined behaviour) ends its test with a failure and its stack, and
# fails the step. Built into build-sanitize/ (or $DW_SANITIZE_DIR), at -O1 without debug information: the game and
# platform libraries (shared), the fixture generators and the unit-test programs; not the client program, the
# benchmarks, the programs of the roads, the start-up, the staff keys and the launcher (which run the client or the
# launcher), nor the window test (the video driver that SDL loads and unloads leaks). The scripted tests
# (Scripted*), which play a whole road of the client, are not run either. Leaks inside system libraries are
# suppressed (scripts/lsan.supp). scripts/test-asan.sh builds and runs the whole suite so, roads included.
#   bash scripts/test.d/sanitize.sh [ctest arguments, e.g. -R Value]
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR=${DW_SANITIZE_DIR:-build-sanitize}
JOBS=${DW_JOBS:-$(nproc)}
# The tests under the sanitizers use their cores more than the plain ones, which mostly wait for the local server and
# the clock: two per core.
TEST_JOBS=${DW_SANITIZE_TEST_JOBS:-$((JOBS * 2))}
LEFT_OUT="test_road test_app test_staffkeys test_staffkeys_staff test_launcher test_platform_window"

# The libraries of the game are shared (DW_SHARED_GAME): each test program holds its own tests and loads the one
# instrumented game, where linked whole into each it would be written fifty times. With every check of both
# sanitizers and without debug information (a report's stack names the functions, not the lines), the folder is
# under 5 GB (4.6 GB when this was written); linked whole, it was 28 GB.
configured=$(mktemp -t dw-sanitize.XXXXXX)
trap 'rm -f "$configured"' EXIT
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS_RELEASE="-O1 -g0 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O1 -g0 -DNDEBUG" \
  -DCMAKE_C_FLAGS="$sanitizers" -DCMAKE_CXX_FLAGS="$sanitizers" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" -DCMAKE_SHARED_LINKER_FLAGS="$sanitizers" -DDW_SHARED_GAME=ON \
  -DDW_BUILD_TESTS=ON -DDW_BUILD_BENCH=OFF -DDW_TESTS_BUILD_CLIENT=OFF >"$configured" 2>&1 ||
  { cat "$configured"; exit 1; }

# Every test program of the build but those left out.
programs=()
for program in $(sed -n 's/^build tests\/\(test_[A-Za-z0-9_]*\)[ :].*: CXX_EXECUTABLE_LINKER__.*/\1/p' "$BUILD_DIR/build.ninja"); do
  [[ " $LEFT_OUT " == *" $program "* ]] || programs+=("$program")
done
(( ${#programs[@]} > 0 )) || { echo "sanitize: no test programs found in $BUILD_DIR/build.ninja"; exit 1; }
# The compiler's warnings are the main build's business (it fails on them); here only a failed build is shown.
if ! cmake --build "$BUILD_DIR" -j "$JOBS" --target "${programs[@]}" dw_content dw_gamedata >"$BUILD_DIR/build.log" 2>&1; then
  grep -E -A12 '^FAILED|error:' "$BUILD_DIR/build.log" | head -200
  echo "sanitize: the build failed (all of it in $BUILD_DIR/build.log)"
  exit 1
fi
echo "sanitize: built ${#programs[@]} test programs with the address and undefined-behaviour sanitizers in $SECONDS s" \
  "($(du -sh "$BUILD_DIR" | cut -f1) on disk)"

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The programs not built (left out above) stand in ctest's list as <program>_NOT_BUILT. The log keeps what failed,
# with its output, and the summary.
t0=$SECONDS
ctest --test-dir "$BUILD_DIR" --output-on-failure --no-tests=error -j "$TEST_JOBS" --timeout 600 \
  -E '^Scripted|_NOT_BUILT$|^layers_include_check$|^app_headless_snapshot$' "$@" |
  { grep -v -E '^ +Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* +Passed +[0-9.]+ sec$' || true; }
echo "sanitize: the tests ran in $((SECONDS - t0)) s"
