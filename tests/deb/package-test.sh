#!/usr/bin/env bash
# The Debian package from end to end, as root, with Debian's own cupsd (the
# one that runs, else one started here and stopped again): installing it
# adds the policy block to cupsd.conf and makes the queue "Tolvane" on
# tolvane:/, accepting and not shared; installing it again changes neither;
# a throw-away user logs in (the autostart entry runs as that user), prints
# a PDF and a text file with lp, and finds both as PDFs on the desktop;
# purging takes the queue, the backend and the policy block away, leaves
# cupsd.conf as it was to the byte and the user's files in place, and
# leaves a queue Tolvane that the administrator moved to another device.
#   tests/deb/package-test.sh [build/deb/tolvane_<version>_<arch>.deb]
# Cleans up whatever happens: the user, the package, cupsd.conf, the cupsd.
set -euo pipefail
cd "$(dirname "$0")/../.."
if [ "$(id -u)" -ne 0 ]; then
  echo "package test skipped: needs root (it installs the package and edits /etc/cups/cupsd.conf)"
  exit 0
fi
deb=${1:-$(ls build/deb/tolvane_*.deb 2>/dev/null || true)}
[ -f "$deb" ] || { echo "no package to test: run scripts/build-deb.sh first, or name the .deb" >&2; exit 1; }
deb=$(realpath "$deb")
socket=/run/cups/cups.sock
conf=/etc/cups/cupsd.conf
begin="# BEGIN tolvane package policy"
end="# END tolvane package policy"
export LC_ALL=C
work=$(mktemp -d /tmp/tolvane-deb-test-XXXXXX)
chmod 755 "$work"
started_cupsd="" user="" installed="" queue_made=""

say() { printf '%4ds  %s\n' "$SECONDS" "$*"; }
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
# Waits for a condition, at most $1 seconds.
within() {
  local seconds=$1
  shift
  for _ in $(seq 1 "$((seconds * 2))"); do
    "$@" && return 0
    sleep 0.5
  done
  return 1
}
cups_answers() { [ -S "$socket" ] && lpstat -h "$socket" -r >/dev/null 2>&1; }
cupsd_pid() { cat /run/cups/cupsd.pid 2>/dev/null || true; }
user_pids() { ps -o pid= -u "$user" 2>/dev/null || true; }
no_user_pids() { [ -z "$(user_pids)" ]; }
cupsd_gone() { ! kill -0 "$started_cupsd" 2>/dev/null; }

cleanup() {
  local status=$?
  set +e
  if [ -n "$user" ]; then
    for pid in $(user_pids); do kill -TERM "$pid" 2>/dev/null; done
    within 5 no_user_pids || for pid in $(user_pids); do kill -KILL "$pid" 2>/dev/null; done
    userdel -r -f "$user" >/dev/null 2>&1
  fi
  if [ -n "$queue_made" ]; then lpadmin -h "$socket" -x Tolvane 2>/dev/null; fi
  if [ -n "$installed" ] && dpkg-query -W tolvane >/dev/null 2>&1; then
    dpkg --purge tolvane >>"$work/dpkg.log" 2>&1 || echo "cleanup: dpkg --purge tolvane failed" >&2
  fi
  if ! cmp -s "$work/cupsd.conf" "$conf"; then
    cat "$work/cupsd.conf" >"$conf" && echo "cleanup: $conf restored" >&2
    [ -n "$started_cupsd" ] || { pid=$(cupsd_pid); [ -n "$pid" ] && kill -HUP "$pid"; }
  fi
  if [ -n "$started_cupsd" ]; then
    kill -TERM "$started_cupsd" 2>/dev/null
    within 10 cupsd_gone || kill -KILL "$started_cupsd"
    for f in $state_files; do
      if [ -e "$work/state/${f##*/}" ]; then cp -p "$work/state/${f##*/}" "$f"; else rm -f "$f"; fi
    done
    [ ! -e "$work/state/no-run-cups" ] || rm -rf /run/cups
  fi
  [ "$status" -eq 0 ] || { echo "--- dpkg said:" >&2; cat "$work/dpkg.log" >&2 2>/dev/null; }
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

dpkg-query -W -f='${Status}' tolvane 2>/dev/null | grep installed >/dev/null &&
  fail "the package tolvane is installed already; the test installs and purges it"
cp -p "$conf" "$work/cupsd.conf"

# Debian's cupsd with its configuration in /etc/cups: the one that runs, else
# ours, whose state files are put back as they were when it has ended.
state_files="/etc/cups/printers.conf /etc/cups/printers.conf.O /etc/cups/subscriptions.conf /etc/cups/subscriptions.conf.O"
if ! cups_answers; then
  mkdir "$work/state"
  for f in $state_files; do [ ! -e "$f" ] || cp -p "$f" "$work/state/"; done
  [ -e /run/cups ] || touch "$work/state/no-run-cups"
  /usr/sbin/cupsd || fail "cupsd did not start"
  answered=yes
  within 30 cups_answers || answered=""
  started_cupsd=$(cupsd_pid)
  [ -n "$started_cupsd" ] || fail "cupsd wrote no pid file"
  [ -n "$answered" ] || fail "cupsd does not answer on $socket"
  say "started cupsd ($started_cupsd)"
fi
lpstat -h "$socket" -v Tolvane >/dev/null 2>&1 && fail "a queue Tolvane exists already"

say "dpkg -i $(basename "$deb")"
installed=yes
dpkg -i "$deb" >>"$work/dpkg.log" 2>&1 || fail "dpkg -i failed"
say "installed"

# The queue, its backend and the policy.
lpinfo -h "$socket" --include-schemes tolvane -v | grep -x 'direct tolvane:/' >/dev/null || fail "lpinfo -v lists no tolvane:/"
[ "$(stat -c '%a %U:%G' /usr/lib/cups/backend/tolvane)" = "700 root:root" ] || fail "the backend is not root's with mode 0700"
[ "$(lpstat -h "$socket" -v Tolvane)" = "device for Tolvane: tolvane:/" ] || fail "the queue Tolvane is not on tolvane:/"
lpstat -h "$socket" -a Tolvane | grep '^Tolvane accepting requests' >/dev/null || fail "the queue does not accept jobs"
lpoptions -h "$socket" -p Tolvane | grep -w 'printer-is-shared=false' >/dev/null || fail "the queue is shared"
lpstat -h "$socket" -l -p Tolvane | grep 'Description: PDF Datei erstellen' >/dev/null || fail "the queue's description"
paper=$(paperconf 2>/dev/null || sed -n '/^[[:space:]]*[^#[:space:]]/{p;q}' /etc/papersize 2>/dev/null || true)
default=$(lpoptions -h "$socket" -p Tolvane -l | sed -n 's/^PageSize.*\*\([^ ]*\).*/\1/p')
if grep -qi "^\*PageSize ${paper%% *}/" /usr/share/ppd/tolvane/Tolvane.ppd; then
  [ "${default,,}" = "${paper,,}" ] || fail "page size $default, the machine's paper is $paper"
fi
# The PDF reader lies beside the programs that start it, and beside the
# converter that office mode runs.
[ "$(stat -c '%a %U:%G' /usr/lib/tolvane/tolvane-pdf)" = "755 root:root" ] || fail "the PDF reader is not installed"
reader_status=0
/usr/lib/tolvane/tolvane-pdf check /dev/null 2>/dev/null || reader_status=$?
[ "$reader_status" = 1 ] || fail "the PDF reader does not run as it should: status $reader_status for an empty file"
# Office mode comes with the package, off until the administrator turns it on.
[ "$(stat -c '%a %U:%G' /usr/sbin/tolvane-office)" = "755 root:root" ] || fail "tolvane-office is not installed"
/usr/sbin/tolvane-office status | grep -x 'office: off (/etc/tolvane/office.conf does not exist)' >/dev/null ||
  fail "tolvane-office status: $(/usr/sbin/tolvane-office status 2>&1 | head -n 1)"
[ "$(grep -c -x -e "$begin" "$conf")" = 1 ] || fail "cupsd.conf does not hold the policy block once"
sed "/^$begin\$/,/^$end\$/d" "$conf" | cmp -s - "$work/cupsd.conf" || fail "cupsd.conf changed outside the block"
sed -n "/^$begin\$/,/^$end\$/p" "$conf" | sed '1d;$d' | cmp -s - cups/tolvane-policy.conf ||
  fail "the block in cupsd.conf is not cups/tolvane-policy.conf"

# Installing again leaves cupsd.conf and the administrator's queue as they are.
lpadmin -h "$socket" -p Tolvane -D "Vom Administrator geändert"
cp -p "$conf" "$work/cupsd.conf.installed"
dpkg -i "$deb" >>"$work/dpkg.log" 2>&1 || fail "dpkg -i (again) failed"
cmp -s "$conf" "$work/cupsd.conf.installed" || fail "installing again changed cupsd.conf"
lpstat -h "$socket" -l -p Tolvane | grep 'Description: Vom Administrator geändert' >/dev/null ||
  fail "installing again changed the existing queue"
say "queue, backend, policy and the office switch (off) checked; installing again changed nothing"

# A user who has never logged in since the package came.
user=tvd$(od -An -N3 -tx1 /dev/urandom | tr -d ' \n')
useradd -m -s /bin/sh "$user"
home=$(getent passwd "$user" | cut -d: -f6)
as_user() {
  timeout 120 setpriv --reuid "$user" --regid "$(id -g "$user")" --init-groups -- \
    env -i HOME="$home" USER="$user" LOGNAME="$user" PATH=/usr/bin:/bin LANG=C.UTF-8 \
    XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=offscreen TOLVANE_UNATTENDED=yes "$@"
}
as_user mkdir -p "$home/Desktop" "$home/run"
as_user chmod 700 "$home/run"

# That user prints a PDF and a text file.
as_user gs -q -dSAFER -sDEVICE=pdfwrite -o "$home/Brief.pdf" samples/Brief.ps
printf 'Pakettest: eine Textdatei, gedruckt mit lp.\n' | as_user tee "$home/notiz.txt" >/dev/null
# They print before their first login: CUPS is done with the jobs, which
# wait in the spool folder that the login's set-up will make theirs.
as_user lp -h "$socket" -d Tolvane "$home/Brief.pdf" >/dev/null
as_user lp -h "$socket" -d Tolvane "$home/notiz.txt" >/dev/null
spool="$home/.local/share/tolvane/programs/Tolvane"
two_waiting() { [ "$(find "$spool" -maxdepth 1 -iname 'tolvane.ps*' 2>/dev/null | wc -l)" -ge 2 ]; }
within 60 two_waiting || { lpstat -h "$socket" -l -o >&2; fail "the jobs printed before the first login do not wait"; }
say "printed before the first login: the jobs wait in $spool"

# The user logs in: the autostart entries of the package run as that user.
for entry in /etc/xdg/autostart/tolvane*.desktop; do
  exec_line=$(sed -n 's/^Exec=//p' "$entry")
  if [ -x "${exec_line%% *}" ]; then
    say "login: $exec_line"
    read -ra argv <<<"$exec_line"
    as_user "${argv[@]}" >"$work/login.log" 2>&1 || { cat "$work/login.log" >&2; fail "$exec_line failed"; }
  else
    say "login: ${exec_line%% *} is not installed, Setup setup in its place"
    as_user /usr/lib/tolvane/Setup setup >"$work/login.log" 2>&1 ||
      { cat "$work/login.log" >&2; fail "Setup setup failed"; }
  fi
done
pdfs() { find "$home/Desktop" -maxdepth 1 -name '*.pdf' ! -name '.*' | sort; }
two_pdfs() { [ "$(pdfs | wc -l)" -ge 2 ]; }
within 120 two_pdfs || { ls -la "$home/Desktop" >&2; lpstat -h "$socket" -l -o >&2; fail "the two PDFs did not land on the desktop"; }
letter=$(pdftotext "$home/Brief.pdf" - | awk '/[[:alpha:]]/ && !found { print; found = 1 }')
found_letter="" others=()
while read -r pdf; do
  pdfinfo "$pdf" >/dev/null 2>&1 || fail "$pdf is no PDF"
  if pdftotext "$pdf" - | grep -F "$letter" >/dev/null; then found_letter=$pdf; else others+=("$pdf"); fi
done < <(pdfs)
[ -n "$found_letter" ] || fail "no PDF on the desktop holds the printed PDF's text"
[ "${#others[@]}" -eq 1 ] || fail "the desktop holds ${#others[@]} PDFs besides the printed PDF's: ${others[*]}"
found_text=${others[0]}
# The text file's PDF is texttopdf's, its font given a text map: the text
# reads back.
[ "$(pdffonts "$found_text" | tail -n +3 | wc -l)" -ge 1 ] || fail "the text file's PDF has no font"
pdftotext "$found_text" - | grep -F 'Pakettest: eine Textdatei' >/dev/null ||
  fail "the text of $(basename "$found_text") does not read back"
say "printed: $(basename "$found_letter"), $(basename "$found_text")"

# Purging takes the package's parts away and nothing of the user's.
dpkg --purge tolvane >>"$work/dpkg.log" 2>&1 || fail "dpkg --purge failed"
installed=""
say "purged"
lpstat -h "$socket" -v Tolvane >/dev/null 2>&1 && fail "the queue Tolvane is still there"
[ ! -e /usr/lib/cups/backend/tolvane ] || fail "the backend is still there"
[ ! -e /usr/lib/tolvane/tolvane-pdf ] || fail "the PDF reader is still there"
cmp -s "$conf" "$work/cupsd.conf" || fail "cupsd.conf is not as it was before the package"
for pdf in "$found_letter" "$found_text"; do [ -f "$pdf" ] || fail "the user's PDF $pdf is gone"; done
[ -f "$home/.local/share/tolvane/registry.reg" ] || fail "the user's registry store is gone"
say "queue, backend and policy block gone; cupsd.conf as before; the user's PDFs and store kept"

# A queue Tolvane that the administrator moved to another device is theirs:
# removing the package leaves it.
installed=yes
dpkg -i "$deb" >>"$work/dpkg.log" 2>&1 || fail "dpkg -i (once more) failed"
queue_made=yes
lpadmin -h "$socket" -p Tolvane -v socket://127.0.0.1:9100
dpkg --purge tolvane >>"$work/dpkg.log" 2>&1 || fail "dpkg --purge (once more) failed"
installed=""
[ "$(lpstat -h "$socket" -v Tolvane 2>&1)" = "device for Tolvane: socket://127.0.0.1:9100" ] ||
  fail "removing the package took the administrator's queue Tolvane"
lpadmin -h "$socket" -x Tolvane
queue_made=""
cmp -s "$conf" "$work/cupsd.conf" || fail "cupsd.conf is not as it was before the package"
say "the administrator's queue Tolvane on another device stays"
echo "package test passed"
