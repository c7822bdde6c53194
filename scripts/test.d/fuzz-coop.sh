#!/usr/bin/env bash
# Builds the co-op frame reader fuzz target and runs it for about 30 s. Only the reader and the value helpers are
# compiled; the build lives in build-fuzz-coop/.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/fuzz.sh
OUT=build-fuzz-coop
fuzz_build "$OUT" coop_message_fuzz fuzz/coop_message_fuzz.cpp src/coop/PveNetworkMessage.cpp \
  src/platform/value/Value.cpp src/platform/value/JsonBudget.cpp
CORPUS="$OUT/corpus"
mkdir -p "$CORPUS"
# Seeds: a room record, a battle turn with the bar's state, a snapshot, a chat line, a frame that is no object.
printf '{"action":"createRoomResponse","status":1,"room":{"roomId":"1001","bossId":3,"fightMode":"hard","players":[{"characterId":70001,"isReady":true}]}}' > "$CORPUS/room"
printf '{"action":"startTurn","actorTeam":"enemy","actorSlot":0,"atbState":{"players":[120.5,300,0],"enemies":[600],"playerPets":[{"ownerSlot":1,"barX":44}]},"enemyAction":{"attackIndex":2,"target":1,"damage":-1}}' > "$CORPUS/turn"
printf '{"action":"setAttackResults","attackResults":{"snapshot":[{"team":"player","slot":0,"hp":900,"cp":120,"sp":3,"buffs":[{"effect":"burn","duration":2,"amount":1.5e1}]}]}}' > "$CORPUS/snapshot"
printf '{"action":"globalMessage","message":"<font color=\\"#ffcc00\\">Kaito</font>: \\u00e9\\ud83d\\ude00"}' > "$CORPUS/chat"
printf '[1,2,{"action":"x"}]' > "$CORPUS/array"
# Frames over the bounds (one value too many, one level too deep) stay in the corpus.
cp fuzz/regressions/coop/* "$CORPUS"/
fuzz_run "$OUT" coop_message_fuzz "$CORPUS" 65536 co-op
