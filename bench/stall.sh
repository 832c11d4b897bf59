#!/usr/bin/env bash
# What one user's jobs cost another's, through the queue "Tolvane" of a
# private cupsd (as the CUPS tests make it): an attacker queues JOBS jobs,
# the victim one job after them, and the victim's wait is timed from the
# moment the queue starts until the victim's job lies in their spool folder.
# Two rounds: the attacker's own line of jobs free, and held (the byte lock
# of the first place in their .tolvane-queue, as a print command of theirs
# that never ends would hold it; tolvane-testbed hold-line). CUPS runs one
# job of a queue at a time, so every wait of the backend on the attacker's
# behalf would be the victim's too: the two figures should be the same.
# Neither user has Tolvane set up, so the backend puts each job where
# their first login will find it, and no converter runs: the figures are
# cupsd's, the filters' and the backend's alone. Each round also counts the
# attacker's jobs delivered and those held to come back (status 6).
# Usage: [JOBS=300] bench/stall.sh   (as root, after scripts/build.sh)
# Writes only into its temp folder and the users' homes; cupsd is stopped
# and both users removed whatever happened.
set -euo pipefail
shopt -s inherit_errexit nullglob
cd "$(dirname "$0")/.."
jobs=${JOBS:-300}
[ "$(id -u)" = 0 ] || { echo "bench/stall.sh runs as root (the backend drops to the job's user)" >&2; exit 2; }
[ -x build/cups/tolvane ] || { echo "build first: scripts/build.sh" >&2; exit 2; }

tolvane_queue=yes
cups_pdf=no
source bench/private-cupsd.sh

attacker="" holder_pid=""
stall_cleanup() {
  local status=$?
  set +e
  [ -z "$holder_pid" ] || { kill "$holder_pid"; wait "$holder_pid"; } 2>/dev/null
  [ -z "$attacker" ] || "$testbed" user-remove "$attacker" >/dev/null 2>&1
  (exit "$status")
  cleanup
}
trap stall_cleanup EXIT
attacker=$("$testbed" user-add tva)
attacker_home=$(getent passwd "$attacker" | cut -d: -f6)
mapfile -t as_attacker < <("$testbed" user-command "$attacker")
as_attacker=("${as_attacker[@]/#CUPS_SERVER=*/CUPS_SERVER=$R/run/cups.sock}")
run_as_attacker() { "${as_attacker[@]}" "$@"; }
line="$attacker_home/.local/share/tolvane/programs/Tolvane"
run_as_attacker mkdir -p "$line"
victim_folder="$home/.local/share/tolvane/programs/Tolvane"
# The testbed where both users may run it.
install -m 0755 "$testbed" "$R/tolvane-testbed"

doc="$R/job.ps"
"$testbed" postscript "Stall" 1 20 >"$doc"
chmod 644 "$doc"

d() { awk "BEGIN {printf \"%.2f\", $2 - $1}"; }
victim_delivered() { [ -e "$victim_folder/Tolvane.ps" ]; }
queue_empty() { [ -z "$(lpstat -o Tolvane)" ]; }
held_since() { tail -c +"$1" "$R/log/error_log" | grep -c 'Backend returned status 6' || true; }

# One round: the queue stopped while the jobs are queued, then started.
# Prints the victim's wait and what became of the attacker's jobs.
round() {  # label
  rm -f "$line"/Tolvane.ps* "$victim_folder"/Tolvane.ps*
  local from i t0 t1 delivered
  from=$(($(stat -c %s "$R/log/error_log") + 1))
  cupsdisable Tolvane
  for i in $(seq 1 "$jobs"); do run_as_attacker lp -d Tolvane -t "a$i" "$doc" >/dev/null; done
  run_as lp -d Tolvane -t victim "$doc" >/dev/null
  t0=$(now)
  cupsenable Tolvane
  limit=$((jobs * 10 + 120)) until_true victim_delivered
  t1=$(now)
  # Jobs held to come back are tried again after a while: not waited for.
  limit=60 until_true queue_empty 2>/dev/null || cancel -a Tolvane
  delivered=("$line"/Tolvane.ps*)
  printf '%-34s victim waited %7s s behind %d jobs; %d of them delivered, %d held to come back\n' "$1" \
    "$(d "$t0" "$t1")" "$jobs" "${#delivered[@]}" "$(held_since "$from")"
}

echo "$jobs jobs of the attacker queued before the victim's one ($(nproc) cores; load $(cut -d' ' -f1-3 /proc/loadavg))"
round "attacker's line free:"
"${as_attacker[@]}" "$R/tolvane-testbed" hold-line "$line" >"$R/held" &
holder_pid=$!
until_true grep -q held "$R/held"
round "attacker holds their line:"
