#!/usr/bin/env bash
# The assistant: the time from handing a job to the print command to its PDF
# on the desktop, against Ghostscript alone on the same file, in one run; and
# the assistant's memory (RSS) and CPU time while it waits for jobs (it
# sleeps on the spool folder; its heartbeat looks every 3 s). Where each
# job's time goes, stage by stage: bench/stages.sh.
# Usage: bench/assistant.sh [jobs] [idle-seconds]   (after scripts/build.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-3}
idle=${2:-60}
testbed=build/tests/tolvane-testbed
[ -x "$testbed" ] || { echo "build first: scripts/build.sh" >&2; exit 2; }
work=$(mktemp -d)
trap 'kill "$assistant" 2>/dev/null || true; rm -rf "$work"' EXIT
# A test home, as the end-to-end tests make it: its environment and nothing
# of this shell's; the printer "Tolvane" in its store.
mapfile -t in_home < <("$testbed" home-command "$work")
home="$work/home"
install_dir="$home/.local/share/tolvane/programs/Tolvane"
mkdir -p "$install_dir"
cp build/converter/Tolvane build/assistant/TolvaneA build/platform/tolvane-pdf "$install_dir/"
"$testbed" add-printer "$work" "$install_dir/tolvane.ps"
"$testbed" postscript Bench.doc 10 40 >"$work/bench.ps"
now() { date +%s.%N; }

"${in_home[@]}" "$install_dir/TolvaneA" >/dev/null 2>&1 &
assistant=$!
sleep 1
total=0; gs_total=0
for i in $(seq 1 "$jobs"); do
  t0=$(now)
  gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE#pdfwrite -dPDFSETTINGS=/prepress -dCompatibilityLevel#1.3 -r600 \
     -sOutputFile#"$work/gs.pdf" -f "$work/bench.ps"
  t1=$(now)
  "${in_home[@]}" build/print/tolvane-print "$work/bench.ps"
  until [ -f "$home/Desktop/Bench.pdf" ] && [ ! -f "$home/Desktop/Bench.ps" ]; do sleep 0.02; done
  t2=$(now)
  rm -f "$home/Desktop/Bench.pdf"
  gs_total=$(awk "BEGIN {print $gs_total + $t1 - $t0}")
  total=$(awk "BEGIN {print $total + $t2 - $t1}")
  sleep 0.$((RANDOM % 10))  # print at different points of the heartbeat
done
printf 'jobs: %d of 10 pages\n' "$jobs"
printf 'Ghostscript alone:                 %6.3f s\n' "$(awk "BEGIN {print $gs_total / $jobs}")"
printf 'print command to PDF on desktop:   %6.3f s\n' "$(awk "BEGIN {print $total / $jobs}")"

pid=$assistant
sleep 2
read -r u0 s0 < <(awk '{print $14, $15}' "/proc/$pid/stat")
sleep "$idle"
read -r u1 s1 < <(awk '{print $14, $15}' "/proc/$pid/stat")
ticks=$(getconf CLK_TCK)
rss=$(awk '/^VmRSS/ {print $2, $3}' "/proc/$pid/status")
hwm=$(awk '/^VmHWM/ {print $2, $3}' "/proc/$pid/status")
printf 'waiting for jobs for %d s: CPU %.2f s, RSS %s (peak %s)\n' "$idle" \
  "$(awk "BEGIN {print ($u1 + $s1 - $u0 - $s0) / $ticks}")" "$rss" "$hwm"
