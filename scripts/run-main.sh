#!/usr/bin/env bash
# Installs what the programs need (not what the tests need), builds the
# programs (not the tests), and runs Tolvane's main job on the embedded
# default, in a home of its own under build/main-job: the build is
# installed into the distribution folder build/dist/lib/tolvane, Setup
# installs Tolvane from there (programs, registry entries, autostart, the
# printer "Tolvane" on its port) and starts the assistant, the sample letter
# is printed to that printer, the PDF appears on that home's desktop, and the
# removal takes Tolvane away again. Everything runs unattended; the removal's
# question is answered Yes.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
scripts/build.sh programs
rm -rf build/dist
cmake --install build --prefix build/dist >/dev/null
dist="$PWD/build/dist/lib/tolvane"
job="$PWD/build/main-job"
rm -rf "$job"
mkdir -p "$job/home/Desktop"
mkdir -m 700 "$job/run"
export HOME="$job/home" XDG_CONFIG_HOME="$job/home/.config" XDG_DATA_HOME="$job/home/.local/share"
export TOLVANE_UNATTENDED=yes XDG_RUNTIME_DIR="$job/run"
unset TolvaneWorkingDir TolvaneOutputDir TOLVANE_REGISTRY programfiles

echo "== Setup setup (from $dist)"
(cd "$dist" && ./Setup setup) 2>"$job/setup.log" || { cat "$job/setup.log" >&2; exit 1; }
install_dir="$XDG_DATA_HOME/tolvane/programs/Tolvane"
echo "Installed into $install_dir: $(ls "$install_dir" | tr '\n' ' ')"

echo "== Printing samples/Brief.ps to the printer \"Tolvane\""
"$dist/tolvane-print" samples/Brief.ps
pdf="$HOME/Desktop/Brief.pdf"
for _ in $(seq 1 120); do
  [ -f "$pdf" ] && [ ! -f "$HOME/Desktop/Brief.ps" ] && break
  sleep 0.5
done

echo "== Removing Tolvane ($install_dir/uninstall)"
"$install_dir/uninstall" 2>"$job/uninstall.log" || { cat "$job/uninstall.log" >&2; exit 1; }
echo "Left in $install_dir: $(ls "$install_dir" | tr '\n' ' ')"
if [ -f "$pdf" ]; then
  echo "The PDF landed at: $pdf ($(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}') pages)"
else
  echo "No PDF appeared; Setup said:" >&2
  cat "$job/setup.log" >&2
  exit 1
fi
