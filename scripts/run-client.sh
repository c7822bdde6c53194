#!/usr/bin/env bash
# Runs the client against the local game server: builds the client, the fixture game data and the placeholder art,
# starts devserver/ on a free loopback port with them, runs the client (arguments are passed on, e.g. --headless
# --frames 40 --snapshot login.png, or --script fixtures/scripts/login-road.txt) and stops the server when the client
# exits. The client runs in the caller's folder, so file arguments and a script's snapshots are relative to it.
# DW_GAME_DATA=realistic serves the large fixture game data (thousands of rows a catalogue) instead of the small set.
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")/.."
BUILD_DIR=${DW_BUILD_DIR:-build}
JOBS=${DW_JOBS:-$(nproc)}
GAME_DATA=${DW_GAME_DATA:-small}
[[ $GAME_DATA == small || $GAME_DATA == realistic ]] || { echo "DW_GAME_DATA is small or realistic" >&2; exit 2; }
if [[ ! -f "$BUILD_DIR/build.ninja" || ! -d devserver/node_modules ]]; then
  bash scripts/install-deps.sh
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${DW_BUILD_TYPE:-RelWithDebInfo} >/dev/null
fi
cmake --build "$BUILD_DIR" -j "$JOBS" --target duskwarden dw_content dw_gamedata

log=$(mktemp -t dw-devserver.XXXXXX)
coproc SERVER { exec node devserver/server.js --port 0 --game-data "$BUILD_DIR/gamedata/$GAME_DATA" \
                     --content "$BUILD_DIR/content" 2>"$log"; }
server_pid=$SERVER_PID
keyring_home=""
bus_pid=""
keyring_pid=""
stop_server() {
  kill "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  rm -f "$log"
  [[ -n $keyring_pid ]] && { kill "$keyring_pid" 2>/dev/null || true; wait "$keyring_pid" 2>/dev/null || true; }
  [[ -n $bus_pid ]] && { kill "$bus_pid" 2>/dev/null || true; wait "$bus_pid" 2>/dev/null || true; }
  [[ -n $keyring_home ]] && rm -rf "$keyring_home"
  return 0
}
trap stop_server EXIT

# An input script plays a fresh start: where no session bus runs, the client gets a secret service of its own (a
# private bus and a keyring unlocked in a temporary home, both stopped at the end), so that the login road can save
# its password and log in again with it. The scripts' pictures still go to the caller's folder.
if [[ " $* " == *" --script "* && -z ${DBUS_SESSION_BUS_ADDRESS:-} ]] && command -v dbus-daemon >/dev/null &&
   command -v gnome-keyring-daemon >/dev/null; then
  keyring_home=$(mktemp -d -t dw-keyring.XXXXXX)
  mkdir -m 700 "$keyring_home/run"
  cat >"$keyring_home/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:dir=$keyring_home</listen>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>
EOF
  coproc BUS { exec dbus-daemon --config-file="$keyring_home/bus.conf" --nofork --print-address=1; }
  bus_pid=$BUS_PID
  if IFS= read -r -t 10 address <&"${BUS[0]}" && [[ -n $address ]]; then
    export HOME=$keyring_home XDG_RUNTIME_DIR=$keyring_home/run XDG_DATA_HOME=$keyring_home/data
    export DBUS_SESSION_BUS_ADDRESS=$address
    # The keyring's password is of this run only: it guards nothing but the temporary home.
    printf '%s' "$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')" |
      gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
    keyring_pid=$!
    sleep 1
  fi
fi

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
# The co-op channel is the local server's, plain WebSocket on the same port.
(cd "$caller" && DUSKWARDEN_COOP_SCHEME=ws DUSKWARDEN_COOP_PORT=$port "$client" --server "http://127.0.0.1:$port" "$@") ||
  status=$?
exit $status
