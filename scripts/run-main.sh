#!/usr/bin/env bash
# Installs what is missing, builds, and runs Tolvane's main job on the
# embedded default, in a home of its own under build/main-job: the build is
# installed into build/dist, the programs are placed from there in the
# installation folder, the printer "Tolvane" is added on the spool file's
# port, the assistant TolvaneA runs unattended, the sample letter is printed
# through the print command, and the PDF appears on that home's desktop.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
rm -rf build/dist
cmake --install build --prefix build/dist >/dev/null
dist="$PWD/build/dist/lib/tolvane"
job="$PWD/build/main-job"
rm -rf "$job"
mkdir -p "$job/home/Desktop"
mkdir -m 700 "$job/run"
export HOME="$job/home" XDG_CONFIG_HOME="$job/home/.config" XDG_DATA_HOME="$job/home/.local/share"
export TOLVANE_UNATTENDED=1 XDG_RUNTIME_DIR="$job/run"
unset TolvaneWorkingDir TolvaneOutputDir TOLVANE_REGISTRY

install_dir="$XDG_DATA_HOME/tolvane/programs/Tolvane"
mkdir -p "$install_dir"
cp -r "$dist/Tolvane" "$dist/TolvaneA" "$dist/site" "$install_dir/"
scripts/add-printer.sh "$dist/tolvane-registry" "$install_dir/tolvane.ps"

"$install_dir/TolvaneA" 2>"$job/assistant.log" &
assistant=$!
"$dist/tolvane-print" samples/Brief.ps
echo "Printed samples/Brief.ps to the spool folder $install_dir"
pdf="$HOME/Desktop/Brief.pdf"
for _ in $(seq 1 60); do
  [ -f "$pdf" ] && [ ! -f "$HOME/Desktop/Brief.ps" ] && break
  sleep 0.5
done
# The stop sentinel ends the assistant.
"$dist/tolvane-print" --stop
wait "$assistant" || true
if [ -f "$pdf" ]; then
  echo "The PDF landed at: $pdf ($(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}') pages)"
else
  echo "No PDF appeared; the assistant said:" >&2
  cat "$job/assistant.log" >&2
  exit 1
fi
