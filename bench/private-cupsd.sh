# Sourced by the CUPS benchmarks (as root): a throw-away user and a private
# cupsd (its own folders under a temp folder, a private socket), both made
# by tolvane-testbed as the CUPS tests make them (the same configuration and
# policies, the same environment for the user), with the queue "PDF" on
# Debian's cups-pdf (unless cups_pdf=no) and, when tolvane_queue=yes, the
# tests' queue "Tolvane" on our backend. Sets R (the temp folder), user, uid, home, run_as (runs a
# command as that user), nap, now and until_true; the EXIT trap stops cupsd
# and removes the user and R whatever happened.
# Needs: scripts/build.sh (the backend, tolvane-testbed) and cups-pdf installed.

testbed=build/tests/tolvane-testbed
[ -x "$testbed" ] || { echo "build first: scripts/build.sh" >&2; exit 2; }
R=$(mktemp -d /tmp/tolvane-cupsbench.XXXXXX)
chmod 755 "$R"
cupsd_pid=""
made_user=""
cleanup() {
  local status=$?
  set +e
  if [ "$status" != 0 ] && [ -d "$R/log" ]; then  # what cupsd and cups-pdf said, for the failure
    tail -n 15 "$R"/log/error_log "$R"/log/cups-pdf* >&2 2>/dev/null
  fi
  if [ -n "$made_user" ]; then
    "$testbed" user-remove "$user" "$R/dist/lib/tolvane" >/dev/null 2>&1
  fi
  if [ -n "$cupsd_pid" ]; then
    kill "$cupsd_pid"
    for _ in $(seq 50); do kill -0 "$cupsd_pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$cupsd_pid" 2>/dev/null
    wait "$cupsd_pid" 2>/dev/null
  fi
  rm -rf "$R"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A sleep without a process: waits on a FIFO that never gets data.
mkfifo "$R/nap"
exec {napfd}<>"$R/nap"
nap() { read -r -t "$1" -u "$napfd" || true; }
now() { echo "$EPOCHREALTIME"; }
# until CONDITION... : polls every 5 ms, for at most $limit seconds.
limit=120
until_true() {
  local end=$((SECONDS + limit))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || { echo "timed out waiting for: $*" >&2; return 1; }
    nap "${step:-0.005}"
  done
}

# The private cupsd: its own folders, our backend and cups-pdf's, the
# system's filters, a private socket; /etc/cups/cups-pdf.conf (which
# cups-pdf reads from that fixed place) is replaced by ours inside cupsd's
# own mount namespace only.
"$testbed" cupsd-files "$R"
if [ "${cups_pdf:-yes}" = yes ]; then
  mkdir -p "$R"/cups-pdf/{spool,tmp}
  chmod 1777 "$R/cups-pdf/tmp"  # Ghostscript runs there as the job's user
  install -o root -g root -m 0700 /usr/lib/cups/backend/cups-pdf "$R/bin/backend/cups-pdf"
fi

user=$("$testbed" user-add tvb)
made_user=yes
uid=$(id -u "$user")
home=$(getent passwd "$user" | cut -d: -f6)
# The user's commands: env -i, their environment with this cupsd's socket, setpriv.
mapfile -t as_user < <("$testbed" user-command "$user")
# Their environment names a socket where no cupsd listens: this one's instead.
as_user=("${as_user[@]/#CUPS_SERVER=*/CUPS_SERVER=$R/run/cups.sock}")
run_as() { "${as_user[@]}" "$@"; }
run_as mkdir -p "$home/PDF"

cat >"$R/cups-pdf.conf" <<EOF
Out $home/PDF
Spool $R/cups-pdf/spool
AnonDirName $R/cups-pdf/anon
GSTmp $R/cups-pdf/tmp
Log $R/log
Grp root
EOF
if [ "${cups_pdf:-yes}" = yes ]; then
  unshare -m --propagation private sh -c 'mount --bind "$1" /etc/cups/cups-pdf.conf &&
    exec /usr/sbin/cupsd -f -c "$2/etc/cupsd.conf" -s "$2/etc/cups-files.conf"' sh "$R/cups-pdf.conf" "$R" &
else
  /usr/sbin/cupsd -f -c "$R/etc/cupsd.conf" -s "$R/etc/cups-files.conf" &
fi
cupsd_pid=$!
export CUPS_SERVER="$R/run/cups.sock" CUPS_USER=root
t=$(now)
until_true sh -c 'lpstat -r 2>/dev/null | grep -q "is running"'
printf 'private cupsd ready in %.2f s\n' "$(awk "BEGIN {print $(now) - $t}")"
if [ "${tolvane_queue:-}" = yes ]; then "$testbed" cups-queue "$R"; fi
if [ "${cups_pdf:-yes}" = yes ]; then
  lpadmin -p PDF -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd -o printer-error-policy=abort-job \
    2>"$R/lpadmin.err" || { cat "$R/lpadmin.err" >&2; exit 1; }
fi

