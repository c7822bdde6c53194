# Shared by the fuzz steps in scripts/test.d: builds a libFuzzer target with clang's address and undefined-behaviour
# sanitizers, and runs it on its corpus for DW_FUZZ_SECONDS (30 by default). Sourced, not run.

# fuzz_build OUT NAME SOURCE... [LINK FLAGS]: compiles the target into OUT/NAME, with the build's warnings as errors
# (these are CI steps, like the CI build).
fuzz_build() {
  local out=$1 name=$2
  shift 2
  mkdir -p "$out"
  clang++-14 -std=c++20 -O1 -g -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers -Werror \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -Isrc "$@" -o "$out/$name"
}

# fuzz_run OUT NAME CORPUS MAX_LEN WHAT: runs OUT/NAME on CORPUS; on a crash prints the end of its log and fails.
fuzz_run() {
  local out=$1 name=$2 corpus=$3 max_len=$4 what=$5
  local seconds=${DW_FUZZ_SECONDS:-30}
  "$out/$name" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" \
    -artifact_prefix="$out/" -print_final_stats=1 2>"$out/$name.log" || { tail -50 "$out/$name.log"; return 1; }
  grep -E 'stat::number_of_executed_units|Done' "$out/$name.log" | tail -2
  echo "$what fuzz: no crash in $seconds s"
}
