#!/usr/bin/env bash
# Office mode under a burst: a Tolvane print server for a network, made by
# the network harness (tests/office/office-net.sh: a private cupsd in a
# network namespace of its own, the queue Tolvane shared by
# package/tolvane-office, a client namespace, an IPv6 network between the
# two alone), with two throw-away accounts that never logged in (no session, no
# assistant: the backend converts each job itself, as its account).
#   network: JOBS jobs (half from each account) started at once from the
#            client namespace, one ipptool Print-Job each over IPP with TLS
#            (ipps://ACCOUNT:PASSWORD@server), Basic credentials checked
#            by PAM;
#   local:   the same JOBS jobs started at once on the server's socket as
#            the accounts themselves (lp -h SOCKET, peer credentials).
# The time runs from the first submission to the last PDF in the accounts'
# folders with the queue empty, "per job" that time over the jobs taken;
# "taken" counts the submissions the server accepted (the refused ones and
# what they said are listed under the table), "delivered" the PDFs with
# every page (pdfinfo), "lost" the jobs taken without one. A wait gives up
# when no PDF came for 120 s (900 s at most).
# Usage (root, after scripts/build.sh): [JOBS=50] [PAGES=10] bench/office.sh
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" = 0 ] || { echo "bench/office.sh needs root (network namespaces, a cupsd, accounts)" >&2; exit 2; }
jobs=${JOBS:-50}
pages=${PAGES:-10}
# shellcheck source=tests/office/office-net.sh
source tests/office/office-net.sh

now() { echo "$EPOCHREALTIME"; }
d() { awk "BEGIN {printf \"%.2f\", $2 - $1}"; }
note() { echo "$*" >>"$office_root/work/notes"; }

office_net_up
first="" second=""
office_add_account first tvoba
office_add_account second tvobb
accounts=("$first" "$second")
folders=("$(office_folder "$first")" "$(office_folder "$second")")

# The jobs: $pages pages of text each, each with a title of its own.
mkdir "$office_root/work/jobs"
for n in $(seq -f %03g 1 "$jobs"); do
  "$office_testbed" postscript "Job $n" "$pages" 40 ": the quick brown fox" >"$office_root/work/jobs/job-$n.ps"
done
chmod -R a+rX "$office_root/work/jobs"
job_file() { printf '%s/work/jobs/job-%03d.ps' "$office_root" "$1"; }
# Job n goes to the first account when odd, the second when even.
account_of() { echo "${accounts[$(($1 % 2))]}"; }

pdfs_now() { echo $(($(office_pdf_count "${folders[0]}") + $(office_pdf_count "${folders[1]}"))); }
all_there() { [ "$(pdfs_now)" -ge "$1" ] && office_queue_empty; }
# Until all $1 PDFs are there and the queue is empty; gives up when no new
# PDF came for 120 s, or after 900 s.
wait_for_pdfs() {
  local want=$1 end=$((SECONDS + 900)) since=$SECONDS last=-1 n
  until all_there "$want"; do
    n=$(pdfs_now)
    [ "$n" = "$last" ] || { last=$n since=$SECONDS; }
    if [ $((SECONDS - since)) -ge 120 ] || [ "$SECONDS" -ge "$end" ]; then
      note "gave up waiting: $n of $want PDFs"
      return 0
    fi
    office_nap 0.05
  done
}
# PDFs in both folders with all their pages.
delivered() {
  local f n=0
  for f in "${folders[0]}"/*.pdf "${folders[1]}"/*.pdf; do
    [ -f "$f" ] || continue
    [ "$(pdfinfo "$f" 2>/dev/null | awk '/^Pages:/ {print $2}')" = "$pages" ] && n=$((n + 1))
  done
  echo "$n"
}
clear_folders() { rm -f "${folders[0]}"/*.pdf "${folders[1]}"/*.pdf; }

submit_network() {  # n
  local who; who=$(account_of "$1")
  office_print_from_client "$(office_uri ipps "$who" "${office_passwords[$who]}")" "$(job_file "$1")" \
    "$office_root/work/net-$1.out" >/dev/null
}
submit_local() {  # n
  office_print_locally "$(account_of "$1")" "$(job_file "$1")" >/dev/null 2>"$office_root/work/local-$1.err"
}
# One burst: every submission started at once, then the wait; prints
# "seconds taken delivered".
burst() {  # submit-function
  clear_folders
  local t0 t1 n pids=() taken=0
  t0=$(now)
  for n in $(seq 1 "$jobs"); do
    "$1" "$n" &
    pids+=($!)
  done
  for n in "${pids[@]}"; do
    if wait "$n"; then taken=$((taken + 1)); fi
  done
  wait_for_pdfs "$taken"
  t1=$(now)
  [ "$taken" = "$jobs" ] || said_of "$1"
  echo "$(d "$t0" "$t1") $taken $(delivered)"
}
# What the submissions that were refused said, how often.
said_of() {  # submit-function
  note "$1: $((jobs - taken)) of $jobs submissions refused; they said (how often, what):"
  if [ "$1" = submit_network ]; then
    grep -h -E 'FAIL|status-code|Unable|error' "$office_root"/work/net-*.out 2>/dev/null
  else
    cat "$office_root"/work/local-*.err
  fi | sort | uniq -c | sort -rn | head -n 5 >>"$office_root/work/notes"
}

printf 'office mode: %d jobs of %d pages, half from each of two accounts; %d cores; CUPS %s\n\n' \
  "$jobs" "$pages" "$(nproc)" "$(dpkg-query -W -f '${Version}' cups-daemon 2>/dev/null || echo unknown)"
row='%-32s %6s %8s %10s %10s %10s %6s\n'
# shellcheck disable=SC2059
printf "$row" route jobs taken "all PDFs" "per job" delivered lost
for route in network local; do
  if [ "$route" = network ]; then
    read -r secs taken got < <(burst submit_network)
    label="network (ipps, Basic over TLS)"
  else
    read -r secs taken got < <(burst submit_local)
    label="local (lp on the socket)"
  fi
  # shellcheck disable=SC2059
  printf "$row" "$label" "$jobs" "$taken" "$secs s" \
    "$(awk "BEGIN {printf \"%.0f ms\", $taken ? 1000 * $secs / $taken : 0}")" "$got" "$((taken > got ? taken - got : 0))"
done
if [ -s "$office_root/work/notes" ]; then echo; cat "$office_root/work/notes"; fi
