#!/usr/bin/env bash
# Includes of the game point down its tiers only, and one feature includes another only where the allow-list says
# so (docs/layout.md). The check fails where it should as well: it plants includes in a copy of the sources (the crew
# hall reading the clan hall in angle brackets among them) and fails unless each is refused.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/check-layers.sh
