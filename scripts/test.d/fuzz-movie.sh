#!/usr/bin/env bash
# Builds the movie loader fuzz target and runs it for about 30 s. Only the display tree, the movie sources and the
# log are compiled (the runtime's frame hook is stubbed); the build lives in build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/fuzz.sh
OUT=build-fuzz
fuzz_build "$OUT" movie_fuzz fuzz/movie_fuzz.cpp src/platform/display/*.cpp src/platform/movie/*.cpp \
  src/platform/log/Log.cpp -lz -lpng
mkdir -p "$OUT/corpus-movie"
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
# Inputs that once failed, or nest deeper than any reader allows, stay in the corpus.
cp fuzz/regressions/movie/* "$OUT/corpus-movie"/
fuzz_run "$OUT" movie_fuzz "$OUT/corpus-movie" 16384 movie
