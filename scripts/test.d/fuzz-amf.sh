#!/usr/bin/env bash
# Builds the AMF decoder fuzz target and runs it for about 30 s. Only the AMF sources and the value helpers are
# compiled; the build lives in build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/fuzz.sh
OUT=build-fuzz
fuzz_build "$OUT" amf_fuzz fuzz/amf_fuzz.cpp src/platform/net/amf/AmfValue.cpp src/platform/net/amf/AmfCodec.cpp \
  src/platform/net/amf/Envelope.cpp src/platform/net/amf/ValueDecoder.cpp src/platform/value/Value.cpp
mkdir -p "$OUT/corpus-amf"
# A few seeds: an AMF3 object with a shared member, a list of records whose names come in another order or fewer,
# an AMF0 object and a small request envelope.
printf '\x00\x0a\x0b\x01\x03a\x0a\x01\x03b\x04\x01\x01\x03c\x0a\x02\x01' > "$OUT/corpus-amf/seed-amf3"
printf '\x00\x09\x07\x01\x0a\x0b\x01\x03a\x04\x01\x03b\x04\x02\x01\x0a\x01\x02\x04\x03\x00\x04\x04\x01\x0a\x01\x00\x04\x05\x01' \
  > "$OUT/corpus-amf/seed-records"
printf '\x01\x03\x00\x01a\x00\x3f\xf0\x00\x00\x00\x00\x00\x00\x00\x00\x09' > "$OUT/corpus-amf/seed-amf0"
printf '\x02\x00\x03\x00\x01\x00\x03rid\x00\x00\x00\x00\x04\x11\x06\x03x\x00\x01\x00\x03A.b\x00\x02/1\x00\x00\x00\x07\x0a\x00\x00\x00\x01\x11\x01' \
  > "$OUT/corpus-amf/seed-envelope"
# Inputs that once failed stay in the corpus, so every run checks them first.
cp fuzz/regressions/amf/* "$OUT/corpus-amf/"
fuzz_run "$OUT" amf_fuzz "$OUT/corpus-amf" 8192 amf
