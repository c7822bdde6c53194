#!/usr/bin/env bash
# Builds the game-data reader fuzz target and runs it for about 30 s. Only the tape reader (on simdjson) and the value
# helpers are compiled; the build lives in build-fuzz-gamedata/.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/fuzz.sh
OUT=build-fuzz-gamedata
fuzz_build "$OUT" gamedata_fuzz fuzz/gamedata_fuzz.cpp src/Storage/data/DataTape.cpp src/platform/value/Value.cpp \
  -DSIMDJSON_THREADS_ENABLED=1 -lsimdjson
CORPUS="$OUT/corpus"
mkdir -p "$CORPUS"
# Seeds: rows of a catalogue with repeated member names, numbers of every width, escapes and non-ASCII text.
printf '%s' '{"items":[{"id":"wpn_01","price":120,"ratio":0.25,"big":9007199254740993},{"id":"wpn_02","price":-7,"name":"Kunai \u2726 \"x\"\n"}],"id":"last"}' > "$CORPUS/rows"
printf '%s' '[1e308,-0,0.1,2147483648,-2147483649,18446744073709551615,true,false,null,"\ud83d\ude00",{}]' > "$CORPUS/numbers"
printf '%s' '{"a":{"a":{"a":[[],[[]],{"":""}]}},"a":1}' > "$CORPUS/nesting"
cp fuzz/regressions/gamedata/* "$CORPUS/"
fuzz_run "$OUT" gamedata_fuzz "$CORPUS" 8192 game-data
