#!/usr/bin/env bash
# Office mode from end to end, as root, with the network harness
# (tests/office/office-net.sh): a private cupsd in a network namespace of
# its own with the queue Tolvane shared by package/tolvane-office, a client
# in another namespace, joined by a network that exists only between the
# two (the harness stops at once when the queue has lost the policy
# "tolvane").
#   - From the client, over IPP with TLS (ipps://ACCOUNT:PASSWORD@server),
#     a throw-away account that never logged in prints a PDF and a
#     PostScript job: both reach our backend as that account and land as
#     PDFs in its folder, owned by it and not writable by others, while it
#     has no session; its home holds nothing else new but what Tolvane's
#     converter keeps (~/.config/tolvane, ~/.cache/tolvane, the lock of the
#     user's Tolvane store, which it reads), and nothing of its runs
#     afterwards.
#   - The same job without credentials, with another account's name and no
#     password, or with a wrong password is refused: no job, nothing lands.
#   - A job as Samba's print share sends it (root on the server's socket,
#     requesting-user-name the account, job-name "smbprn.00000012 Dokument",
#     tolvane-owner=ACCOUNT) lands in the account's folder as "Dokument.pdf";
#     the same claim from the network (another account in both) is the job
#     of the account that logged in, and lands in its folder.
#   - cupsd sees the client as a host of the network, not as its own: Basic
#     credentials over plain ipp:// are refused (cupsd wants TLS for them),
#     and the client reaches no page but the queue's ("/" and "/admin" stay
#     the server's).
#   - Nothing lands in the other account's home.
#   - With an output folder below one that others may write to (where a
#     link could be planted), the job is not completed and nothing is
#     written there.
# One line per check; the last line "N passed, M failed"; exit 1 on any
# failure.
set -euo pipefail
cd "$(dirname "$0")/../.."
if [ "$(id -u)" -ne 0 ]; then
  echo "office test skipped: needs root"
  exit 0
fi
export LC_ALL=C
# shellcheck source=tests/office/office-net.sh
source tests/office/office-net.sh

passed=0 failed=0
# check NAME CONDITION...: one line, counted.
check() {
  local name=$1
  shift
  if "$@"; then
    echo "ok      $name"
    passed=$((passed + 1))
  else
    echo "FAILED  $name"
    failed=$((failed + 1))
  fi
}
equal() { [ "$1" = "$2" ] || { echo "        expected \"$2\", got \"$1\"" >&2; return 1; }; }

office_net_up
alice="" bob=""
office_add_account alice tvoa
office_add_account bob tvob
work="$office_root/work"

# The documents, each with a text of its own to find again in its PDF.
tag=$(od -An -N4 -tx1 /dev/urandom | tr -d ' \n')
pdf_text="Office PDF $tag" ps_text="Office PostScript $tag" smb_text="Office Samba $tag"
"$office_testbed" postscript "Rechnung" 2 30 "$pdf_text" >"$work/pdf-source.ps"
gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -sOutputFile="$work/rechnung.pdf" "$work/pdf-source.ps"
"$office_testbed" postscript "Brief" 1 30 "$ps_text" >"$work/brief.ps"
"$office_testbed" postscript "Dokument" 1 30 "$smb_text" >"$work/dokument.ps"
chmod 644 "$work"/*

# What each home holds before: what comes later is compared against it.
home_listing() { find "$(office_home "$1")" -mindepth 1 -printf '%P\n' | sort; }
home_listing "$alice" >"$work/alice.before"
home_listing "$bob" >"$work/bob.before"

# ---- the server -----------------------------------------------------------

check "the queue Tolvane is shared" equal "$(office_queue_attribute printer-is-shared)" true
check "office.conf is on and names the converter" \
  grep -qx "converter = $office_dist/Tolvane" "$office_root/office.conf"

# ---- refused --------------------------------------------------------------

# refused URI: ipptool gets "not authenticated" from the server (not a
# connection that failed), and cupsd took no job.
refused() {
  local before out="$work/refused.out"
  before=$(office_jobs_taken)
  if office_print_from_client "$1" "$work/rechnung.pdf" "$out" >/dev/null; then
    echo "        the server took the job" >&2
    return 1
  fi
  grep -q 'client-error-not-authenticated' "$out" || { tail -n 3 "$out" >&2; return 1; }
  equal "$(office_jobs_taken)" "$before"
}
check "ipps without credentials is refused" refused "$(office_uri ipps)"
check "ipps with the other account's name and no password is refused" refused "$(office_uri ipps "$bob")"
check "ipps with a wrong password is refused" refused "$(office_uri ipps "$alice" "x${office_passwords[$alice]}")"
check "plain ipp without credentials is refused" refused "$(office_uri ipp)"

# Basic credentials over plain HTTP: cupsd answers 426 (Upgrade Required)
# and takes no job, so that no password crosses the network in clear. The
# request is sent by hand (curl, a Print-Job in IPP's encoding) because
# CUPS's own clients switch to TLS by themselves when told so.
plain_basic_refused() {
  local before code
  before=$(office_jobs_taken)
  code=$(office_plain_basic_print "$alice" "${office_passwords[$alice]}" "$work/rechnung.pdf")
  equal "$code" 426 && equal "$(office_jobs_taken)" "$before"
}
check "cupsd sees the client as a host of the network" eval '! office_client_seen_as_local'
check "plain ipp with Basic credentials is refused (TLS required)" plain_basic_refused
# What the client gets for a page of the server's over TLS, with the
# account's password.
page_code() {
  office_in_client curl -sk -o /dev/null -w '%{http_code}' -u "$alice:${office_passwords[$alice]}" \
    "https://$office_server_addr:631$1" || true
}
check "the network reaches the queue's page" equal "$(page_code /printers/Tolvane)" 200
for page in / /admin /admin/conf/cupsd.conf /jobs/ /printers/; do
  check "the network is refused $page" equal "$(page_code "$page")" 403
done

# ---- taken ----------------------------------------------------------------

to_alice=$(office_uri ipps "$alice" "${office_passwords[$alice]}")
pdf_job=$(office_print_from_client "$to_alice" "$work/rechnung.pdf") || pdf_job=""
check "ipps with the account's password: the PDF job is taken" test -n "$pdf_job"
ps_job=$(office_print_from_client "$to_alice" "$work/brief.ps") || ps_job=""
check "ipps with the account's password: the PostScript job is taken" test -n "$ps_job"
smb_job=$(office_print_as_samba "$alice" "$work/dokument.ps" "smbprn.00000012 Dokument") || smb_job=""
check "the job as Samba sends it is taken" test -n "$smb_job"
# The same claim from the network, logged in as alice, is alice's job.
claim_job=$(office_print_claiming "$to_alice" "$work/brief.ps" "$bob") || claim_job=""
check "a network job that claims another owner is taken" test -n "$claim_job"

backend_user_matches() { [ "$(office_backend_user "$1")" = "$2" ]; }
backend_user_is() {
  [ "$1" != none ] || return 1  # the job was not taken
  office_within 60 backend_user_matches "$1" "$2" || equal "$(office_backend_user "$1")" "$2"
}
check "the PDF job reaches the backend as the account" backend_user_is "${pdf_job:-none}" "$alice"
check "the PostScript job reaches the backend as the account" backend_user_is "${ps_job:-none}" "$alice"
check "Samba's job reaches the backend as root" backend_user_is "${smb_job:-none}" root
owner_named() { [[ " $(office_backend_options "${smb_job:-none}") " == *" tolvane-owner=$alice "* ]]; }
check "Samba's job names its owner in tolvane-owner" owner_named
check "the claiming job reaches the backend as the account that logged in" backend_user_is "${claim_job:-none}" "$alice"

jobs_end() { local n; for n in "$@"; do office_job_ended "$n" || return 1; done; }
office_within 120 jobs_end "${pdf_job:-none}" "${ps_job:-none}" "${smb_job:-none}" "${claim_job:-none}" || true
for job in "PDF:$pdf_job" "PostScript:$ps_job" "Samba:$smb_job" "claiming:$claim_job"; do
  check "the ${job%%:*} job completed (not cancelled)" office_job_completed "${job#*:}"
done

folder=$(office_folder "$alice")
four_pdfs() { [ "$(office_pdf_count "$folder")" -ge 4 ]; }
office_within 120 four_pdfs || true
check "four PDFs land in the account's folder (the claiming job's too)" equal "$(office_pdf_count "$folder")" 4
# The PDF in the folder whose text holds $1 (the first one).
pdf_holding() {
  local f
  for f in "$folder"/*.pdf; do
    [ -f "$f" ] || continue
    if pdftotext "$f" - 2>/dev/null | grep -qF "$1"; then
      echo "$f"
      return 0
    fi
  done
}
check "the PDF job's PDF holds its text" test -n "$(pdf_holding "$pdf_text")"
check "the PostScript job's PDF holds its text" test -n "$(pdf_holding "$ps_text")"
check "Samba's job lands as Dokument.pdf with its text" equal "$(basename "$(pdf_holding "$smb_text")")" Dokument.pdf
owned_and_closed() {
  local f n=0
  for f in "$folder"/*.pdf; do
    [ -f "$f" ] || continue
    n=$((n + 1))
    equal "$(stat -c %U "$f")" "$alice" || return 1
    [ $((0$(stat -c %a "$f") & 2)) = 0 ] || { echo "        $f is world-writable" >&2; return 1; }
  done
  [ "$n" -gt 0 ]
}
check "the PDFs are the account's and not world-writable" owned_and_closed
no_process_of() { ! pgrep -u "$1" >/dev/null; }
check "nothing of the account runs afterwards (no session)" office_within 15 no_process_of "$alice"

# What is new in alice's home besides her PDFs and the converter's folders.
home_listing "$alice" >"$work/alice.after"
comm -13 "$work/alice.before" "$work/alice.after" |
  grep -vxE 'Desktop/[^/]*\.pdf|\.config|\.config/tolvane(/.*)?|\.cache|\.cache/tolvane(/.*)?|\.local|\.local/share|\.local/share/tolvane|\.local/share/tolvane/registry\.reg\.lock' \
    >"$work/alice.new" || true
nothing_else_new() { [ ! -s "$work/alice.new" ] || { sed 's/^/        new: /' "$work/alice.new" >&2; false; }; }
check "the account's home holds nothing else new" nothing_else_new
home_listing "$bob" >"$work/bob.after"
check "nothing lands in the other account's home" cmp -s "$work/bob.before" "$work/bob.after"
four_jobs_in_all() { equal "$(office_jobs_taken)" 4 && office_queue_empty; }
check "cupsd took four jobs in all, and its queue is empty" four_jobs_in_all

# ---- an output folder that others could plant a link on the way to -------

mkdir -m 0777 "$office_root/open"
office_turn_on --folder "$office_root/open/%u"
open_job=$(office_print_from_client "$to_alice" "$work/brief.ps") || open_job=""
office_within 60 office_job_ended "${open_job:-none}" || true
check "below a folder open to others: the job is taken but not completed" \
  eval '[ -n "$open_job" ] && office_job_ended "$open_job" && ! office_job_completed "$open_job"'
check "below a folder open to others: nothing is made or written there" test -z "$(ls -A "$office_root/open")"
check "below a folder open to others: CUPS's log says why" \
  grep -q "the output folder is not the user" "$office_root/log/error_log"  # cupsd escapes the apostrophe

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
