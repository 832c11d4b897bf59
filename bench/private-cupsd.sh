# Sourced by the CUPS benchmarks (as root): a throw-away user and a private
# cupsd (its own folders under a temp folder, a private socket) with the
# queue "PDF" on Debian's cups-pdf, and, when tolvane_queue=yes, the queue
# "Tolvane" on our backend. Sets R (the temp folder), user, uid, home,
# run_as (runs a command as that user), nap, now and until_true; the EXIT
# trap stops cupsd and removes the user and R whatever happened.
# Needs: build/cups/tolvane (for the Tolvane queue) and cups-pdf installed.

user=tvb
for _ in 1 2 3 4 5 6; do user+=$(printf "\\$(printf %o $((97 + RANDOM % 26)))"); done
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
    run_as "$R/dist/lib/tolvane/tolvane-print" --stop --timeout 10 >/dev/null 2>&1
    for pid in $(pgrep -u "$user"); do kill -KILL "$pid"; done
    userdel -r -f "$user" 2>/dev/null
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
mkdir -p "$R"/{etc/ppd,bin/backend,bin/filter,spool/tmp,log,cache,state,run,cups-pdf/spool,cups-pdf/tmp}
chmod 755 "$R"/{bin,bin/backend,bin/filter,etc,run,log}
chmod 1777 "$R/cups-pdf/tmp"  # Ghostscript runs there as the job's user
for f in /usr/lib/cups/filter/*; do ln -s "$f" "$R/bin/filter/"; done
for d in cgi-bin daemon driver monitor notifier; do ln -s "/usr/lib/cups/$d" "$R/bin/$d"; done
for f in raw.types raw.convs; do [ -f "/etc/cups/$f" ] && cp "/etc/cups/$f" "$R/etc/"; done
[ "${tolvane_queue:-}" != yes ] || install -o root -g root -m 0700 build/cups/tolvane "$R/bin/backend/tolvane"
install -o root -g root -m 0700 /usr/lib/cups/backend/cups-pdf "$R/bin/backend/cups-pdf"
cat >"$R/etc/cups-files.conf" <<EOF
ServerRoot $R/etc
ServerBin $R/bin
RequestRoot $R/spool
TempDir $R/spool/tmp
CacheDir $R/cache
StateDir $R/state
AccessLog $R/log/access_log
ErrorLog $R/log/error_log
PageLog $R/log/page_log
Printcap $R/etc/printcap
SystemGroup root
FileDevice No
EOF
{
  printf 'Listen %s\nBrowsing No\nWebInterface No\nLogLevel debug\nMaxLogSize 0\nDefaultAuthType Basic\nMaxJobs 500\n' \
    "$R/run/cups.sock"
  printf 'PreserveJobFiles No\n'
  cat <<'EOF'
<Location />
  Order allow,deny
  Allow localhost
</Location>
<Policy default>
  JobPrivateAccess default
  JobPrivateValues default
  <Limit Create-Job Print-Job Print-URI Validate-Job>
    AuthType Default
    Require valid-user
    Order deny,allow
  </Limit>
  <Limit Cancel-Job CUPS-Authenticate-Job Send-Document Hold-Job Release-Job Restart-Job Cancel-My-Jobs Close-Job>
    Require user @OWNER @SYSTEM
    Order deny,allow
  </Limit>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
} >"$R/etc/cupsd.conf"

useradd -m -s /bin/sh "$user"
made_user=yes
uid=$(id -u "$user")
home=$(getent passwd "$user" | cut -d: -f6)
run_as() {
  setpriv --reuid "$uid" --regid "$(id -g "$user")" --init-groups -- /usr/bin/env -i HOME="$home" USER="$user" \
    LOGNAME="$user" PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 \
    CUPS_SERVER="$R/run/cups.sock" "$@"
}
run_as mkdir -p "$home/Desktop" "$home/PDF" "$home/run"
chmod 700 "$home/run"

cat >"$R/cups-pdf.conf" <<EOF
Out $home/PDF
Spool $R/cups-pdf/spool
AnonDirName $R/cups-pdf/anon
GSTmp $R/cups-pdf/tmp
Log $R/log
Grp root
EOF
unshare -m --propagation private sh -c 'mount --bind "$1" /etc/cups/cups-pdf.conf &&
  exec /usr/sbin/cupsd -f -c "$2/etc/cupsd.conf" -s "$2/etc/cups-files.conf"' sh "$R/cups-pdf.conf" "$R" &
cupsd_pid=$!
export CUPS_SERVER="$R/run/cups.sock" CUPS_USER=root
t=$(now)
until_true sh -c 'lpstat -r 2>/dev/null | grep -q "is running"'
printf 'private cupsd ready in %.2f s\n' "$(awk "BEGIN {print $(now) - $t}")"
/usr/lib/cups/daemon/cups-driverd cat drv:///sample.drv/generic.ppd >"$R/generic.ppd" 2>/dev/null
case "$(tr -d ' \t\n' </etc/papersize 2>/dev/null)" in letter) size=Letter ;; legal) size=Legal ;; *) size=A4 ;; esac
if [ "${tolvane_queue:-}" = yes ]; then
  lpadmin -p Tolvane -E -v tolvane:/ -P "$R/generic.ppd" -o PageSize=$size -o printer-error-policy=abort-job \
    2>"$R/lpadmin.err" || { cat "$R/lpadmin.err" >&2; exit 1; }
fi
lpadmin -p PDF -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd -o printer-error-policy=abort-job \
  2>"$R/lpadmin.err" || { cat "$R/lpadmin.err" >&2; exit 1; }

