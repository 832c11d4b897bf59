#!/usr/bin/env bash
# The CUPS printer, Tolvane against cups-pdf side by side: one private cupsd
# with two queues, "Tolvane" (our backend, Tolvane's PPD) and "PDF" (Debian's
# cups-pdf), printed to with `lp` by a throw-away user who has Tolvane set up
# and its assistant running.
#
# Measured: for four kinds of job (1 and 10 pages of PostScript text, and the
# same made into PDF with Ghostscript beforehand), RUNS rounds of one job on
# each queue, which queue goes first alternating round by round; each job is
# timed from just before `lp` until its PDF is finished (Tolvane: a PDF on
# the user's desktop and no job left there as .ps; cups-pdf: the PDF in ~/PDF
# and its queue empty), then its pages are counted with pdfinfo. The table
# gives the medians and Tolvane/cups-pdf (the goal: at or below 1.00).
# The queue "Tolvane" hands a PDF to the backend as it is; cups-pdf has CUPS
# make PostScript of it first. One untimed job on each queue warms up.
#
# Then the backend's memory on a big job: one page of PostScript padded with
# comment lines to BIG_MB (default 200) MB, printed to "Tolvane"; while it
# runs, VmHWM of every process of the backend (the cupsd child and the
# worker it forks) is read from /proc every 20 ms.
#
# Usage: bench/cups.sh [RUNS]   (as root, after scripts/build.sh; RUNS may
# also come from the environment; default 7; BIG_MB=0 leaves the big job out)
# Writes only into its temp folder and the user's home; cupsd is stopped and
# the user removed whatever happened.
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
runs=${1:-${RUNS:-7}}
big_mb=${BIG_MB:-200}
[ "$(id -u)" = 0 ] || { echo "bench/cups.sh runs as root (the backend drops to the job's user)" >&2; exit 2; }
[ -x build/cups/tolvane ] && [ -x build/tests/tolvane-testbed ] || { echo "build first: scripts/build.sh" >&2; exit 2; }
[ "$runs" -ge 5 ] || echo "note: $runs rounds; medians want at least 5" >&2
if [ ! -x /usr/lib/cups/backend/cups-pdf ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends printer-driver-cups-pdf >/dev/null
fi

tolvane_queue=yes
source bench/private-cupsd.sh

# The programs' trace: the converter's end tells when it is gone, and its
# memory on the big job.
trace="$R/trace"
: >"$trace"
chown "$user" "$trace"
export TOLVANE_TRACE="$trace"

# Tolvane for that user, from a distribution folder, its assistant running.
cmake --install build --prefix "$R/dist" >/dev/null
chmod -R a+rX "$R/dist"
"$testbed" user-setup "$user" "$R/dist/lib/tolvane" >"$R/setup.log" 2>&1 </dev/null ||
  { cat "$R/setup.log" >&2; exit 1; }

shopt -s nullglob
count() { local f=("$@"); echo "${#f[@]}"; }
has() { [ "$(count "$@")" -gt 0 ]; }
median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
d() { awk "BEGIN {printf \"%.3f\", $2 - $1}"; }
pages_of() { pdfinfo "$1" 2>/dev/null | awk '/^Pages:/ {n = $2} END {print n ? n : "?"}'; }

# The documents, in a folder the user can read: PostScript from the testbed,
# and PDF made of it by Ghostscript.
docs="$R/docs"
mkdir -p "$docs"
make_documents() {
  local pages
  for pages in 1 10; do
    "$testbed" postscript "Bench $pages" "$pages" 40 >"$docs/ps-$pages.ps"
    gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -sOutputFile="$docs/pdf-$pages.pdf" "$docs/ps-$pages.ps"
  done
  chmod -R a+rX "$docs"
}
kinds=(ps-1 ps-10 pdf-1 pdf-10)
file_of() { local f=("$docs/$1".*); echo "${f[0]}"; }
pages_in() { echo "${1#*-}"; }
label_of() {
  case $1 in
    ps-1) echo "PostScript, 1 page" ;; ps-10) echo "PostScript, 10 pages" ;;
    pdf-1) echo "PDF, 1 page" ;; pdf-10) echo "PDF, 10 pages" ;;
  esac
}

# Finished: Tolvane's PDF on the desktop, no job left there, the converter
# gone (its "end" in the trace); cups-pdf's PDF there, its spool file gone
# and the queue empty (lpstat is asked only then, not every 5 ms).
converters_ended() { grep -c ' Tolvane [0-9]* end' "$trace" || true; }
tolvane_done() { has "$home"/Desktop/*.pdf && ! has "$home"/Desktop/*.ps; }
pdf_done() { has "$home"/PDF/*.pdf && ! has "$R"/cups-pdf/spool/* && [ -z "$(lpstat -o PDF)" ]; }
ended_since() { [ "$(converters_ended)" -gt "$1" ]; }

# One job: prints "seconds pages" (pages counted in the finished PDF); the
# desktop or ~/PDF is emptied after, and the next job starts on a quiet
# machine: the converter ended, the queues empty.
job_on() {  # queue, kind
  local queue=$1 file t0 t1 out before
  file=$(file_of "$2")
  before=$(converters_ended)
  t0=$(now)
  run_as lp -d "$queue" "$file" >/dev/null
  if [ "$queue" = Tolvane ]; then
    until_true tolvane_done; t1=$(now)
    out=("$home"/Desktop/*.pdf)
    until_true ended_since "$before"
  else
    until_true pdf_done; t1=$(now)
    out=("$home"/PDF/*.pdf)
  fi
  echo "$(d "$t0" "$t1") $(pages_of "${out[0]}")"
  rm -f "$home"/Desktop/*.pdf "$home"/PDF/*
  until_true sh -c '[ -z "$(lpstat -o)" ]'
  nap 0.2
}

# RUNS rounds of one kind; the lines "tolvane-s tolvane-pages pdf-s pdf-pages first".
rounds() {  # kind
  local i
  for i in $(seq 1 "$runs"); do
    local t p
    if [ $((i % 2)) = 1 ]; then
      t=$(job_on Tolvane "$1"); p=$(job_on PDF "$1"); echo "$t $p Tolvane"
    else
      p=$(job_on PDF "$1"); t=$(job_on Tolvane "$1"); echo "$t $p cups-pdf"
    fi
  done
}

# The big job: a page whose body is padded with BIG_MB MB (of 2^20 bytes) of
# comment lines.
make_big() {
  local ps="$docs/big.ps" line='% padding: a comment line that Ghostscript reads over, as many as make the size'
  "$testbed" postscript "Big" 1 40 >"$R/big-page.ps"
  { sed -n '1,/^%%Page: 1 1/p' "$R/big-page.ps"
    (yes "$line" || true) | head -n $((big_mb * 1024 * 1024 / (${#line} + 1)))
    sed '1,/^%%Page: 1 1/d' "$R/big-page.ps"
  } >"$ps"
  chmod 644 "$ps"
  echo "$ps"
}
# The largest VmHWM (kB) of the backend's processes seen now, and how many.
backend_exe="$R/bin/backend/tolvane"
peak_kb=0
seen_pids=" "
sample_backend() {
  local p k v _
  for p in /proc/[0-9]*; do
    [[ $p/exe -ef $backend_exe ]] 2>/dev/null || continue
    [[ $seen_pids == *" ${p#/proc/} "* ]] || seen_pids+="${p#/proc/} "
    while read -r k v _; do
      [ "$k" = VmHWM: ] && [ "$v" -gt "$peak_kb" ] && peak_kb=$v
    done 2>/dev/null <"$p/status" || true
  done
}
big_job() {
  local ps t0 t1 out before
  ps=$(make_big)
  before=$(converters_ended)
  t0=$(now)
  run_as lp -d Tolvane "$ps" >"$R/big-lp.out" 2>&1 || { echo "lp refused the big job: $(cat "$R/big-lp.out")"; return; }
  local end=$((SECONDS + 900))
  until tolvane_done && [ -z "$(lpstat -o Tolvane)" ]; do
    [ "$SECONDS" -lt "$end" ] || { echo "timed out; backend's VmHWM so far $((peak_kb / 1024)) MB"; return; }
    sample_backend
    nap 0.02
  done
  t1=$(now)
  out=("$home"/Desktop/*.pdf)
  until_true ended_since "$before"
  local size converter
  size=$(stat -c %s "$ps")
  converter=$(grep ' Tolvane [0-9]* end ' "$trace" | tail -1 | sed 's/.* end //')
  printf 'big job: %s MB of PostScript (1 page) to "Tolvane": PDF after %.1f s, %s page(s) (%s)\n' \
    "$((size / 1048576))" "$(d "$t0" "$t1")" "$(pages_of "${out[0]}")" "$(basename "${out[0]}")"
  printf '  backend: largest VmHWM %s MB, over its %d process(es) seen (every 20 ms)\n' \
    "$(awk "BEGIN {printf \"%.1f\", $peak_kb / 1024}")" "$(wc -w <<<"$seen_pids")"
  printf '  converter at its end: %s (kB; children = Ghostscript)\n' "${converter:-not traced}"
  rm -f "$home"/Desktop/*.pdf "$ps"
}

make_documents
load_before=$(cat /proc/loadavg)
job_on Tolvane ps-1 >/dev/null  # warm-up, untimed
job_on PDF ps-1 >/dev/null
for kind in "${kinds[@]}"; do rounds "$kind" >"$R/$kind.times"; done
load_after=$(cat /proc/loadavg)

# The table: medians, ratio, and whether the goal is met.
secs() { awk "{print \$$2}" "$R/$1.times" | median; }
printf '\n%d rounds of each kind (medians), one job on each queue a round, alternating which goes first\n' "$runs"
printf '%-22s %16s %17s %17s %5s\n' kind "Tolvane median s" "cups-pdf median s" "Tolvane/cups-pdf" "met?"
for kind in "${kinds[@]}"; do
  t=$(secs "$kind" 1); p=$(secs "$kind" 3)
  ratio=$(awk "BEGIN {printf \"%.2f\", $t / $p}")
  met=$(awk "BEGIN {print ($ratio <= 1.00) ? \"yes\" : \"no\"}")
  printf '%-22s %16.3f %17.3f %17s %5s\n' "$(label_of "$kind")" "$t" "$p" "$ratio" "$met"
done
bad=$(for kind in "${kinds[@]}"; do
  awk -v want="$(pages_in "$kind")" -v k="$kind" '$2 != want {print k " Tolvane: " $2} $4 != want {print k " cups-pdf: " $4}' \
    "$R/$kind.times"
done)
if [ -z "$bad" ]; then echo "every PDF had its pages"; else printf 'PDFs with the wrong page count:\n%s\n' "$bad"; fi
printf '\nload before: %s\nload after:  %s\n' "$load_before" "$load_after"
printf 'nproc %s; Ghostscript %s; CUPS %s; cups-pdf %s\n' "$(nproc)" "$(gs --version)" \
  "$(dpkg-query -W -f='${Version}' cups-daemon)" "$(dpkg-query -W -f='${Version}' printer-driver-cups-pdf)"

if [ "$big_mb" -gt 0 ]; then echo; big_job; fi

printf '\nsingle runs (seconds; pages): Tolvane, cups-pdf, which went first\n'
for kind in "${kinds[@]}"; do
  printf '%s:\n' "$(label_of "$kind")"
  awk '{printf "  %s (%s)  %s (%s)  %s first\n", $1, $2, $3, $4, $5}' "$R/$kind.times"
done
