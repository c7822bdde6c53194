#!/usr/bin/env bash
# AMF3 throughput of our codec beside the independent JavaScript implementation, on the same value.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${DW_BUILD_DIR:-build}
cmake --build "$BUILD_DIR" --target bench_amf >/dev/null
echo "== C++ (bench_amf)"
"$BUILD_DIR/bench/bench_amf" --benchmark_min_time=1 2>/dev/null | grep -E '^BM_'
echo "== JavaScript (amf3-ts on node $(node --version))"
(cd tests/peers/amf && node bench.js)
