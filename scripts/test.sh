#!/usr/bin/env bash
# Installs, builds and runs every test (unit, integration against local peers, benchmark smoke runs, fuzz runs).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh -DDW_BUILD_TESTS=ON -DDW_BUILD_BENCH=ON
BUILD_DIR=${DW_BUILD_DIR:-build}
JOBS=${DW_JOBS:-$(nproc)}
# Extra steps that need their own build (fuzzers built with clang) live beside this script.
for extra in scripts/test.d/*.sh; do
  [ -f "$extra" ] && bash "$extra"
done
cd "$BUILD_DIR"
ctest --output-on-failure -j "$JOBS" --timeout 600
