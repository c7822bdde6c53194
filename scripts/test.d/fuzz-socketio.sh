#!/usr/bin/env bash
# Builds the engine.io / socket.io packet parser fuzz target and runs it for about 30 s. Only the packet sources and
# the value helpers are compiled; the build lives in build-fuzz-socketio/.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/fuzz.sh
OUT=build-fuzz-socketio
fuzz_build "$OUT" socketio_fuzz fuzz/socketio_fuzz.cpp src/platform/net/socketio/SocketIoPacket.cpp \
  src/platform/value/Value.cpp
CORPUS="$OUT/corpus"
mkdir -p "$CORPUS"
# Seeds (first byte: bit 0 = engine.io protocol 3, bit 1 = binary frame): an open packet, an event with an ack id on
# a namespace, a binary event with two placeholders, an acknowledgement, a connect error, a protocol 3 binary frame.
printf '\x00''0{"sid":"abc","upgrades":[],"pingInterval":25000,"pingTimeout":20000,"maxPayload":1000000}' > "$CORPUS/open"
printf '\x00''42/pvp,7["System.auth",{"character_id":1,"session_key":"k","ver":"1"}]' > "$CORPUS/event"
printf '\x00''452-/pvp,["b",{"_placeholder":true,"num":0},{"x":{"_placeholder":true,"num":1}}]' > "$CORPUS/binary"
printf '\x01''43/chat,12["ok",1.5,null,true]' > "$CORPUS/ack"
printf '\x00''44/private,{"message":"not allowed","data":{"code":3}}' > "$CORPUS/error"
printf '\x03\x04\x01\x02\x03' > "$CORPUS/binary-frame"
# Inputs that once failed, or nest deeper than any reader allows, stay in the corpus.
cp fuzz/regressions/socketio/* "$CORPUS"/
fuzz_run "$OUT" socketio_fuzz "$CORPUS" 4096 socket.io
