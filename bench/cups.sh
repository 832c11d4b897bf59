#!/usr/bin/env bash
# The CUPS printer: `lp` to a finished PDF, Tolvane against cups-pdf, in one
# private cupsd with both queues, printed by a throw-away user who has
# Tolvane set up and its assistant running. For each: one job (median of
# several), split into CUPS's part (lp until the backend holds the whole
# job), the assistant's poll (Tolvane) and the rest; then a burst of jobs
# (throughput, and how many PDFs arrived).
# Usage: bench/cups.sh [runs] [burst]   (as root, after scripts/build.sh)
# Writes only into its temp folder and the user's home; cupsd is stopped and
# the user removed whatever happened.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
burst=${2:-50}
[ "$(id -u)" = 0 ] || { echo "bench/cups.sh runs as root (the backend drops to the job's user)" >&2; exit 2; }
[ -x build/cups/tolvane ] && [ -x build/tests/tolvane-testbed ] || { echo "build first: scripts/build.sh" >&2; exit 2; }
if [ ! -x /usr/lib/cups/backend/cups-pdf ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends printer-driver-cups-pdf >/dev/null
fi

tolvane_queue=yes
source bench/private-cupsd.sh

# Tolvane for that user, from a distribution folder, its assistant running.
cmake --install build --prefix "$R/dist" >/dev/null
chmod -R a+rX "$R/dist"
"$testbed" user-setup "$user" "$R/dist/lib/tolvane" >"$R/setup.log" 2>&1 </dev/null

# The job: 10 pages of text in PostScript with a title of its own.
document() { "$testbed" postscript "$1" 10 40; }
document Bench | run_as sh -c 'cat >"$HOME/bench.ps"'
for n in $(seq -w 1 "$burst"); do document "Burst $n" | run_as sh -c "cat >\"\$HOME/burst-$n.ps\""; done
t=$(now)
gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -sOutputFile="$R/gs.pdf" "$home/bench.ps"
gs_alone=$(awk "BEGIN {print $(now) - $t}")

shopt -s nullglob
# The port's spool file, whatever case Setup gave its name.
spool_files() { count "$home"/.local/share/tolvane/programs/Tolvane/[tT][oO][lL][vV][aA][nN][eE].ps; }
count() { local f=("$@"); echo "${#f[@]}"; }
has() { [ "$(count "$@")" -gt 0 ]; }
tolvane_done() { has "$home"/Desktop/*.pdf && ! has "$home"/Desktop/*.ps; }
tolvane_took() { [ "$(spool_files)" = 0 ] || has "$home"/Desktop/*.ps "$home"/Desktop/*.pdf; }
tolvane_handed() { [ "$(spool_files)" != 0 ] || has "$home"/Desktop/*.ps "$home"/Desktop/*.pdf; }
pdf_handed() { has "$R"/cups-pdf/spool/* || has "$home"/PDF/*.pdf; }
pdf_done() { has "$home"/PDF/*.pdf && ! has "$R"/cups-pdf/spool/* && [ -z "$(lpstat -o PDF)" ]; }
median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
d() { awk "BEGIN {printf \"%.3f\", $2 - $1}"; }

: >"$R/tolvane.times"; : >"$R/pdf.times"
for i in $(seq 1 "$runs"); do
  nap "0.$((RANDOM % 10))"  # print at different points of the poll cycle
  t0=$(now); run_as lp -d Tolvane "$home/bench.ps" >/dev/null
  until_true tolvane_handed; t1=$(now)
  until_true tolvane_took; t2=$(now)
  until_true tolvane_done; t3=$(now)
  echo "$(d "$t0" "$t1") $(d "$t1" "$t2") $(d "$t2" "$t3") $(d "$t0" "$t3")" >>"$R/tolvane.times"
  rm -f "$home"/Desktop/*.pdf

  t0=$(now); run_as lp -d PDF "$home/bench.ps" >/dev/null
  until_true pdf_handed; t1=$(now)
  until_true pdf_done; t3=$(now)
  echo "$(d "$t0" "$t1") 0 $(d "$t1" "$t3") $(d "$t0" "$t3")" >>"$R/pdf.times"
  rm -f "$home"/PDF/*
done
col() { awk "{print \$$2}" "$1" | median; }

# The burst: every job submitted at once (one lp each, in a row), timed until
# the last PDF is finished; lost jobs show as fewer PDFs.
limit=900
all_out() { [ "$(count "$outdir"/*.pdf)" -ge "$burst" ] || [ -z "$(lpstat -o "$queue")" ]; }
burst_run() {  # queue, output folder, finished-test
  local t0 t1 ok=yes queue=$1 outdir=$2
  t0=$(now)
  for n in $(seq -w 1 "$burst"); do run_as lp -d "$1" "$home/burst-$n.ps" >/dev/null; done
  step=0.05 until_true all_out || ok=no
  until_true "$3" || ok=no
  t1=$(now)
  nap 1
  echo "$(d "$t0" "$t1") $(count "$2"/*.pdf) $ok"
}
read -r tb_s tb_n tb_ok < <(burst_run Tolvane "$home/Desktop" tolvane_done)
held=$(cat "$R"/log/error_log* | grep -c 'Backend returned status 6' || true)
read -r pb_s pb_n pb_ok < <(burst_run PDF "$home/PDF" pdf_done)

printf '\njobs: 10 pages of PostScript; %d runs each (median); Ghostscript alone %.3f s\n' "$runs" "$gs_alone"
printf '%-34s %10s %10s\n' "" Tolvane cups-pdf
printf '%-34s %10s %10s\n' "lp to finished PDF, s" "$(col "$R/tolvane.times" 4)" "$(col "$R/pdf.times" 4)"
printf '%-34s %10s %10s\n' "  CUPS: lp until the backend has it" "$(col "$R/tolvane.times" 1)" "$(col "$R/pdf.times" 1)"
printf '%-34s %10s %10s\n' "  assistant's poll (0 to 3 s)" "$(col "$R/tolvane.times" 2)" -
printf '%-34s %10s %10s\n' "  the rest: conversion" "$(col "$R/tolvane.times" 3)" "$(col "$R/pdf.times" 3)"
printf '%-34s %10s %10s\n' "    of that, converter's waits" 3.5 -
printf '%-34s %10s %10s\n' "burst of $burst: seconds" "$tb_s" "$pb_s"
printf '%-34s %10.2f %10.2f\n' "  throughput, jobs/s" "$(awk "BEGIN {print $burst / $tb_s}")" \
  "$(awk "BEGIN {print $burst / $pb_s}")"
printf '%-34s %10s %10s\n' "  PDFs arrived (finished in time)" "$tb_n ($tb_ok)" "$pb_n ($pb_ok)"
printf '%-34s %10s %10s\n' "  backend said retry (job held)" "$held" -
printf '\nsingle runs (CUPS, poll, rest, total):\n'; paste "$R/tolvane.times" "$R/pdf.times"
