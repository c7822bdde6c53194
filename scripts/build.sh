#!/usr/bin/env bash
# Configures and builds the project into build/ (or $DW_BUILD_DIR). Installs what is missing first (unless
# DW_SKIP_DEPS=1 says the caller has just done so).
set -euo pipefail
cd "$(dirname "$0")/.."
[[ ${DW_SKIP_DEPS:-} == 1 ]] || bash scripts/install-deps.sh
BUILD_DIR=${DW_BUILD_DIR:-build}
JOBS=${DW_JOBS:-$(nproc)}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${DW_BUILD_TYPE:-RelWithDebInfo} "$@" >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS"
