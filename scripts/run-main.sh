#!/usr/bin/env bash
# Installs what is missing, builds, and runs Tolvane's main job on the
# embedded default: the sample letter is converted to PDF by the converter,
# unattended, in a folder of its own under build/main-job.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
job="$PWD/build/main-job"
rm -rf "$job"
mkdir -p "$job/Desktop"
cp samples/Brief.ps "$job/Desktop/Brief.ps"
export HOME="$job/home" XDG_CONFIG_HOME="$job/home/.config" XDG_DATA_HOME="$job/home/.local/share"
mkdir -m 700 "$job/run"
export TOLVANE_UNATTENDED=1 XDG_RUNTIME_DIR="$job/run"
build/converter/Tolvane "$job/Desktop/Brief.ps" /a
pdf="$job/Desktop/Brief.pdf"
echo "The PDF is at: $pdf ($(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}') pages)"
