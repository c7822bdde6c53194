#!/usr/bin/env bash
# Builds the movie loader fuzz target with clang's libFuzzer and address sanitizer, and runs it for about 30 s.
# Only the display tree, the movie sources and the log are compiled (the runtime's frame hook is stubbed); the build lives in build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/../.."
OUT=build-fuzz
SECONDS_TO_RUN=${DW_FUZZ_SECONDS:-30}
mkdir -p "$OUT/corpus-movie"
clang++-14 -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -Isrc \
  fuzz/movie_fuzz.cpp src/platform/display/*.cpp src/platform/movie/*.cpp src/platform/log/Log.cpp -lz -lpng -o "$OUT/movie_fuzz"
# Seeds: a clip with labels, actions, children and scenes, a shape and a text.
cat > "$OUT/corpus-movie/seed-clip" <<'JSON'
{"format":"dwmovie","version":1,"root":0,"sounds":["s"],"symbols":[
{"type":"clip","class":"A.B","scenes":[{"name":"a","frames":2},{"name":"b","frames":2}],"frames":[
{"label":"x","children":[{"symbol":1,"name":"n","x":1,"tint":"#ff0000","filters":[{"type":"glow"}]}],"actions":[{"op":"stop"}]},
{"sound":0,"children":[{"symbol":2,"depth":3,"matrix":[1,0,0,1,2,3]}]},
{"label":"y","repeat":2,"actions":[{"op":"gotoAndPlay","label":"x"},{"op":"dispatch","event":"e"}]}]},
{"type":"shape","draw":[["beginFill","#123456",0.5],["drawRect",0,0,10,10],["lineStyle",1,0],["curveTo",1,2,3,4]]},
{"type":"text","html":"<b>t</b>","format":{"size":12},"input":true,"restrict":"a-z"}]}
JSON
"$OUT/movie_fuzz" "$OUT/corpus-movie" -max_total_time="$SECONDS_TO_RUN" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
  -artifact_prefix="$OUT/"   -print_final_stats=1 2>"$OUT/movie_fuzz.log" || { tail -50 "$OUT/movie_fuzz.log"; exit 1; }
grep -E 'stat::number_of_executed_units|Done' "$OUT/movie_fuzz.log" | tail -2
echo "movie fuzz: no crash in ${SECONDS_TO_RUN} s"
