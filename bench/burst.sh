#!/usr/bin/env bash
# Bursts of print jobs, in one run on the same files: Ghostscript alone (one
# job at a time, and N at a time for N cores), Tolvane unattended through its
# spool folder (tolvane-print, the assistant, the converters), and, as root
# with Debian's cups-pdf installed, cups-pdf in a private cupsd; for one job
# and for bursts of jobs of 50 pages. Every PDF's page count is checked.
# Usage: bench/burst.sh [SIZE...]   (default 1 20 100; after scripts/build.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1 20 100)
largest=$(printf '%s\n' "${sizes[@]}" | sort -n | tail -1)
cores=$(nproc)
testbed=build/tests/tolvane-testbed
[ -x build/converter/Tolvane ] && [ -x "$testbed" ] || { echo "build first: scripts/build.sh" >&2; exit 2; }

W=$(mktemp -d /tmp/tolvane-burst.XXXXXX)
chmod 755 "$W"
# Tolvane in a test home, as the end-to-end tests make it: its environment
# and nothing of this shell's, Setup's questions answered Yes.
mapfile -t in_home < <("$testbed" home-command "$W/tolvane")
in_home+=(TOLVANE_UNATTENDED=yes)
tolvane_home="$W/tolvane/home"
stop_tolvane() {
  [ -x "$tolvane_home/.local/share/tolvane/programs/Tolvane/uninstall" ] || return 0
  "${in_home[@]}" "$tolvane_home/.local/share/tolvane/programs/Tolvane/uninstall" >/dev/null 2>&1 || true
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

# The jobs: 50 pages of text each, every one with a title of its own.
for n in $(seq -f %03g 1 "$largest"); do
  "$testbed" postscript "Job $n" 50 40 ": the quick brown fox" >"$W/job-$n.ps"
done
chmod 644 "$W"/job-*.ps
jobs_of() { seq -f "$W/job-%03g.ps" 1 "$1"; }

# Every PDF in a folder has 50 pages, and there are as many as jobs: "ok",
# else what is wrong.
check() {
  local folder=$1 want=$2 bad=0 f
  local pdfs=("$folder"/*.pdf)
  for f in "${pdfs[@]}"; do [ "$(pdfinfo "$f" 2>/dev/null | awk '/^Pages:/ {print $2}')" = 50 ] || bad=$((bad + 1)); done
  if [ "${#pdfs[@]}" = "$want" ] && [ "$bad" = 0 ]; then echo ok; else echo "${#pdfs[@]}/$want PDFs, $bad bad"; fi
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
  echo "$(d "$t0" "$(now)") $(check "$W/gs" "$1")"
}

# Tolvane in a home of its own, set up from the distribution folder with its
# assistant running, unattended.
cmake --install build --prefix "$W/dist" >/dev/null
dist="$W/dist/lib/tolvane"
(cd "$dist" && "${in_home[@]}" ./Setup setup >"$W/setup.log" 2>&1) || { cat "$W/setup.log" >&2; exit 1; }
desk="$tolvane_home/Desktop"
tolvane_done() { [ "$(count "$desk"/*.pdf)" -ge "$1" ] && [ "$(count "$desk"/*.ps)" = 0 ]; }
tolvane_run() {  # size
  rm -f "$desk"/*
  local t0 n printing=(); t0=$(now)
  for n in $(jobs_of "$1"); do
    "${in_home[@]}" "$dist/tolvane-print" "$n" &
    printing+=($!)
  done
  wait_until tolvane_done "$1"
  local t1; t1=$(now)
  wait "${printing[@]}"
  echo "$(d "$t0" "$t1") $(check "$desk" "$1")"
}

# cups-pdf in a private cupsd, printed to by a throw-away user.
with_cups=no
if [ "$(id -u)" = 0 ] && [ -x /usr/lib/cups/backend/cups-pdf ]; then
  trap - EXIT
  source bench/private-cupsd.sh
  trap 'cleanup; stop_tolvane; rm -rf "$W"' EXIT
  with_cups=yes
fi
pdf_done() { [ "$(count "$home"/PDF/*.pdf)" -ge "$1" ] && [ -z "$(lpstat -o PDF)" ]; }
cups_run() {  # size
  rm -f "$home"/PDF/*
  local t0 n; t0=$(now)
  for n in $(jobs_of "$1"); do run_as lp -d PDF "$n" >/dev/null; done
  wait_until pdf_done "$1"
  echo "$(d "$t0" "$(now)") $(check "$home/PDF" "$1")"
}

printf 'jobs of 50 pages; %d cores; Ghostscript %s\n\n' "$cores" "$(gs --version)"
printf '%-6s %-14s %-14s %-14s %-14s %10s %10s\n' jobs "gs one by one" "gs $cores at once" Tolvane cups-pdf \
  "T/gs-$cores" "T/cups-pdf"
for size in "${sizes[@]}"; do
  runs=1 step=0.05
  [ "$size" = 1 ] && runs=3 step=0.01  # one job: the median of three
  for what in gs1 gsn tolvane cups; do : >"$W/$what.times"; done
  for _ in $(seq "$runs"); do
    gs_run "$size" 1 >>"$W/gs1.times"
    gs_run "$size" "$cores" >>"$W/gsn.times"
    tolvane_run "$size" >>"$W/tolvane.times"
    if [ "$with_cups" = yes ]; then cups_run "$size" >>"$W/cups.times"; fi
  done
  cell() { [ -s "$W/$1.times" ] || { echo -; return; }; echo "$(awk '{print $1}' "$W/$1.times" | median) s $(awk '{$1 = ""; print}' "$W/$1.times" | sort -u | tr -d '\n' | sed 's/^ *//')"; }
  secs() { awk '{print $1}' "$W/$1.times" | median; }
  ratio() { [ -s "$W/$2.times" ] || { echo -; return; }; awk "BEGIN {printf \"%.2f\", $(secs "$1") / $(secs "$2")}"; }
  printf '%-6s %-14s %-14s %-14s %-14s %10s %10s\n' "$size" "$(cell gs1)" "$(cell gsn)" "$(cell tolvane)" "$(cell cups)" \
    "$(ratio tolvane gsn)" "$(ratio tolvane cups)"
done
