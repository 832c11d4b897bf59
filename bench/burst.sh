#!/usr/bin/env bash
# Bursts of print jobs, in one run on the same files: Ghostscript alone (one
# job at a time, and N at a time for N cores), Tolvane unattended through its
# spool folder (tolvane-print, the assistant, the converters), and, as root
# with Debian's cups-pdf installed, cups-pdf in a private cupsd; for one job
# and for bursts of jobs of PAGES pages (50 unless set). Every PDF's page
# count is checked; "per job" is the burst's time divided by its jobs, and
# "lost" counts the jobs that got no PDF.
# Under the table, for the largest burst, the peaks of memory from the
# programs' trace (TOLVANE_TRACE): the print commands, the converters and
# the Ghostscript under them; the assistant's own peak (VmHWM) read after
# the burst; the most print commands alive at once (counted every 50 ms) and
# the longest one; and the most inotify instances this user held at once
# (each print command waiting in line takes one, up to the user's limit).
# BIG=1 adds one job of about 200 MB (one page and comment lines) handed to
# tolvane-print alone: the print command's peak memory and the time until
# its PDF lies on the desktop.
# Usage: [PAGES=n] [BIG=1] bench/burst.sh [SIZE...]   (default 1 20 100; after scripts/build.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1 20 100)
largest=$(printf '%s\n' "${sizes[@]}" | sort -n | tail -1)
pages=${PAGES:-50}
big=${BIG:-0}
cores=$(nproc)
testbed=build/tests/tolvane-testbed
[ -x build/converter/Tolvane ] && [ -x "$testbed" ] || { echo "build first: scripts/build.sh" >&2; exit 2; }

W=$(mktemp -d /tmp/tolvane-burst.XXXXXX)
chmod 755 "$W"
# The programs' trace: the test home's environment carries it to every
# Tolvane program started there (the print commands, the assistant, and the
# converters it starts).
trace="$W/trace"
: >"$trace"
# Tolvane in a test home, as the end-to-end tests make it: its environment
# and nothing of this shell's, Setup's questions answered Yes.
mapfile -t in_home < <(TOLVANE_TRACE="$trace" "$testbed" home-command "$W/tolvane")
in_home+=(TOLVANE_UNATTENDED=yes)
tolvane_home="$W/tolvane/home"
installed="$tolvane_home/.local/share/tolvane/programs/Tolvane"
sampler=""
stop_sampler() {
  [ -n "$sampler" ] || return 0
  kill "$sampler" 2>/dev/null || true
  wait "$sampler" 2>/dev/null || true
  sampler=""
}
stop_tolvane() {
  stop_sampler
  [ -x "$installed/uninstall" ] || return 0
  "${in_home[@]}" "$installed/uninstall" >/dev/null 2>&1 || true
}
trap 'stop_tolvane; rm -rf "$W"' EXIT
trap 'exit 130' INT TERM

mkfifo "$W/nap"
exec {napfd}<>"$W/nap"
nap() { read -r -t "$1" -u "$napfd" || true; }
now() { echo "$EPOCHREALTIME"; }
d() { awk "BEGIN {printf \"%.2f\", $2 - $1}"; }
median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
shopt -s nullglob
count() { local f=("$@"); echo "${#f[@]}"; }
# Things worth a word under the table (print commands that failed, waits
# given up).
note() { echo "$*" >>"$W/notes"; }

# The jobs: $pages pages of text each, every one with a title of its own.
for n in $(seq -f %03g 1 "$largest"); do
  "$testbed" postscript "Job $n" "$pages" 40 ": the quick brown fox" >"$W/job-$n.ps"
done
chmod 644 "$W"/job-*.ps
jobs_of() { seq -f "$W/job-%03g.ps" 1 "$1"; }

pdf_pages() { pdfinfo "$1" 2>/dev/null | awk '/^Pages:/ {print $2}'; }
# Every PDF in a folder has $pages pages, and there are as many as jobs:
# "ok", else what is wrong.
check() {
  local folder=$1 want=$2 bad=0 f
  local pdfs=("$folder"/*.pdf)
  for f in "${pdfs[@]}"; do [ "$(pdf_pages "$f")" = "$pages" ] || bad=$((bad + 1)); done
  if [ "${#pdfs[@]}" = "$want" ] && [ "$bad" = 0 ]; then echo ok; else echo "${#pdfs[@]}/$want PDFs, $bad bad"; fi
}
# The jobs of a burst that got no PDF.
lost() {
  local have; have=$(count "$1"/*.pdf)
  echo $(($2 > have ? $2 - have : 0))
}
# wait_until CONDITION...: looks every $step s (10 ms for one job; for a
# burst less often, so that the looking takes little of the machine), 900 s
# at most.
step=0.01
wait_until() {
  local end=$((SECONDS + 900))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || { echo "timed out waiting for: $*" >&2; return 1; }
    nap "$step"
  done
}
# wait_pdfs FOLDER WANT CONDITION...: until FOLDER holds WANT PDFs and
# CONDITION holds, looking every $step s. It gives up (and the jobs without
# a PDF count as lost) when no new PDF came for $stall s, or after 900 s.
stall=120
wait_pdfs() {
  local folder=$1 want=$2; shift 2
  local end=$((SECONDS + 900)) since=$SECONDS last=-1 n
  for (( ; ; )); do
    n=$(count "$folder"/*.pdf)
    if [ "$n" -ge "$want" ] && "$@"; then return 0; fi
    [ "$n" = "$last" ] || { last=$n since=$SECONDS; }
    if [ $((SECONDS - since)) -ge "$stall" ] || [ "$SECONDS" -ge "$end" ]; then
      note "gave up waiting: $n of $want PDFs in $folder after $((SECONDS - end + 900)) s"
      return 0
    fi
    nap "$step"
  done
}

gs_one() {
  gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -dConvertCMYKImagesToRGB=false -dAutoRotatePages=/PageByPage \
    -dPDFSETTINGS=/prepress -dCompatibilityLevel=1.3 -r600 -dGreyImageResolution=600 -dColorImageResolution=600 \
    -sOutputFile="$W/gs/$(basename "$1" .ps).pdf" -f "$1"
}
export -f gs_one
export W
gs_run() {  # size, parallel
  rm -rf "$W/gs" && mkdir "$W/gs"
  local t0; t0=$(now)
  jobs_of "$1" | xargs -P "$2" -I{} bash -c 'gs_one "$1"' _ {}
  echo "$(d "$t0" "$(now)") 0 $(check "$W/gs" "$1")"
}

# Tolvane in a home of its own, set up from the distribution folder with its
# assistant running, unattended.
cmake --install build --prefix "$W/dist" >/dev/null
dist="$W/dist/lib/tolvane"
(cd "$dist" && "${in_home[@]}" ./Setup setup >"$W/setup.log" 2>&1) || { cat "$W/setup.log" >&2; exit 1; }
desk="$tolvane_home/Desktop"
no_ps_on_desk() { [ "$(count "$desk"/*.ps)" = 0 ]; }
# The trace's lines from line $1 on.
trace_from() { tail -n +"$(($1 + 1))" "$trace"; }
# Every converter that started since trace line $1 has ended (and traced
# its peaks).
converters_ended() {
  trace_from "$1" | awk '$2 == "Tolvane" && $4 == "start" {s++} $2 == "Tolvane" && $4 == "end" {e++} END {exit !(s == e)}'
}
# The largest figure NAME=<kB> on the "end" lines of PROGRAM in the trace on
# standard input, in MB.
peak_mb() {  # program, name
  awk -v p="$1" -v k="$2=" '$2 == p && $4 == "end" {
      for (i = 5; i <= NF; i++) if (index($i, k) == 1) { v = substr($i, length(k) + 1) + 0; if (v > m) m = v }
    } END {printf "%.1f MB", m / 1024}'
}
# Counts the print commands alive every 50 ms, and every 0.25 s the inotify
# instances that this user's processes hold (a print command waiting in
# line watches the line's file with one; a user may hold
# fs.inotify.max_user_instances); the most of each at once go into $1.
count_printing() {
  local most=0 watches=0 i=0 n
  echo "0 0" >"$1"
  for (( ; ; i++)); do
    n=$(pgrep -c -f "$dist/tolvane-print" || true)
    if [ "$n" -gt "$most" ]; then most=$n; echo "$most $watches" >"$1"; fi
    if [ $((i % 5)) = 0 ]; then
      n=$({ find /proc/[0-9]*/fd -user "$(id -u)" -lname 'anon_inode:inotify' 2>/dev/null || true; } | wc -l)
      if [ "$n" -gt "$watches" ]; then watches=$n; echo "$most $watches" >"$1"; fi
    fi
    nap 0.05
  done
}
# The longest time from start to end of a print command in the trace on
# standard input, in seconds.
longest_print() {
  awk '$2 == "tolvane-print" && $4 == "start" {s[$3] = $1} $2 == "tolvane-print" && $4 == "end" && ($3 in s) {
      if ($1 - s[$3] > m) m = $1 - s[$3] } END {printf "%.2f s", m / 1e6}'
}
tolvane_run() {  # size
  rm -f "$desk"/*
  local from; from=$(wc -l <"$trace")
  count_printing "$W/printing.$1" &
  sampler=$!
  local t0 n printing=(); t0=$(now)
  for n in $(jobs_of "$1"); do
    "${in_home[@]}" "$dist/tolvane-print" "$n" 2>>"$W/print-said.$1" &
    printing+=($!)
  done
  wait_pdfs "$desk" "$1" no_ps_on_desk
  local t1 failed=0 pid; t1=$(now)
  for pid in "${printing[@]}"; do wait "$pid" || failed=$((failed + 1)); done
  stop_sampler
  [ "$failed" = 0 ] || note "burst of $1: $failed print commands failed"
  if [ -s "$W/print-said.$1" ]; then
    note "burst of $1: the print commands said (how often, what):"
    sort "$W/print-said.$1" | uniq -c | sort -rn | head -n 5 >>"$W/notes"
  fi
  wait_until converters_ended "$from" || note "burst of $1: not every converter traced its end"
  trace_from "$from" >"$W/trace.$1"
  echo "$(d "$t0" "$t1") $(lost "$desk" "$1") $(check "$desk" "$1")"
}
# The assistant's peak resident memory so far, in MB.
assistant_peak() {
  local pid; pid=$(pgrep -o -f "$installed/TolvaneA") || { echo "no assistant running"; return; }
  awk '/^VmHWM:/ {printf "%.1f MB", $2 / 1024}' "/proc/$pid/status"
}

# cups-pdf in a private cupsd, printed to by a throw-away user.
with_cups=no
if [ "$(id -u)" = 0 ] && [ -x /usr/lib/cups/backend/cups-pdf ]; then
  trap - EXIT
  source bench/private-cupsd.sh
  trap 'cleanup; stop_tolvane; rm -rf "$W"' EXIT
  with_cups=yes
fi
queue_empty() { [ -z "$(lpstat -o PDF)" ]; }
cups_run() {  # size
  rm -f "$home"/PDF/*
  local t0 n; t0=$(now)
  for n in $(jobs_of "$1"); do run_as lp -d PDF "$n" >/dev/null; done
  wait_pdfs "$home/PDF" "$1" queue_empty
  echo "$(d "$t0" "$(now)") $(lost "$home/PDF" "$1") $(check "$home/PDF" "$1")"
}

# One job of about 200 MB: one page, with comment lines of padding in it
# before its showpage, handed to tolvane-print alone.
big_job() {
  local page="$W/big-page.ps" file="$W/big.ps" lines=$((200 * 1024 * 1024 / 100))
  "$testbed" postscript "Big job" 1 40 ": the quick brown fox" >"$page"
  { head -n -2 "$page"; (yes "%$(printf '%098d' 0)" || true) | head -n "$lines"; tail -n 2 "$page"; } >"$file"
  chmod 644 "$file"
  rm -f "$desk"/*
  local from t0 t1 t2; from=$(wc -l <"$trace") t0=$(now)
  "${in_home[@]}" "$dist/tolvane-print" "$file"
  t1=$(now)
  wait_pdfs "$desk" 1 no_ps_on_desk
  t2=$(now)
  wait_until converters_ended "$from"
  local pdfs=("$desk"/*.pdf)
  printf '\n%s MB job, one page: print command %s s (peak %s), PDF on the desktop after %s s, %s\n' \
    "$(($(stat -c %s "$file") / 1024 / 1024))" "$(d "$t0" "$t1")" "$(trace_from "$from" | peak_mb tolvane-print rss)" \
    "$(d "$t0" "$t2")" "$([ ${#pdfs[@]} = 1 ] && echo "its PDF has $(pdf_pages "${pdfs[0]}") page(s)" || echo "${#pdfs[@]} PDFs")"
  rm -f "$file" "$desk"/*
}

printf 'jobs of %d page%s; %d cores; Ghostscript %s\n\n' "$pages" "$([ "$pages" = 1 ] || echo s)" "$cores" "$(gs --version)"
row='%-6s %-14s %-14s %-14s %-14s %10s %10s %10s %10s %6s %6s\n'
# shellcheck disable=SC2059
printf "$row" jobs "gs one by one" "gs $cores at once" Tolvane cups-pdf "T/gs-$cores" "T/cups-pdf" \
  "T per job" "cups p.j." "T lost" "c lost"
for size in "${sizes[@]}"; do
  runs=1 step=0.05
  [ "$size" = 1 ] && runs=3 step=0.01  # one job: the median of three
  for what in gs1 gsn tolvane cups; do : >"$W/$what.times"; done
  for _ in $(seq "$runs"); do
    gs_run "$size" 1 >>"$W/gs1.times"
    gs_run "$size" "$cores" >>"$W/gsn.times"
    tolvane_run "$size" >>"$W/tolvane.times"
    if [ "$size" = "$largest" ]; then assistant_peak >"$W/assistant.peak"; fi
    if [ "$with_cups" = yes ]; then cups_run "$size" >>"$W/cups.times"; fi
  done
  cell() { [ -s "$W/$1.times" ] || { echo -; return; }; echo "$(awk '{print $1}' "$W/$1.times" | median) s $(awk '{$1 = $2 = ""; print}' "$W/$1.times" | sort -u | tr -d '\n' | sed 's/^ *//')"; }
  secs() { awk '{print $1}' "$W/$1.times" | median; }
  ratio() { [ -s "$W/$2.times" ] || { echo -; return; }; awk "BEGIN {printf \"%.2f\", $(secs "$1") / $(secs "$2")}"; }
  per_job() { [ -s "$W/$1.times" ] || { echo -; return; }; awk "BEGIN {printf \"%.0f ms\", 1000 * $(secs "$1") / $size}"; }
  most_lost() { [ -s "$W/$1.times" ] || { echo -; return; }; awk '$2 > m {m = $2} END {print m + 0}' "$W/$1.times"; }
  # shellcheck disable=SC2059
  printf "$row" "$size" "$(cell gs1)" "$(cell gsn)" "$(cell tolvane)" "$(cell cups)" \
    "$(ratio tolvane gsn)" "$(ratio tolvane cups)" "$(per_job tolvane)" "$(per_job cups)" \
    "$(most_lost tolvane)" "$(most_lost cups)"
done

m="$W/trace.$largest"
printf '\nmemory, burst of %s (peak resident): print command %s, converter %s, its Ghostscript %s, assistant %s\n' \
  "$largest" "$(peak_mb tolvane-print rss <"$m")" "$(peak_mb Tolvane rss <"$m")" "$(peak_mb Tolvane children <"$m")" \
  "$(cat "$W/assistant.peak")"
read -r printing watches <"$W/printing.$largest"
printf 'print commands alive at once, at most: %s; the longest ran %s\n' "$printing" "$(longest_print <"$m")"
printf 'inotify instances of this user at once, at most: %s (fs.inotify.max_user_instances: %s)\n' \
  "$watches" "$(cat /proc/sys/fs/inotify/max_user_instances)"
if [ "$big" = 1 ]; then step=0.01 big_job; fi
if [ -s "$W/notes" ]; then echo; cat "$W/notes"; fi
