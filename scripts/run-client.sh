#!/usr/bin/env bash
# Installs, builds, starts the local game server with fixture data and runs the client against it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh -DDW_BUILD_TESTS=OFF -DDW_BUILD_BENCH=OFF
BUILD_DIR=${DW_BUILD_DIR:-build}
exec "$BUILD_DIR/src/app/duskwarden" "$@"
