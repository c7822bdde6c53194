#!/usr/bin/env bash
# The unit-test programs built with the address and undefined-behaviour sanitizers and run, leak checks included: a
# report (a use after free, an overflow, a leak, undefined behaviour) ends its test with a failure and its stack, and
# fails the step. Built into build-sanitize/ (or $DW_SANITIZE_DIR), at -Og without debug information: the game and
# platform libraries (shared) and the unit-test programs; not the client program, the benchmarks, the programs of the
# roads, the start-up, the staff keys and the launcher (which run the client or the launcher), nor the window test
# (the video driver that SDL loads and unloads leaks). The scripted tests (Scripted*), which play a whole road of the
# client, are not run either. Leaks inside system libraries are suppressed (scripts/lsan.supp).
# scripts/test-asan.sh builds and runs the whole suite so, roads included.
#
# What the main build ($DW_BUILD_DIR, or build/) already has is not built again: the tests read its generated
# placeholder art and game data (DW_FIXTURES_FROM), which are the same files, so neither generator is compiled under
# the sanitizers nor run there. When $DW_SANITIZE_AFTER names a file, the tests wait for it to exist (scripts/test.sh
# starts this step beside its own build and writes the file once that build is done); else the step makes the main
# build's fixtures itself.
#
# The jobs are planned by memory as well as by cores: a batch of the game's files (cmake/Modules.cmake) takes up to
# 1.1 GB to compile under the sanitizers, a batch of sixteen test files 1.7 GB, a test program under them a few
# hundred MB, and a machine that runs other builds beside this one has not a core's share of memory per job (this
# step was once killed by the kernel so).
# The memory is what the machine has available, no more than its cgroup's limit leaves (at each level that has one),
# less what the steps beside it may take ($DW_MEMORY_RESERVE_MB), and within $DW_MEMORY_LIMIT_MB for the whole run where
# no cgroup sets one. Beside other steps (DW_SANITIZE_LOW=1) the build runs at a low priority, so that they, which wait
# for the clock and the local server, get the cores first.
#   bash scripts/test.d/sanitize.sh [ctest arguments, e.g. -R Value]
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR=${DW_SANITIZE_DIR:-build-sanitize}
MAIN_DIR=$(realpath -m "${DW_BUILD_DIR:-build}")
CORES=${DW_JOBS:-$(nproc)}
# The memory one job takes at most, in MB: a batch of the libraries, a batch of a test program, a test (its program,
# the local server it may start and the sanitizers' shadow and quarantine).
BATCH_FILES=${DW_SANITIZE_BATCH_FILES:-16}
FILE_MB=${DW_SANITIZE_FILE_MB:-1400}
BATCH_MB=${DW_SANITIZE_BATCH_MB:-2000}
TEST_MB=${DW_SANITIZE_TEST_MB:-600}
LEFT_OUT="test_road test_app test_staffkeys test_staffkeys_staff test_launcher test_platform_window"

# cgroup_free_mb: what the cgroup limits of this process leave, in MB (the least over its levels; empty: no limit).
cgroup_free_mb() {
  local root="" path="" limit_file usage_file limit usage least=""
  if [[ -f /sys/fs/cgroup/cgroup.controllers ]]; then
    root=/sys/fs/cgroup path=$(sed -n 's/^0:://p' /proc/self/cgroup) limit_file=memory.max usage_file=memory.current
  elif [[ -d /sys/fs/cgroup/memory ]]; then
    root=/sys/fs/cgroup/memory path=$(sed -n 's/^[0-9]*:[^:]*\bmemory\b[^:]*://p' /proc/self/cgroup)
    limit_file=memory.limit_in_bytes usage_file=memory.usage_in_bytes
  fi
  [[ -n $root ]] || return 0
  while :; do
    if [[ -r $root$path/$limit_file ]]; then
      limit=$(cat "$root$path/$limit_file") usage=$(cat "$root$path/$usage_file" 2>/dev/null || echo 0)
      # "max", or the number near 2^63 by which v1 says there is none.
      if [[ $limit =~ ^[0-9]+$ ]] && (( ${#limit} < 19 )); then
        local mb=$(( (limit - usage) / 1048576 ))
        [[ -z $least ]] || (( mb < least )) && least=$mb
      fi
    fi
    [[ -z $path || $path == / ]] && break
    path=${path%/*}
  done
  echo "$least"
}
# run_used_mb: the memory the processes of this run take now (those under $DW_RUN_PID, which scripts/test.sh sets), in
# MB; 0 outside a run.
run_used_mb() {
  [[ -n ${DW_RUN_PID:-} ]] || { echo 0; return; }
  ps -e -o pid=,ppid=,rss= | awk -v root="$DW_RUN_PID" '
    { parent[$1] = $2; rss[$1] = $3 }
    END { for (p in parent) { q = p; while (q != "" && q != root && q > 1) q = parent[q]; if (q == root) kb += rss[p] }
          printf "%d", kb / 1024 }'
}
# memory_mb: the memory this step may take now, in MB: what the machine has available, no more than its cgroup's limit
# leaves, less what the steps beside it may still take ($DW_MEMORY_RESERVE_MB, or the number in the file that
# $DW_MEMORY_RESERVE_FILE names; the run's processes hold some of it already), and within $DW_MEMORY_LIMIT_MB for the
# whole run where no cgroup holds it to one.
memory_mb() {
  local free cgroup used reserve=${DW_MEMORY_RESERVE_MB:-0} extra
  # A run whose steps change as it goes says what they may take now in a file.
  [[ -n ${DW_MEMORY_RESERVE_FILE:-} && -s $DW_MEMORY_RESERVE_FILE ]] && reserve=$(cat "$DW_MEMORY_RESERVE_FILE")
  free=$(awk '/^MemAvailable:/ { printf "%d", $2 / 1024 }' /proc/meminfo)
  cgroup=$(cgroup_free_mb)
  [[ -n $cgroup ]] && (( cgroup < free )) && free=$cgroup
  used=$(run_used_mb)
  extra=$(( reserve > used ? reserve - used : 0 ))
  free=$(( free - extra ))
  if [[ -n ${DW_MEMORY_LIMIT_MB:-} ]]; then
    local within=$(( DW_MEMORY_LIMIT_MB - used - extra ))
    (( within < free )) && free=$within
  fi
  echo $(( free > 0 ? free : 0 ))
}
# plan MB_PER_JOB MAX: as many jobs as the memory holds, at least one and at most MAX.
plan() {
  local memory jobs
  memory=$(memory_mb)
  jobs=$(( memory / $1 ))
  (( jobs > $2 )) && jobs=$2
  (( jobs < 1 )) && jobs=1
  echo "$jobs $memory"
}

# The libraries of the game are shared (DW_SHARED_GAME): each test program holds its own tests and loads the one
# instrumented game, where linked whole into each it would be written fifty times. With every check of both
# sanitizers and without debug information (a report's stack names the functions, not the lines), the folder is
# about 5 GB; linked whole, it was 28 GB. -Og compiles a fifth faster than -O1 and keeps every check; -O0 would save
# the game's files a few per cent more and make their code twice as large and slow. The address sanitizer's checks are
# calls into its run-time rather than code written inline at each load and store (asan-instrumentation-with-call-
# threshold=0, as g++ names it): the same checks, and a batch of the game compiles in a fifth less time (one of Combat
# in 13 s instead of 21). The test programs' own files, and the support library whose precompiled header they read,
# are compiled at -O0 (DW_TEST_OPTIMIZE_LEVEL): they hold the tests, whose expanded assertions the optimizer spent a
# fifth of their compile time on (a batch of sixteen Combat tests 57 s at -Og, 46 at -O0), while the game they test
# keeps its -Og. Both cost the tests' run some processor time (a fifth more, some 90 s) and save the build 900 s. The
# optimizer's memory may grow before it collects (ggc-min-heapsize) for a tenth less time, but a quarter more memory
# a job, which the jobs here are planned by. A test program's
# batch holds sixteen files, as the main build's does: a batch compiles what all its files use alike (the test
# framework, the support headers' code) once, which under the sanitizers is some eight seconds a batch against one or
# two a file of its own (a batch of one Combat test took 9 s, of eight 19 s), and the memory a larger batch takes is
# planned for.
configured=$(mktemp -t dw-sanitize.XXXXXX)
trap 'rm -f "$configured"' EXIT
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
"${CXX:-c++}" --version 2>/dev/null | grep -q 'Free Software Foundation' &&
  sanitizers+=" --param=asan-instrumentation-with-call-threshold=0"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS_RELEASE="-Og -g0 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-Og -g0 -DNDEBUG" \
  -DCMAKE_C_FLAGS="$sanitizers" -DCMAKE_CXX_FLAGS="$sanitizers" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" -DCMAKE_SHARED_LINKER_FLAGS="$sanitizers" -DDW_SHARED_GAME=ON \
  -DDW_BUILD_TESTS=ON -DDW_BUILD_BENCH=OFF -DDW_TESTS_BUILD_CLIENT=OFF -DDW_FIXTURES_FROM="$MAIN_DIR" \
  -DDW_TEST_UNITY_BATCH="$BATCH_FILES" -DDW_TEST_OPTIMIZE_LEVEL=-O0 \
  >"$configured" 2>&1 || { cat "$configured"; exit 1; }

# Every test program of the build but those left out.
programs=()
for program in $(sed -n 's/^build tests\/\(test_[A-Za-z0-9_]*\)[ :].*: CXX_EXECUTABLE_LINKER__.*/\1/p' "$BUILD_DIR/build.ninja"); do
  [[ " $LEFT_OUT " == *" $program "* ]] || programs+=("$program")
done
(( ${#programs[@]} > 0 )) || { echo "sanitize: no test programs found in $BUILD_DIR/build.ninja"; exit 1; }

# low COMMAND...: runs the command at a low priority where DW_SANITIZE_LOW=1 says the step runs beside others that
# come first (scripts/test.sh); else at the step's own. nice alone does not do it where the kernel shares the cores
# between sessions first (autogroup, on by default): a session gets its share whatever the nice of its processes. So
# the command gets a session of its own, whose group is lowered too (and the tests after it keep the step's own).
# A step stopped while it runs (scripts/test.sh stops the steps beside a failed one by their process group) stops the
# command's session too.
low_group=""
low() {
  local rc=0
  [[ ${DW_SANITIZE_LOW:-} == 1 ]] || { "$@"; return; }
  setsid bash -c 'echo 19 >/proc/self/autogroup 2>/dev/null || true; exec nice -n 19 "$@"' low "$@" &
  low_group=$!
  wait "$low_group" || rc=$?
  low_group=""
  return "$rc"
}
trap '[[ -z $low_group ]] || kill -- "-$low_group" 2>/dev/null; rm -f "$configured"' EXIT
trap 'exit 143' TERM INT

# The libraries first, their files planned at a file's memory; then the programs, whose batches need more, planned
# again with the memory there is then. The compiler's warnings are the main build's business (it fails on them);
# here only a failed build is shown.
: >"$BUILD_DIR/build.log"
build() {
  local what=$1 mb=$2 jobs memory
  shift 2
  read -r jobs memory < <(plan "$mb" "$CORES")
  echo "sanitize: $what with $jobs jobs ($CORES cores, $memory MB to take, $mb MB a job)"
  if ! low cmake --build "$BUILD_DIR" -j "$jobs" --target "$@" >>"$BUILD_DIR/build.log" 2>&1; then
    grep -E -A12 '^FAILED|error:' "$BUILD_DIR/build.log" | head -200
    echo "sanitize: the build failed (all of it in $BUILD_DIR/build.log)"
    exit 1
  fi
}
build "the libraries" "$FILE_MB" platform game game_switch staff_tools dw_fixtures dw_test_support
# The programs in a few groups of about two batches a core, the largest first, each planned with the memory there is
# when it starts: the steps beside this one take less as they end (the main build, then its tests). Once the memory
# holds a job a core, the programs left are built as one group: each group ends with its slowest batch and its links,
# with cores idle, and with nothing beside this step any more those idle cores would be the run's length.
chunk=() batches=0 whole=0
while read -r count program; do
  if (( ${#chunk[@]} == 0 && !whole )); then
    read -r jobs _ < <(plan "$BATCH_MB" "$CORES")
    (( jobs < CORES )) || whole=1
  fi
  chunk+=("$program")
  batches=$((batches + count))
  if (( !whole && batches >= 2 * CORES )); then
    build "${#chunk[@]} test programs" "$BATCH_MB" "${chunk[@]}"
    chunk=() batches=0
  fi
done < <(for program in "${programs[@]}"; do
           echo "$(grep -c "^build tests/CMakeFiles/$program\.dir/.*\.o:" "$BUILD_DIR/build.ninja") $program"
         done | sort -rn)
(( ${#chunk[@]} == 0 )) || build "${#chunk[@]} test programs" "$BATCH_MB" "${chunk[@]}"
echo "sanitize: built ${#programs[@]} test programs with the address and undefined-behaviour sanitizers in $SECONDS s" \
  "($(du -sh "$BUILD_DIR" | cut -f1) on disk)"

# The main build's fixtures, which the tests read through this build's links.
if [[ -n ${DW_SANITIZE_AFTER:-} ]]; then
  t0=$SECONDS
  until [[ -e $DW_SANITIZE_AFTER ]]; do sleep 2; done
  echo "sanitize: waited $((SECONDS - t0)) s for the main build"
elif ! cmake --build "$MAIN_DIR" --target dw_content dw_gamedata >"$configured" 2>&1; then
  cat "$configured"
  echo "sanitize: the tests read the main build's fixtures ($MAIN_DIR): configure it first (bash scripts/build.sh)"
  exit 1
fi

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The tests under the sanitizers use their cores more than the plain ones, which mostly wait for the local server and
# the clock: two per core, as the memory allows.
read -r TEST_JOBS memory < <(plan "$TEST_MB" "$((CORES * 2))")
TEST_JOBS=${DW_SANITIZE_TEST_JOBS:-$TEST_JOBS}
t0=$SECONDS
if (( $# > 0 )); then
  # A developer's choice of tests (ctest's arguments): one process a test, as the main build's tests run. The
  # programs not built (left out above) stand in ctest's list as <program>_NOT_BUILT.
  echo "sanitize: the tests with $TEST_JOBS jobs ($memory MB to take, $TEST_MB MB a test)"
  ctest --test-dir "$BUILD_DIR" --output-on-failure --no-tests=error -j "$TEST_JOBS" --timeout 600 \
    -E '^Scripted|_NOT_BUILT$|^layers_include_check$|^app_headless_snapshot$' "$@" |
    { grep -v -E '^ +Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* +Passed +[0-9.]+ sec$' || true; }
  echo "sanitize: the tests ran in $((SECONDS - t0)) s"
  exit 0
fi
# Every test of the programs, in shards of about SHARD_TESTS tests, a process a shard. Under the sanitizers a test
# program takes some 0.3 s of processor time to start (its instrumented libraries are over 300 MB) and more to end
# (the leak check), more than most tests take: one process a test spent most of this step's processor time starting
# programs. A shard's tests run one after another in one process, as a developer runs a program, each with its own
# fixture; a test that fails only after another has run is a fault of one of them. A shard that fails is shown
# whole: its tests' names, the failure and the sanitizer's report with its stack.
SHARD_TESTS=${DW_SANITIZE_SHARD_TESTS:-25}
SHARD_TIMEOUT=${DW_SANITIZE_SHARD_TIMEOUT:-1200}
FILTER='-Scripted*'
shards=$(mktemp -d -t dw-sanitize-shards.XXXXXX)
trap '[[ -z $low_group ]] || kill -- "-$low_group" 2>/dev/null; rm -f "$configured"; rm -rf "$shards"' EXIT
for program in "${programs[@]}"; do
  listed=$(cd "$BUILD_DIR/tests" && "./$program" --gtest_list_tests --gtest_filter="$FILTER") ||
    { echo "sanitize: $program could not list its tests"; echo "$listed" | tail -20; exit 1; }
  echo "$(grep -c '^  ' <<<"$listed" || true) $program"
done >"$shards/counts"
total=$(awk '{ n += $1 } END { print n + 0 }' "$shards/counts")
# The largest programs' shards first, a shard of each in turn.
awk -v size="$SHARD_TESTS" '$1 > 0 { parts = int(($1 + size - 1) / size); for (i = 0; i < parts; ++i) print $1, $2, parts, i }' \
  "$shards/counts" | sort -k4,4n -k1,1rn | cut -d' ' -f2- >"$shards/list"
(( total > 0 )) || { echo "sanitize: no tests found in the test programs"; exit 1; }
echo "sanitize: $total tests in $(grep -c . "$shards/list") shards of about $SHARD_TESTS with $TEST_JOBS jobs" \
  "($memory MB to take, $TEST_MB MB a shard)"
export BUILD_DIR FILTER SHARD_TIMEOUT shards
xargs -P "$TEST_JOBS" -L 1 bash -c '
  log="$shards/$0.$2.log" rc=0
  (cd "$BUILD_DIR/tests" && GTEST_TOTAL_SHARDS=$1 GTEST_SHARD_INDEX=$2 timeout "$SHARD_TIMEOUT" "./$0" \
    --gtest_filter="$FILTER" --gtest_also_run_disabled_tests) >"$log" 2>&1 || rc=$?
  echo "$rc" >"$log.rc"' <"$shards/list" || true
passed=0 failed=0 failures=""
while read -r program parts index; do
  log="$shards/$program.$index.log"
  rc=$(cat "$log.rc" 2>/dev/null || echo missing)
  ran=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' "$log" | tail -1)
  skipped=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\?,.*/\1/p' "$log" | tail -1)
  passed=$((passed + ${ran:-0} + ${skipped:-0}))
  if [[ $rc != 0 ]]; then
    failed=$((failed + 1))
    why="exit $rc"
    [[ $rc == 124 ]] && why="stopped past $SHARD_TIMEOUT s"
    failures+="$program, shard $((index + 1)) of $parts: $why"$'\n'
    echo "== $program, shard $((index + 1)) of $parts ($why)"
    { grep -v -E '^\[debug\]' "$log" || true; } | tail -150
  fi
done <"$shards/list"
echo "sanitize: the tests ran in $((SECONDS - t0)) s: $passed of $total passed (or were skipped)"
if (( failed > 0 )); then
  printf 'sanitize: %s' "$failures"
  echo "sanitize: $failed shards failed (a shard runs its tests in one process; run one test alone with: bash" \
    "scripts/test.d/sanitize.sh -R NAME)"
  exit 1
fi
(( passed == total )) || { echo "sanitize: $((total - passed)) of the $total tests did not report a pass"; exit 1; }
