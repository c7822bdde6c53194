#!/usr/bin/env bash
# Includes of the game point down its tiers only (docs/layout.md).
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/check-layers.sh
