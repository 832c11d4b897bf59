#!/usr/bin/env bash
# Where the time of one job goes, stage by stage, on each route to the PDF:
#   print command   tolvane-print with a 10-page PostScript job (the embedded spooler)
#   CUPS, PS        `lp` of the same job to the queue "Tolvane" (as root: a private cupsd)
#   CUPS, PDF       `lp` of a 10-page PDF, which the queue passes through unchanged
# The programs write a timed line at each stage into the file that
# TOLVANE_TRACE names (platform/StageTrace.h); each job runs alone, and each
# row is the median over the runs, in ms. Ghostscript alone on the same file,
# with the converter's switches, is timed beside it.
# Usage: bench/stages.sh [runs]   (default 7; after scripts/build.sh; the CUPS
# routes need root, and Debian's cups, which scripts/install-deps.sh installs)
#   DESKTOP_FILES=N bench/stages.sh   the same with N other files on the
#                                     desktop of the print command's route
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}
testbed=build/tests/tolvane-testbed
[ -x build/converter/Tolvane ] && [ -x "$testbed" ] || { echo "build first: scripts/build.sh" >&2; exit 2; }

W=$(mktemp -d /tmp/tolvane-stages.XXXXXX)
chmod 755 "$W"
trace=$W/trace
export TOLVANE_TRACE=$trace
: >"$trace"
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
us_now() { local t=$EPOCHREALTIME; echo "${t/./}"; }
median() { sort -n | awk '{v[NR] = $1} END {if (NR) print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
# wait_for CONDITION...: every 5 ms, 60 s at most.
wait_for() {
  local end=$((SECONDS + 60))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || { echo "timed out waiting for: $*" >&2; return 1; }
    nap 0.005
  done
}
converter_ended() { grep -q ' Tolvane [0-9]* end ' "$trace"; }

# The documents: 10 pages of text in PostScript, and the same as a PDF.
"$testbed" postscript "Stages" 10 40 ": the quick brown fox" >"$W/job.ps"
gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -sOutputFile="$W/job.pdf" "$W/job.ps"
chmod 644 "$W/job.ps" "$W/job.pdf"

# One run's stages from the trace (the submission's time in µs first): one
# line of "name ms" pairs. A stage missing from the trace gives no pair.
stages_of() {  # submitted-µs
  awk -v t0="$1" '
    { key = $2 ":" $4; if (!(key in at)) at[key] = $1 }
    function span(name, from, to) {
      if ((from == "t0" || from in at) && to in at)
        printf "%s %.1f\n", name, (at[to] - (from == "t0" ? t0 : at[from])) / 1000
    }
    END {
      span("submission_to_print_start", "t0", "tolvane-print:start")
      span("print_start_to_named", "tolvane-print:start", "tolvane-print:named")
      span("named_to_take", "tolvane-print:named", "TolvaneA:take")
      span("submission_to_take", "t0", "TolvaneA:take")
      span("take_to_titled", "TolvaneA:take", "TolvaneA:titled")
      span("titled_to_moved", "TolvaneA:titled", "TolvaneA:moved")
      span("moved_to_converter_spawned", "TolvaneA:moved", "TolvaneA:converter-started")
      span("spawned_to_converter_main", "TolvaneA:converter-started", "Tolvane:start")
      span("converter_start_to_ready", "Tolvane:start", "Tolvane:ready")
      span("ready_to_settings", "Tolvane:ready", "Tolvane:settings")
      span("settings_to_gs_start", "Tolvane:settings", "Tolvane:gs-start")
      span("ghostscript", "Tolvane:gs-start", "Tolvane:gs-end")
      span("gs_end_to_placed", "Tolvane:gs-end", "Tolvane:placed")
      span("settings_to_pdf_start", "Tolvane:settings", "Tolvane:pdf-start")
      span("pdf_copy", "Tolvane:pdf-start", "Tolvane:pdf-end")
      span("pdf_end_to_placed", "Tolvane:pdf-end", "Tolvane:placed")
      span("placed_to_converter_end", "Tolvane:placed", "Tolvane:end")
      span("submission_to_pdf", "t0", "Tolvane:placed")
    }' "$trace"
  # Peak memory, kB: the converter's and its Ghostscript's.
  awk '$3 ~ /^[0-9]+$/ && $2 == "Tolvane" && $4 == "end" {
         split($5, a, "="); split($6, b, "="); printf "converter_rss_kb %s\ngs_rss_kb %s\n", a[2], b[2] }' "$trace"
}

# route NAME SUBMIT-FUNCTION DESKTOP: runs jobs one at a time; each run's
# stages go to $W/NAME.stages.
route() {
  local name=$1 submit=$2 desk=$3 t0
  : >"$W/$name.stages"
  # One job first, untimed: the user's first asks Ghostscript what it knows.
  rm -f "$desk"/*.pdf
  : >"$trace"
  "$submit"
  wait_for has_pdf "$desk"
  wait_for converter_ended
  for i in $(seq "$runs"); do
    rm -f "$desk"/*.pdf
    : >"$trace"
    t0=$(us_now)
    "$submit"
    wait_for has_pdf "$desk"
    wait_for converter_ended
    stages_of "$t0" | sed "s/^/$i /" >>"$W/$name.stages"
  done
}
has_pdf() { compgen -G "$1/*.pdf" >/dev/null && ! compgen -G "$1/*.ps" >/dev/null; }

# Ghostscript alone, with the converter's switches.
gs_alone() {
  local t0 t1 i
  for i in $(seq "$runs"); do
    t0=$(us_now)
    gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -dConvertCMYKImagesToRGB=false -dAutoRotatePages=/PageByPage \
      -dPDFSETTINGS=/prepress -dCompatibilityLevel=1.3 -r600 -dGreyImageResolution=600 -dColorImageResolution=600 \
      -sOutputFile="$W/gs.pdf" -f "$W/job.ps"
    t1=$(us_now)
    echo "$(((t1 - t0) / 1000))"
  done | median
}

# The embedded route: Tolvane set up from the distribution folder in a test
# home, its assistant running, unattended.
cmake --install build --prefix "$W/dist" >/dev/null
chmod -R a+rX "$W/dist"
dist="$W/dist/lib/tolvane"
(cd "$dist" && "${in_home[@]}" ./Setup setup >"$W/setup.log" 2>&1) || { cat "$W/setup.log" >&2; exit 1; }
print_job() { "${in_home[@]}" "$dist/tolvane-print" "$W/job.ps"; }
# DESKTOP_FILES=N: the desktop holds N other files, as a full one does.
if [ "${DESKTOP_FILES:-0}" -gt 0 ]; then
  (cd "$tolvane_home/Desktop" && seq -f "Notiz %.0f.txt" 1 "$DESKTOP_FILES" | xargs touch)
fi
gs_ms=$(gs_alone)
route print print_job "$tolvane_home/Desktop"
stop_tolvane

# The CUPS routes: a private cupsd with the queue "Tolvane", a throw-away
# user with Tolvane set up and the assistant running.
with_cups=no
if [ "$(id -u)" = 0 ]; then
  if [ ! -x /usr/lib/cups/backend/cups-pdf ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends printer-driver-cups-pdf >/dev/null
  fi
  trap - EXIT
  tolvane_queue=yes
  source bench/private-cupsd.sh
  trap 'cleanup; stop_tolvane; rm -rf "$W"' EXIT
  chown "$user" "$trace"
  cmake --install build --prefix "$R/dist" >/dev/null
  chmod -R a+rX "$R/dist"
  "$testbed" user-setup "$user" "$R/dist/lib/tolvane" >"$R/setup.log" 2>&1 </dev/null
  cp "$W/job.ps" "$W/job.pdf" "$home/" && chown "$user" "$home/job.ps" "$home/job.pdf"
  lp_ps() { run_as lp -d Tolvane "$home/job.ps" >/dev/null; }
  lp_pdf() { run_as lp -d Tolvane "$home/job.pdf" >/dev/null; }
  route cups-ps lp_ps "$home/Desktop"
  route cups-pdf lp_pdf "$home/Desktop"
  with_cups=yes
fi

# The table: one row per stage, one column per route, medians in ms.
cell() {  # route stage
  [ -s "$W/$1.stages" ] || { echo -; return; }
  local m; m=$(awk -v s="$2" '$2 == s {print $3}' "$W/$1.stages" | median)
  echo "${m:--}"
}
row() {  # label stage
  printf '| %s | %s | %s | %s |\n' "$1" "$(cell print "$2")" "$(cell cups-ps "$2")" "$(cell cups-pdf "$2")"
}
printf 'one job of 10 pages, alone; median of %d runs, ms; %d cores, load %s; Ghostscript %s; %s other files on the desktop\n\n' \
  "$runs" "$(nproc)" "$(cut -d' ' -f1-3 /proc/loadavg)" "$(gs --version)" "${DESKTOP_FILES:-no}"
printf '| stage | print command | CUPS, PostScript | CUPS, PDF |\n|---|---|---|---|\n'
row "submission to the print command's start" submission_to_print_start
row "print command: job written and named" print_start_to_named
row "named to the assistant's take (its wake)" named_to_take
row "submission to the assistant's take" submission_to_take
row "assistant: job renamed, title read" take_to_titled
row "assistant: job moved to the desktop" titled_to_moved
row "assistant: the converter's process started" moved_to_converter_spawned
row "converter: exec, libraries, to its first line" spawned_to_converter_main
row "converter: Qt core, texts, services" converter_start_to_ready
row "converter: settings, store, Ghostscript found" ready_to_settings
row "converter: Ghostscript's answer, arguments" settings_to_gs_start
row "Ghostscript" ghostscript
row "Ghostscript's end to the PDF in place" gs_end_to_placed
row "converter: to the PDF's copy" settings_to_pdf_start
row "PDF checked and copied (qpdf)" pdf_copy
row "PDF copy to the PDF in place" pdf_end_to_placed
row "converter's exit after the PDF is in place" placed_to_converter_end
row "**submission to the PDF in place**" submission_to_pdf
row "converter's peak memory, kB" converter_rss_kb
row "its Ghostscript's peak memory, kB" gs_rss_kb
printf '\nGhostscript alone on the same PostScript file, converter switches: %s ms (median)\n' "$gs_ms"
[ "$with_cups" = yes ] || echo "(the CUPS routes need root)"
