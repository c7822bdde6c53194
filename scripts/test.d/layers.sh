#!/usr/bin/env bash
# Includes of the game point down its tiers only, and one feature includes another only where the allow-list says
# so (docs/layout.md). The check must also fail where it should: a copy of the sources with one include planted from
# a feature into another (the crew hall reading the clan hall) is refused.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/check-layers.sh

planted=$(mktemp -d -t dw-layers.XXXXXX)
trap 'rm -rf "$planted"' EXIT
cp -r src "$planted/src"
echo '#include "clan/ClanHall.h"' >>"$planted/src/crew/CrewHall.cpp"
if out=$(bash scripts/check-layers.sh "$planted/src" 2>&1); then
  echo "layers: the check let a planted include from crew/ into clan/ through"
  exit 1
fi
grep -q 'crew/CrewHall.cpp:.*clan/ClanHall.h, a file of another feature (crew -> clan)' <<<"$out" || {
  echo "layers: the planted include failed the check, but not as a feature's include: $out"
  exit 1
}
echo "layers: a planted include from crew/ into clan/ fails the check"
