#!/usr/bin/env bash
# Installs, builds and runs every test (unit, integration against local peers, benchmark smoke runs, fuzz runs), and
# prints at its end the wall and processor time of each step. The test suite mostly waits (for the local server and for
# the client's own clock), so it runs more tests at once than there are cores (DW_TEST_JOBS), and the steps that need
# cores of their own run beside it: the fuzzers (clang compiles their few sources on its own, so they need nothing of
# the main build, and started beside the build they would take its cores), the unit tests under the sanitizers (a build
# of their own, in build-sanitize/) and the windowed road. The sanitizers' build starts with the main build, at a low
# priority and planned by memory, so that it takes the cores the main build and the tests leave idle; its tests wait for
# the main build, whose generated fixtures they read. The other extra steps run between the build and the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${DW_BUILD_DIR:-build}
export DW_JOBS=${DW_JOBS:-$(nproc)}
# The suite keeps a quarter of a core busy per test it runs (a road test a tenth: the rest of its time it waits for
# the server and the clock; the whole suite is ~880 CPU-s in ~3600 s of test time), so it runs three tests per core;
# the fuzzers beside it fill most of the rest.
TEST_JOBS=${DW_TEST_JOBS:-$((DW_JOBS * 3))}

steps=()
logs=$(mktemp -d -t dw-test.XXXXXX)
# The steps beside one another plan their memory as a whole: the sanitizers' step counts what the processes under this
# one take (DW_RUN_PID) and keeps room for what the steps beside it may take at most, which this script writes in a
# file as the run goes (a gigabyte a job of the main build, a fifth of one a test, none once the tests are done);
# DW_MEMORY_LIMIT_MB holds the whole run to a limit where no cgroup does.
export DW_RUN_PID=$$
export DW_MEMORY_RESERVE_FILE=$logs/reserve
reserve() { echo "$1" >"$DW_MEMORY_RESERVE_FILE.new" && mv "$DW_MEMORY_RESERVE_FILE.new" "$DW_MEMORY_RESERVE_FILE"; }
now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.0f", b - a }'; }
# children_cpu FILE: the processor time (user and system, in seconds) of the children this shell has waited for, from
# the output of times in FILE (times must run in the shell itself: in a pipeline it would report a subshell's).
children_cpu() {
  tail -1 "$1" |
    awk '{ split($1, u, /[ms]/); split($2, s, /[ms]/); printf "%.1f", u[1] * 60 + u[2] + s[1] * 60 + s[2] }'
}
# timed NAME COMMAND...: runs the command and keeps its wall and processor time for the table at the end.
timed() {
  local name=$1 t0 rc=0 before
  shift
  t0=$(now)
  times >"$logs/times.before"
  before=$(children_cpu "$logs/times.before")
  "$@" || rc=$?
  times >"$logs/times.after"
  steps+=("$name|$(since "$t0") s wall, $(awk -v a="$before" -v b="$(children_cpu "$logs/times.after")" \
    'BEGIN { printf "%.0f", b - a }') s CPU")
  return "$rc"
}
# beside NAME COMMAND...: runs the command in the background, its output kept for finish NAME. The command runs in a
# process group of its own (its number in NAME.group), which the end of a failed run stops.
beside() {
  local name=$1
  shift
  ( t0=$(now); rc=0
    setsid bash -c 'echo $$ >"$0"; exec "$@"' "$logs/$name.group" "$@" >"$logs/$name.log" 2>&1 || rc=$?
    times >"$logs/$name.times"
    echo "$rc $(since "$t0") $(children_cpu "$logs/$name.times" | awk '{ printf "%.0f", $1 }')" >"$logs/$name.status"
  ) 2>/dev/null &
  echo $! >"$logs/$name.pid"
}
# finish NAME NOTE: waits for a background step, prints its output and keeps its wall time; fails as it failed.
finish() {
  local name=$1 note=$2 rc seconds cpu
  wait "$(cat "$logs/$name.pid")" || true
  read -r rc seconds cpu <"$logs/$name.status" || { rc=1; seconds=? cpu=?; }
  echo "--- $name"
  cat "$logs/$name.log"
  steps+=("$name|$seconds s wall, $cpu s CPU ($note)")
  return "$rc"
}
# The staff program and its tests are part of the main build; the build log says what they cost there.
staff_share() {
  [[ -f $BUILD_DIR/.ninja_log ]] || return 0
  awk '!/^#/ && $4 ~ /(_staff|-staff)/ { n++; ms += $2 - $1 }
       END { printf "in the build: %d steps, %.0f s of compiling and linking\n", n, ms / 1000 }' "$BUILD_DIR/.ninja_log"
}
report() {
  local rc=$? cpu
  times >"$logs/times"
  cpu=$(children_cpu "$logs/times" | awk '{ printf "%.0f", $1 }')
  echo
  echo "== step times (wall and processor; $DW_JOBS build jobs, $TEST_JOBS test jobs)"
  for step in "${steps[@]}"; do printf '  %-16s %s\n' "${step%%|*}" "${step#*|}"; done
  printf '  %-16s %s\n' "staff build" "$(staff_share)"
  printf '  %-16s %s s wall, %s s CPU in all steps, load %s at the end\n' total "$SECONDS" "$cpu" \
    "$(cut -d' ' -f1-3 /proc/loadavg)"
  # A step that failed before the steps beside it ended: they are stopped, not left running.
  for group in "$logs"/*.group; do
    [[ -f $group ]] || continue
    name=$(basename "$group" .group)
    if [[ ! -f $logs/$name.status ]] && kill -- "-$(cat "$group")" 2>/dev/null; then
      wait "$(cat "$logs/$name.pid")" 2>/dev/null || true
      echo "  (stopped $name, which ran beside)"
    fi
  done
  rm -rf "$logs"
  exit "$rc"
}
trap report EXIT

timed packages bash scripts/install-deps.sh

besides=()
reserve $((DW_JOBS * 1024))
if [[ -f scripts/test.d/sanitize.sh ]]; then
  besides+=(sanitize)
  beside sanitize env DW_SANITIZE_AFTER="$logs/built" DW_SANITIZE_LOW=1 bash scripts/test.d/sanitize.sh
fi
# Warnings in the project's own code fail the CI build (a player's build only prints them). CI needs no debug
# information: it runs the tests, not a debugger, and the game compiles to the same code without it in two thirds of
# the time.
timed build env DW_SKIP_DEPS=1 bash scripts/build.sh -DDW_BUILD_TESTS=ON -DDW_BUILD_BENCH=ON -DDW_WERROR=ON \
  -DDW_DEBUG_INFO=OFF
touch "$logs/built"
reserve $((TEST_JOBS * 200))

# Extra steps live beside this script: the fuzzers (fuzz-*), the windowed road and the checks (format, layers,
# requires, tidy); the sanitizers' step (sanitize) started above.
for extra in scripts/test.d/*.sh; do
  name=$(basename "$extra" .sh)
  [[ -f $extra && $name != sanitize ]] || continue
  if [[ $name == fuzz-* || $name == window-road ]]; then
    besides+=("$name")
    beside "$name" bash "$extra"
  elif [[ $name == tidy ]]; then
    # The static check reads every file a change touches (on main, all that landed since the last CI pass): beside
    # the tests and at a low priority, so that it adds nothing to the run's length and takes no core a test waits for
    # (its session's group lowered as well: the kernel shares the cores between sessions before it looks at nice).
    besides+=("$name")
    beside "$name" bash -c 'echo 19 >/proc/self/autogroup 2>/dev/null || true; exec nice -n 19 bash "$0"' "$extra"
  else
    timed "$name" bash "$extra"
  fi
done

failed=0
timed tests ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$TEST_JOBS" --timeout 600 || {
  failed=1
  echo "--- what the failed tests said"
  bash scripts/failed-tests.sh "$BUILD_DIR"
}
reserve 0
for name in "${besides[@]}"; do
  note="beside the tests"
  [[ $name == sanitize ]] && note="beside the build and the tests"
  finish "$name" "$note" || failed=1
done
(( failed == 0 )) || { echo "a step failed (its output is above)"; exit 1; }
