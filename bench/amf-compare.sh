#!/usr/bin/env bash
# AMF3 throughput of our codec beside the independent JavaScript implementation, on the same value, and the ratio of
# the two decodes into a program's own value (ours into the game's Value, theirs into JavaScript objects). Both run
# in the one call, so the ratio holds within one load of the machine; the load is printed with it.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${DW_BUILD_DIR:-build}
cmake --build "$BUILD_DIR" --target bench_amf >/dev/null
echo "== load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
echo "== C++ (bench_amf)"
cpp=$("$BUILD_DIR/bench/bench_amf" --benchmark_min_time=1 2>/dev/null | grep -E '^BM_')
echo "$cpp"
echo "== JavaScript (amf3-ts on node $(node --version))"
js=$(cd tests/peers/amf && node bench.js)
echo "$js"
ours=$(echo "$cpp" | awk '$1 == "BM_Amf3DecodeStraightToValue" { print ($3 == "us" ? $2 * 1000 : $2) }')
theirs=$(echo "$js" | tr -d '(' | awk '$1 == "js_amf3_decode" { for (i = 1; i < NF; ++i) if ($(i + 1) == "us") print $i * 1000 }')
awk -v ours="$ours" -v theirs="$theirs" 'BEGIN {
  printf "== decode into the program'"'"'s value: %.1f us ours, %.1f us amf3-ts: %.2fx\n", ours / 1000, theirs / 1000, theirs / ours
}'
