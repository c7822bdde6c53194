# Shared by the fuzz steps in scripts/test.d: builds a libFuzzer target with clang's address and undefined-behaviour
# sanitizers, and runs it on its corpus for DW_FUZZ_SECONDS (30 by default). Sourced, not run.

# fuzz_build OUT NAME SOURCE... [FLAGS]: compiles the target into OUT/NAME, with the build's warnings as errors
# (these are CI steps, like the CI build). FLAGS that begin -l or -L are the link's, the others every source's. Each
# source is compiled on its own, through the compiler cache where there is one, so that the sources several targets
# share (the value helpers) and a run on unchanged sources take no compile again. The line tables are all that a
# crash report's stack needs (its functions, files and lines), and compile in a seventh less time than the full
# debug information.
fuzz_build() {
  local out=$1 name=$2 arg source object
  shift 2
  local sources=() compile=() link=() objects=() launcher=()
  for arg in "$@"; do
    case $arg in
      *.cpp) sources+=("$arg") ;;
      -l* | -L*) link+=("$arg") ;;
      *) compile+=("$arg") ;;
    esac
  done
  command -v ccache >/dev/null && launcher=(ccache)
  mkdir -p "$out/objects"
  for source in "${sources[@]}"; do
    object=$out/objects/$name-$(tr '/.' '__' <<<"$source").o
    "${launcher[@]}" clang++-14 -std=c++20 -O1 -gline-tables-only -Wall -Wextra -Wno-unused-parameter \
      -Wno-missing-field-initializers -Werror -fsanitize=fuzzer-no-link,address,undefined \
      -fno-sanitize-recover=undefined -Isrc "${compile[@]}" -c "$source" -o "$object"
    objects+=("$object")
  done
  clang++-14 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined "${objects[@]}" "${link[@]}" \
    -o "$out/$name"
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
