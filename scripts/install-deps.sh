#!/usr/bin/env bash
# Installs everything the client, its tests and the local server need on a fresh Debian machine.
# Safe to run again: apt and npm skip what is already there.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git lld
  zlib1g-dev libssl-dev libcurl4-openssl-dev nlohmann-json3-dev libsqlite3-dev
  libcairo2-dev libpango1.0-dev libpng-dev libsdl2-dev libsdl2-mixer-dev
  libboost-dev libsecret-1-dev
  libgtest-dev libgmock-dev libbenchmark-dev libsimdjson-dev libdeflate-dev
  clang libclang-rt-14-dev clang-format clang-tidy
  fonts-dejavu-core fonts-liberation fonts-wqy-microhei
  openssl xdg-utils
  dbus-daemon gnome-keyring
  xvfb xdotool x11-apps x11-utils
)
# Node.js brings npm with it; Debian's own npm package conflicts with some Node.js builds.
command -v node >/dev/null 2>&1 || PACKAGES+=(nodejs npm)

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Test peers (independent protocol implementations) and the local server's node modules, all folders at once.
pids=()
for dir in tests/peers/*/ devserver; do
  [ -d "$dir" ] || continue
  if [ -f "$dir/package-lock.json" ]; then
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error) &
    pids+=($!)
  elif [ -f "$dir/package.json" ]; then
    (cd "$dir" && npm install --no-audit --no-fund --loglevel=error) &
    pids+=($!)
  fi
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
(( failed == 0 )) || { echo "install-deps: a node module install failed (its message is above)"; exit 1; }
