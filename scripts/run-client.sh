#!/usr/bin/env bash
# Runs the client against the local game server: builds the client, the fixture game data and the placeholder art,
# starts devserver/ on a free loopback port with them, runs the client (arguments are passed on, e.g. --headless
# --frames 40 --snapshot login.png, or --script fixtures/scripts/login-road.txt) and stops the server when the client
# exits. The client runs in the caller's folder, so file arguments and a script's snapshots are relative to it.
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")/.."
BUILD_DIR=${DW_BUILD_DIR:-build}
JOBS=${DW_JOBS:-$(nproc)}
if [[ ! -f "$BUILD_DIR/build.ninja" || ! -d devserver/node_modules ]]; then
  bash scripts/install-deps.sh
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${DW_BUILD_TYPE:-RelWithDebInfo} >/dev/null
fi
cmake --build "$BUILD_DIR" -j "$JOBS" --target duskwarden dw_content dw_gamedata

log=$(mktemp -t dw-devserver.XXXXXX)
coproc SERVER { exec node devserver/server.js --port 0 --game-data "$BUILD_DIR/gamedata/small" \
                     --content "$BUILD_DIR/content" 2>"$log"; }
server_pid=$SERVER_PID
stop_server() {
  kill "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  rm -f "$log"
}
trap stop_server EXIT

port=""
while IFS= read -r -t 20 line <&"${SERVER[0]}"; do
  if [[ $line =~ ^listening\ on\ ([0-9]+) ]]; then
    port=${BASH_REMATCH[1]}
    break
  fi
done
if [[ -z $port ]]; then
  echo "the local game server did not start:" >&2
  cat "$log" >&2
  exit 1
fi
echo "local game server on http://127.0.0.1:$port" >&2
status=0
client=$(realpath "$BUILD_DIR/src/app/duskwarden")
(cd "$caller" && "$client" --server "http://127.0.0.1:$port" "$@") || status=$?
exit $status
