#!/usr/bin/env bash
# The office-mode tool (package/tolvane-office) on files of its own, with no
# cupsd running: Debian's default cupsd.conf (as cups-daemon ships it) with
# the package's policy block on top, as the package leaves it. "on" then
# "off" gives the file back to the byte; "on" twice changes nothing the
# second time; cupsd's own syntax check (cupsd -t) takes the file after "on";
# a bad --folder or --trust, a broken block, a later line that overrides the
# block, a CUPS that does not answer or a second queue named "Tolvane..."
# are refused with nothing written; office.conf has its keys.
# lpadmin and lpstat are stand-ins (TOLVANE_OFFICE_LPADMIN/_LPSTAT) that
# record their arguments and answer as the case wants.
#   tests/office/tool-test.sh [path/to/tolvane-office]
# One line per case, then "N passed, M failed"; exit 0 when all pass.
# shellcheck disable=SC2088 # "~/PDF" is meant literally: the tool's folder syntax
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
  echo "office tool test skipped: needs root (the tool does \"on\" and \"off\" for root only)"
  exit 0
fi
here=$(cd "$(dirname "$0")" && pwd)
tool=$(realpath "${1:-$here/../../package/tolvane-office}")
policy=$here/../../cups/tolvane-policy.conf
export LC_ALL=C
work=$(mktemp -d /tmp/tolvane-office-test-XXXXXX)
chmod 755 "$work" # the case as nobody reads the stand-ins and its files
trap 'rm -rf "$work"' EXIT
passed=0 failed=0

# Debian's default cupsd.conf, as shipped, with the package's block on top.
default_conf=/usr/share/cups/cupsd.conf.default
[ -f "$default_conf" ] || default_conf=/etc/cups/cupsd.conf
{
  echo "# BEGIN tolvane package policy"
  cat "$policy"
  echo "# END tolvane package policy"
  cat "$default_conf"
} >"$work/base.conf"

# The stand-ins: lpadmin appends its arguments to lpadmin.log (and fails
# when lpadmin.fail exists); lpstat -r fails when cups-down exists, lpstat
# -v lists the queues named in the file queues.
cat >"$work/lpadmin" <<EOF
#!/bin/sh
echo "\$*" >>"$work/case/lpadmin.log"
[ ! -e "$work/case/lpadmin.fail" ]
EOF
cat >"$work/lpstat" <<EOF
#!/bin/sh
[ ! -e "$work/case/cups-down" ] || exit 1
while [ \$# -gt 0 ]; do
  case "\$1" in
    -h) shift ;;
    -r) exit 0 ;;
    -v) if [ \$# -ge 2 ]; then
          grep -q -x -F -e "\$2" "$work/case/queues" || exit 1
          echo "device for \$2: tolvane:/"
        else
          sed 's|.*|device for &: tolvane:/|' "$work/case/queues"
        fi
        exit 0 ;;
  esac
  shift
done
exit 1
EOF
chmod 755 "$work/lpadmin" "$work/lpstat"

# cupsd -t needs a cups-files.conf; this one keeps it in the temp folder.
mkdir -p "$work/server-root"
printf 'ServerRoot %s\nSystemGroup root\n' "$work/server-root" >"$work/cups-files.conf"

# A fresh case folder: conf (the base), no office.conf, queue Tolvane.
c=$work/case
fresh() {
  rm -rf "$c"
  mkdir -p "$c/etc"
  cp "$work/base.conf" "$c/cupsd.conf"
  echo Tolvane >"$c/queues"
}

# Runs the tool on the case's files; sets rc and err (stdout is in out).
office() {
  rc=0
  TOLVANE_OFFICE_LPADMIN=$work/lpadmin TOLVANE_OFFICE_LPSTAT=$work/lpstat \
    "$tool" "$@" --cupsd-conf "$c/cupsd.conf" --office-conf "$c/etc/office.conf" \
    --cups-server "$c/cups.sock" --no-reload >"$c/out" 2>"$c/err" || rc=$?
  err=$(cat "$c/err")
}
# The tool with only the words given (for usage errors, found before any
# file is looked at).
office_bare() {
  rc=0
  "$tool" "$@" >"$c/out" 2>"$c/err" || rc=$?
  err=$(cat "$c/err")
}
# Same, as the user nobody (the case folder readable to them).
office_as_nobody() {
  chmod -R a+rX "$c"
  rc=0
  setpriv --reuid nobody --regid nogroup --clear-groups env \
    TOLVANE_OFFICE_LPADMIN="$work/lpadmin" TOLVANE_OFFICE_LPSTAT="$work/lpstat" \
    "$tool" "$@" --cupsd-conf "$c/cupsd.conf" --office-conf "$c/etc/office.conf" \
    --cups-server "$c/cups.sock" --no-reload >"$c/out" 2>"$c/err" || rc=$?
  err=$(cat "$c/err")
}

# Checks; each fails the case with a reason.
problem=""
expect() { [ -n "$problem" ] || "$@" || problem="${problem:-failed: $*}"; }
rc_is() { [ "$rc" -eq "$1" ] || { problem="exit $rc, not $1 (stderr: $err)"; return 1; }; }
unchanged() {
  cmp -s "$work/base.conf" "$c/cupsd.conf" || { problem="cupsd.conf changed"; return 1; }
  [ ! -e "$c/etc/office.conf" ] || { problem="office.conf written"; return 1; }
  [ ! -s "$c/lpadmin.log" ] || { problem="lpadmin ran: $(cat "$c/lpadmin.log")"; return 1; }
  ! ls "$c"/.tolvane-office.* "$c"/etc/.tolvane-office.* >/dev/null 2>&1 ||
    { problem="a temp file was left"; return 1; }
}
has_block() { grep -q -x '# BEGIN tolvane office' "$c/cupsd.conf" && grep -q -x '# END tolvane office' "$c/cupsd.conf"; }
key_is() { # key value: office.conf holds exactly "key = value"
  grep -q -x -F "$1 = $2" "$c/etc/office.conf" || { problem="office.conf has no \"$1 = $2\": $(cat "$c/etc/office.conf")"; return 1; }
}
logged() { grep -q -F -e "$1" "$c/lpadmin.log" || { problem="lpadmin not called with $1"; return 1; }; }
syntax_ok() {
  cupsd -t -c "$c/cupsd.conf" -s "$work/cups-files.conf" >"$c/t.out" 2>&1 ||
    { problem="cupsd -t: $(tr '\n' ' ' <"$c/t.out")"; return 1; }
}

# --- the cases ---

case_on_off_gives_file_back() {
  fresh
  office on
  expect rc_is 0
  expect has_block
  expect logged "-p Tolvane -o printer-op-policy=tolvane"
  expect logged "-p Tolvane -o printer-is-shared=true"
  office off
  expect rc_is 0
  expect cmp -s "$work/base.conf" "$c/cupsd.conf"
  expect logged "-p Tolvane -o printer-is-shared=false"
  expect key_is office off
}

case_on_twice_changes_nothing() {
  fresh
  office on --folder '~/PDF' --trust bin
  expect rc_is 0
  cp -p "$c/cupsd.conf" "$c/first.conf"
  cp -p "$c/etc/office.conf" "$c/first-office.conf"
  local inode_conf inode_office
  inode_conf=$(stat -c %i "$c/cupsd.conf")
  inode_office=$(stat -c %i "$c/etc/office.conf")
  office on --folder '~/PDF' --trust bin
  expect rc_is 0
  expect cmp -s "$c/first.conf" "$c/cupsd.conf"
  expect cmp -s "$c/first-office.conf" "$c/etc/office.conf"
  # not even rewritten: the same files
  expect [ "$(stat -c %i "$c/cupsd.conf")" = "$inode_conf" ]
  expect [ "$(stat -c %i "$c/etc/office.conf")" = "$inode_office" ]
  expect [ "$(grep -c -x '# BEGIN tolvane office' "$c/cupsd.conf")" = 1 ]
}

case_cupsd_takes_the_file() {
  fresh
  office on
  expect rc_is 0
  expect syntax_ok
}

case_cupsd_takes_the_kerberos_file() {
  fresh
  sed -i 's/^DefaultAuthType Basic$/DefaultAuthType Negotiate/' "$c/cupsd.conf"
  office on --kerberos
  expect rc_is 0
  expect grep -q -x 'DefaultAuthType Negotiate' <(sed -n '/^# BEGIN tolvane office$/,/^# END tolvane office$/p' "$c/cupsd.conf")
  expect syntax_ok
}

# The check itself: a block left unclosed is an error to cupsd -t.
case_cupsd_check_sees_a_broken_location() {
  fresh
  office on
  expect rc_is 0
  sed -i '/^# BEGIN tolvane office$/,/^# END tolvane office$/{/^<\/Location>$/d}' "$c/cupsd.conf"
  if cupsd -t -c "$c/cupsd.conf" -s "$work/cups-files.conf" >/dev/null 2>&1; then
    problem=${problem:-"cupsd -t took a <Location> without its end"}
  fi
}

# The block's Port line comes before Debian's "Listen localhost:631" (the
# wildcard listener must be opened first) and after the package's block.
case_block_above_the_listen_lines() {
  fresh
  office on
  local port listen package_end
  port=$(grep -n -x 'Port 631' "$c/cupsd.conf" | cut -d: -f1)
  listen=$(grep -n -x 'Listen localhost:631' "$c/cupsd.conf" | cut -d: -f1)
  package_end=$(grep -n -x '# END tolvane package policy' "$c/cupsd.conf" | cut -d: -f1)
  expect [ -n "$port" ]
  expect [ "${port:-0}" -lt "$listen" ]
  expect [ "${port:-0}" -gt "$package_end" ]
}

case_office_conf_keys() {
  fresh
  office on --folder '~/PDF' --trust bin --trust root --converter /opt/tolvane/Tolvane
  expect rc_is 0
  expect key_is office on
  expect key_is output-folder '~/PDF'
  expect key_is converter /opt/tolvane/Tolvane
  expect key_is trusted-submitters 'root bin'
  expect [ "$(stat -c %a "$c/etc/office.conf")" = 644 ]
  office off
  expect rc_is 0
  expect key_is office off
  expect key_is trusted-submitters 'root bin'
  expect [ "$(grep -c '^office' "$c/etc/office.conf")" = 1 ]
}

case_desktop_when_no_folder() {
  fresh
  office on
  expect rc_is 0
  expect grep -q -x 'output-folder = ' "$c/etc/office.conf"
  expect key_is trusted-submitters root
  expect key_is converter /usr/lib/tolvane/Tolvane
}

# mode and owner of cupsd.conf survive the replacement
case_mode_and_owner_kept() {
  fresh
  chmod 640 "$c/cupsd.conf"
  chown root:lp "$c/cupsd.conf" 2>/dev/null || true
  local before
  before=$(stat -c '%a %U:%G' "$c/cupsd.conf")
  office on
  expect rc_is 0
  expect [ "$(stat -c '%a %U:%G' "$c/cupsd.conf")" = "$before" ]
}

# refused_option OPTION VALUE: "on" refuses the value, names the option and
# writes nothing.
refused_option() {
  fresh
  office on "$1" "$2"
  expect rc_is 1
  expect unchanged
  expect grep -q -e "$1" "$c/err"
}
refused_folder() { refused_option --folder "$1"; }
case_folder_relative() { refused_folder 'PDF'; }
case_folder_other_home() { refused_folder '~bin/PDF'; }
case_folder_dotdot() { refused_folder '/srv/pdf/../../etc'; }
case_folder_dotdot_home() { refused_folder '~/..'; }
case_folder_newline() { refused_folder $'~/PDF\noffice = on'; }
case_folder_comment() { refused_folder '~/PDF # x'; }

refused_trust() { refused_option --trust "$1"; }
case_trust_unknown() { refused_trust 'no-such-account-tolvane'; }
case_trust_uid() { refused_trust '0'; }
case_trust_two_names() { refused_trust 'root bin'; }
case_trust_empty() { refused_trust ''; }
case_trust_newline() { refused_trust $'bin\nroot'; }

refused_broken() {
  fresh
  cp "$c/cupsd.conf" "$c/orig.conf"
  printf '%b' "$1" >>"$c/cupsd.conf"
  cp "$c/cupsd.conf" "$c/broken.conf"
  office "$2"
  expect rc_is 1
  expect cmp -s "$c/broken.conf" "$c/cupsd.conf"
  expect [ ! -e "$c/etc/office.conf" ]
  expect [ ! -s "$c/lpadmin.log" ]
  expect grep -q broken "$c/err"
}
case_broken_begin_only_on() { refused_broken '# BEGIN tolvane office\nPort 631\n' on; }
case_broken_end_first_on() { refused_broken '# END tolvane office\n# BEGIN tolvane office\n' on; }
case_broken_two_blocks_off() {
  refused_broken '# BEGIN tolvane office\n# END tolvane office\n# BEGIN tolvane office\n# END tolvane office\n' off
}

# A later line that would override one of the block's settings.
refused_override() {
  fresh
  printf '%s\n' "$1" >>"$c/cupsd.conf"
  cp "$c/cupsd.conf" "$work/base.conf.override"
  office on "${@:2}"
  expect rc_is 1
  expect cmp -s "$work/base.conf.override" "$c/cupsd.conf"
  expect [ ! -e "$c/etc/office.conf" ]
  expect grep -q 'override' "$c/err"
}
case_later_browsing_no() { refused_override 'Browsing No'; }
case_later_encryption_never() { refused_override 'DefaultEncryption IfRequested'; }
case_later_protocols_none() { refused_override 'BrowseLocalProtocols none'; }
# Debian's own "DefaultAuthType Basic" stands below the block.
case_kerberos_under_basic() {
  fresh
  office on --kerberos
  expect rc_is 1
  expect unchanged
  expect grep -q 'DefaultAuthType Basic' "$c/err"
}

case_cups_down() {
  fresh
  touch "$c/cups-down"
  office on
  expect rc_is 1
  expect unchanged
}

case_no_queue() {
  fresh
  : >"$c/queues"
  office on
  expect rc_is 1
  expect unchanged
}

case_policy_unknown() {
  fresh
  touch "$c/lpadmin.fail"
  office on
  expect rc_is 1
  expect cmp -s "$work/base.conf" "$c/cupsd.conf"
  expect [ ! -e "$c/etc/office.conf" ]
  expect grep -q 'policy' "$c/err"
}

case_namesake_queue() {
  fresh
  printf 'Tolvane\ntolvane-farbe\n' >"$c/queues"
  office on
  expect rc_is 1
  expect unchanged
  expect grep -q 'tolvane-farbe' "$c/err"
}

case_off_with_cups_down() {
  fresh
  office on
  touch "$c/cups-down"
  office off
  expect rc_is 1
  expect cmp -s "$work/base.conf" "$c/cupsd.conf"
  expect key_is office off
}

case_status() {
  fresh
  office status
  expect rc_is 0
  expect grep -q 'block: absent' "$c/out"
  expect grep -q '^office: off' "$c/out"
  office on --folder /srv/pdf/%u
  office status
  expect rc_is 0
  expect grep -q 'block: present' "$c/out"
  expect grep -q '^office: on' "$c/out"
  expect grep -q -x 'output-folder: /srv/pdf/%u' "$c/out"
}

case_usage() {
  fresh
  office_bare sideways
  expect rc_is 2
  office_bare
  expect rc_is 2
  office_bare off --folder '~/PDF'
  expect rc_is 2
  office_bare on --folder
  expect rc_is 2
  office_bare on --no-such-option
  expect rc_is 2
  expect unchanged
}

case_not_root() {
  fresh
  office_as_nobody on
  expect rc_is 1
  expect unchanged
  expect grep -q root "$c/err"
  office_as_nobody status
  expect rc_is 0
}

# A link at office.conf's place (the backend takes no link) is replaced by
# a plain file, and what it pointed to stays as it was; a link planted
# beside it under any name is not written through.
case_office_conf_link_replaced() {
  fresh
  printf 'office = off\n' >"$c/victim"
  ln -s "$c/victim" "$c/etc/office.conf"
  printf 'kept\n' >"$c/victim2"
  ln -s "$c/victim2" "$c/etc/office.conf.tolvane-office-new"
  office on
  expect rc_is 0
  expect [ ! -L "$c/etc/office.conf" ]
  expect key_is office on
  expect [ "$(cat "$c/victim")" = "office = off" ]
  expect [ "$(cat "$c/victim2")" = kept ]
  expect [ "$(find "$c/etc" -name '.tolvane-office.*' | wc -l)" = 0 ]
}

# --- the table ---
cases=(
  on_off_gives_file_back on_twice_changes_nothing cupsd_takes_the_file cupsd_takes_the_kerberos_file
  cupsd_check_sees_a_broken_location block_above_the_listen_lines office_conf_keys desktop_when_no_folder
  mode_and_owner_kept office_conf_link_replaced
  folder_relative folder_other_home folder_dotdot folder_dotdot_home folder_newline folder_comment
  trust_unknown trust_uid trust_two_names trust_empty trust_newline
  broken_begin_only_on broken_end_first_on broken_two_blocks_off
  later_browsing_no later_encryption_never later_protocols_none kerberos_under_basic
  cups_down no_queue policy_unknown namesake_queue off_with_cups_down status usage not_root
)
for name in "${cases[@]}"; do
  problem=""
  "case_$name"
  if [ -z "$problem" ]; then
    passed=$((passed + 1))
    echo "ok    $name"
  else
    failed=$((failed + 1))
    echo "FAIL  $name: $problem"
  fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
