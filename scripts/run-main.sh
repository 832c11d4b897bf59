#!/usr/bin/env bash
# Installs what is missing, builds, and runs Tolvane's main job.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
echo "Built: $(ls build/converter 2>/dev/null | tr '\n' ' ')"
