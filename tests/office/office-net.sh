# shellcheck shell=bash
# Sourced (bash, as root, from the top of the source tree) by
# tests/office/office-e2e.sh and bench/office.sh: a Tolvane print server for
# a network, made on this machine and taken down again whatever happens.
#
#   - two network namespaces of our own, "server" and "client", joined by a
#     veth pair with an IPv6 unique local network between them alone
#     (fd7f:7f::1 and ::2, the server named in the client's own hosts
#     file), so no packet of the test can reach any other network;
#   - in the server namespace a private cupsd (tolvane-testbed cupsd-files:
#     its own folders under $office_root, our built backend, the policies),
#     the queue "Tolvane" (tolvane-testbed cups-queue), the distribution
#     from `cmake --install` as the converter, and package/tolvane-office
#     turned on against that cupsd's files;
#   - throw-away accounts with a password and no session (no Setup, no
#     assistant), and ways to print: from the client namespace with ipptool
#     (ipps://ACCOUNT:PASSWORD@server, the credentials taken from the URI),
#     as Samba does (root on the server's socket naming the owner in
#     tolvane-owner), and locally as the account (lp on the server's socket).
#
# What the caller gets after office_net_up: office_root (the temp folder,
# mode 755, removed at the end), office_server_addr, office_client_addr,
# office_socket, office_dist (the converter's folder), and the functions
# below. The EXIT trap (set here; INT and TERM end through it) stops the
# clients and cupsd, removes the accounts, the namespaces and the folder.
# Every wait is bounded. TOLVANE_BUILD_DIR names the build folder when it
# is not ./build (CTest passes its own).

office_build=${TOLVANE_BUILD_DIR:-build}
office_testbed=$office_build/tests/tolvane-testbed
office_tool=package/tolvane-office
office_root=""
office_server_ns="" office_client_ns="" office_link=""
office_cupsd_pid=""
office_accounts=()
# shellcheck disable=SC2034  # read by the scripts that source this one
declare -A office_passwords=()

# ---- waiting --------------------------------------------------------------

# A sleep without a process: waits on a FIFO that never gets data.
office_nap() { read -r -t "$1" -u "$office_napfd" || true; }
# office_within SECONDS CONDITION...: polls every ${office_step:-0.05} s.
office_within() {
  local seconds=$1 end
  shift
  end=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    office_nap "${office_step:-0.05}"
  done
}
office_fail() {
  echo "office harness: $*" >&2
  exit 1
}

# ---- cleanup --------------------------------------------------------------

office_stop_cupsd() {
  [ -n "$office_cupsd_pid" ] || return 0
  kill -TERM "$office_cupsd_pid" 2>/dev/null || true
  office_within 10 office_cupsd_gone || kill -KILL "$office_cupsd_pid" 2>/dev/null || true
  wait "$office_cupsd_pid" 2>/dev/null || true
  office_cupsd_pid=""
}
office_cupsd_gone() { ! kill -0 "$office_cupsd_pid" 2>/dev/null; }
# What still runs inside one of our namespaces (clients, a backend's
# children) was started by the test: ended by process id.
office_end_namespace() {
  local ns=$1 pid
  [ -n "$ns" ] && [ -e "/run/netns/$ns" ] || return 0
  for pid in $(ip netns pids "$ns" 2>/dev/null); do kill -KILL "$pid" 2>/dev/null || true; done
  ip netns delete "$ns" 2>/dev/null || echo "cleanup: network namespace $ns left behind" >&2
  rm -rf "/etc/netns/$ns"
}
office_cleanup() {
  local status=$? name
  set +e
  trap - EXIT INT TERM
  if [ "$status" != 0 ] && [ -f "$office_root/log/error_log" ]; then
    echo "--- the last lines of cupsd's log (without its debug lines):" >&2
    grep -vE '^[dD] ' "$office_root/log/error_log" | tail -n 15 >&2
  fi
  office_stop_cupsd
  for name in "${office_accounts[@]}"; do
    "$office_testbed" user-remove "$name" "$office_root/dist/lib/tolvane" >/dev/null 2>&1 ||
      echo "cleanup: account $name not removed" >&2
  done
  office_end_namespace "$office_client_ns"
  office_end_namespace "$office_server_ns"
  # A veth end not yet moved into its namespace (deleting one end takes both).
  if [ -n "$office_link" ] && ip link show "$office_link" >/dev/null 2>&1; then ip link delete "$office_link"; fi
  [ -z "$office_root" ] || rm -rf "$office_root"
  exit "$status"
}

# ---- the parts ------------------------------------------------------------

office_make_root() {
  office_root=$(mktemp -d /tmp/tolvane-office.XXXXXX)
  chmod 755 "$office_root"
  mkdir -p "$office_root/client" "$office_root/work"
  mkfifo "$office_root/nap"
  exec {office_napfd}<>"$office_root/nap"
  office_socket="$office_root/run/cups.sock"
}

# Two namespaces and a veth pair with an address of our own network at
# each end. The names carry the temp folder's random suffix.
office_make_namespaces() {
  local tag=${office_root##*.} net
  tag=${tag,,}
  office_server_ns="tolvane-office-$tag-server"
  office_client_ns="tolvane-office-$tag-client"
  # IPv6 addresses of a unique local network that exists only between the
  # two namespaces: cupsd counts every 127/8 address as its own host (and
  # spares it the TLS rule), and a link-local one can't be named in TLS.
  # The client knows the server by a name (its own hosts file, which
  # `ip netns exec` puts in place of /etc/hosts), which TLS takes.
  office_server_addr="tolvane-office-server"
  office_client_addr="fd7f:7f::2"
  mkdir -p "/etc/netns/$office_client_ns"
  echo "fd7f:7f::1 $office_server_addr" >"/etc/netns/$office_client_ns/hosts"
  ip netns add "$office_server_ns"
  ip netns add "$office_client_ns"
  office_link="tvo${tag}s"
  ip link add "$office_link" type veth peer name "tvo${tag}c"
  office_link_end "$office_client_ns" "tvo${tag}c" fd7f:7f::2
  office_link_end "$office_server_ns" "$office_link" fd7f:7f::1
}
office_link_end() {  # namespace, interface, address
  ip link set "$2" netns "$1"
  ip -n "$1" link set lo up
  ip netns exec "$1" sysctl -qw net.ipv6.conf.all.disable_ipv6=0 "net.ipv6.conf.$2.disable_ipv6=0" \
    "net.ipv6.conf.$2.accept_dad=0"
  ip -n "$1" addr add "$3/64" dev "$2" nodad
  ip -n "$1" link set "$2" up
}

office_install_dist() {
  cmake --install "$office_build" --prefix "$office_root/dist" >"$office_root/work/install.log" 2>&1 ||
    { cat "$office_root/work/install.log" >&2; office_fail "cmake --install failed"; }
  chmod -R a+rX "$office_root/dist"
  office_dist="$office_root/dist/lib/tolvane"
  [ -x "$office_dist/Tolvane" ] || office_fail "no converter in $office_dist"
}

# The private cupsd's files, plus what a network server needs: a folder
# for the self-signed certificate that cupsd makes for TLS (its keychain
# lies beside cupsd.conf, here in our folder), and the variable that names
# office.conf to our backend. cupsd 2.4 takes SetEnv in cupsd.conf only
# with a notice that it belongs in cups-files.conf, so it goes there. The
# tests' "Browsing No" goes: the tool refuses to turn office mode on under
# a line that would override its block (its cupsd finds no Avahi here and
# says so in its log).
office_write_cupsd_files() {
  "$office_testbed" cupsd-files "$office_root"
  sed -i '/^Browsing No$/d' "$office_root/etc/cupsd.conf"
  mkdir -m 700 "$office_root/etc/ssl"
  printf 'ServerKeychain %s\nSetEnv TOLVANE_OFFICE_CONF %s\n' "$office_root/etc/ssl" "$office_root/office.conf" \
    >>"$office_root/etc/cups-files.conf"
}

# cupsd in the server namespace. Its D-Bus address leads nowhere, so that
# its Avahi client can't reach a system bus (and through it a real network)
# even where one runs.
office_start_cupsd() {
  ip netns exec "$office_server_ns" env DBUS_SYSTEM_BUS_ADDRESS="unix:path=$office_root/run/no-bus" \
    /usr/sbin/cupsd -f -c "$office_root/etc/cupsd.conf" -s "$office_root/etc/cups-files.conf" \
    >>"$office_root/log/cupsd.out" 2>&1 &
  office_cupsd_pid=$!
  office_within 30 office_cupsd_answers || office_fail "cupsd does not answer on $office_socket"
}
office_cupsd_answers() { CUPS_USER=root lpstat -h "$office_socket" -r 2>/dev/null | grep -q "is running"; }
office_restart_cupsd() {
  office_stop_cupsd
  office_start_cupsd
}

# The tool is a POSIX sh script, run here through sh; more options (such as
# --folder) may follow.
office_turn_on() {
  sh "$office_tool" on "$@" --cupsd-conf "$office_root/etc/cupsd.conf" --office-conf "$office_root/office.conf" \
    --cups-server "$office_socket" --converter "$office_dist/Tolvane" --no-reload \
    >"$office_root/work/tool.out" 2>&1 || { cat "$office_root/work/tool.out" >&2; office_fail "$office_tool on failed"; }
}

# Get-Printer-Attributes from the client namespace, unauthenticated: the
# server answers on its network address.
office_reachable() {
  office_in_client ipptool -T 5 -t "ipp://$office_server_addr:631/printers/Tolvane" \
    /usr/share/cups/ipptool/get-printer-attributes.test >/dev/null 2>&1
}

# Everything, in order: cupsd needs to run for the queue and for the tool's
# lpadmin, and to start again to read the tool's block in cupsd.conf.
office_net_up() {
  [ "$(id -u)" = 0 ] || office_fail "needs root"
  [ -x "$office_testbed" ] || office_fail "build first: scripts/build.sh"
  [ -f "$office_tool" ] || office_fail "$office_tool is missing"
  local p
  for p in ip ipptool chpasswd lpstat lp curl gs pdfinfo pdftotext; do command -v "$p" >/dev/null || office_fail "needs $p"; done
  trap office_cleanup EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  office_make_root
  office_make_namespaces
  office_install_dist
  office_write_cupsd_files
  office_start_cupsd
  "$office_testbed" cups-queue "$office_root" >"$office_root/work/queue.out" 2>&1 ||
    { cat "$office_root/work/queue.out" >&2; office_fail "the queue was not made"; }
  office_turn_on
  office_restart_cupsd
  office_within 30 office_reachable || office_fail "the server does not answer at $office_server_addr:631"
  # Without the policy "tolvane" the queue would believe any name a client
  # sends: nothing measured or tested on it would mean anything.
  [ "$(office_queue_attribute printer-op-policy)" = tolvane ] || office_fail "the queue's policy is not \"tolvane\""
}

# ---- asking the server ----------------------------------------------------

# The value of one attribute of the queue, asked as root on the socket.
office_queue_attribute() {
  cat >"$office_root/work/attribute.test" <<'EOF'
{
  NAME "Get-Printer-Attributes"
  OPERATION Get-Printer-Attributes
  GROUP operation-attributes-tag
  ATTR charset attributes-charset utf-8
  ATTR language attributes-natural-language en
  ATTR uri printer-uri $uri
  ATTR name requesting-user-name $user
  ATTR keyword requested-attributes $wanted
  STATUS successful-ok
}
EOF
  CUPS_USER=root timeout 30 ipptool -T 10 -tv -d wanted="$1" "$(office_socket_uri)" "$office_root/work/attribute.test" |
    sed -n "s/^ *$1 ([^)]*) = //p" | tail -n 1
}
# The queue on the socket, as an ipp:// URI whose host is the socket's path.
office_socket_uri() { echo "ipp://${office_socket//\//%2F}/printers/Tolvane"; }

# Jobs that cupsd took, all told.
office_jobs_taken() { grep -c '\] Queued on "Tolvane" by ' "$office_root/log/error_log" || true; }
# The user the backend was started for with job N (its argv[2]).
office_backend_user() {
  grep -q "\[Job $1\] Started backend $office_root/bin/backend/tolvane " "$office_root/log/error_log" || return 0
  sed -n "s/^.*\[Job $1\] argv\[2\]=\"\(.*\)\"\$/\1/p" "$office_root/log/error_log" | tail -n 1
}
# The job options the backend was started with for job N (its argv[5]).
office_backend_options() {
  sed -n "s/^.*\[Job $1\] argv\[5\]=\"\(.*\)\"\$/\1/p" "$office_root/log/error_log" | tail -n 1
}
# Job N has ended (completed, cancelled or aborted).
office_job_ended() {
  CUPS_USER=root lpstat -h "$office_socket" -W completed -o Tolvane 2>/dev/null | grep -q "^Tolvane-$1 "
}
office_job_completed() { grep -q "\[Job $1\] Job completed\." "$office_root/log/error_log"; }
office_queue_empty() { [ -z "$(CUPS_USER=root lpstat -h "$office_socket" -o Tolvane 2>/dev/null)" ]; }

# ---- accounts -------------------------------------------------------------

# office_add_account VAR PREFIX: a throw-away account with a random
# password, no Setup and no session; its name goes into VAR.
office_add_account() {
  local name password
  name=$("$office_testbed" user-add "$2") || office_fail "useradd failed"
  office_accounts+=("$name")
  password=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
  printf '%s:%s\n' "$name" "$password" | chpasswd || office_fail "chpasswd failed for $name"
  # shellcheck disable=SC2034  # read by the scripts that source this one
  office_passwords[$name]=$password
  printf -v "$1" '%s' "$name"
}
office_home() { getent passwd "$1" | cut -d: -f6; }
# Where office mode puts an account's PDFs: the contract's default, the
# desktop (the account has no Tolvane store that could name another).
office_folder() { echo "$(office_home "$1")/Desktop"; }
office_pdf_count() { find "$1" -maxdepth 1 -type f -name '*.pdf' 2>/dev/null | wc -l; }
# The words that run a program as the account, in its environment alone.
office_as() {
  local words
  mapfile -t words < <("$office_testbed" user-command "$1")
  shift
  "${words[@]}" "$@"
}

# ---- printing -------------------------------------------------------------

# A command in the client namespace, in an environment of its own (no
# CUPS_SERVER, no certificate of a local cupsd), without a terminal (so
# nothing can ask for a password), for at most 90 s.
office_in_client() {
  timeout 90 setsid ip netns exec "$office_client_ns" env -i PATH=/usr/bin:/bin HOME="$office_root/client" \
    CUPS_STATEDIR="$office_root/client" LANG=C.UTF-8 "$@" </dev/null
}
# office_uri SCHEME [ACCOUNT [PASSWORD]]: the queue's address on the server
# from the client, with the credentials in it.
office_uri() {
  local who=""
  [ $# -lt 2 ] || who="$2${3:+:$3}@"
  echo "$1://$who$office_server_addr:631/printers/Tolvane"
}
# office_print_from_client URI FILE [OUT]: Print-Job with ipptool from the
# client namespace (document-format from the file's name); prints the job's
# id and returns 0 when the server took it. ipptool's answer goes to OUT.
office_print_from_client() {
  local out=${3:-$office_root/work/ipptool.out} status=0
  office_in_client ipptool -T 30 -tv -f "$2" "$1" /usr/share/cups/ipptool/print-job.test >"$out" 2>&1 || status=$?
  [ "$status" = 0 ] || return "$status"
  office_job_id_in "$out"
}
# cupsd names a client that it counts as its own host "localhost" (and
# exempts it from its TLS rule), as it would one on a 127/8 address.
office_client_seen_as_local() {
  grep -qE '\] Accepted from localhost:[0-9]+ \(IPv[46]\)' "$office_root/log/error_log"
}
# office_plain_basic_print ACCOUNT PASSWORD FILE: a Print-Job in IPP's
# encoding, sent by curl from the client namespace over plain HTTP with
# Basic credentials; prints the HTTP status. (CUPS's own clients switch to
# TLS when the server asks; this one does not.)
office_plain_basic_print() {
  local body="$office_root/work/plain-basic.ipp"
  {
    printf '\x02\x00\x00\x02\x00\x00\x00\x01\x01'  # IPP 2.0, Print-Job, request 1, operation attributes
    office_ipp_attribute 47 attributes-charset utf-8
    office_ipp_attribute 48 attributes-natural-language en
    office_ipp_attribute 45 printer-uri "ipp://$office_server_addr:631/printers/Tolvane"
    office_ipp_attribute 42 requesting-user-name "$1"
    office_ipp_attribute 49 document-format application/pdf
    printf '\x03'  # end of attributes, the document follows
    cat "$3"
  } >"$body"
  office_in_client curl -s -o /dev/null -w '%{http_code}' -u "$1:$2" --basic -H 'Content-Type: application/ipp' \
    -H 'Expect:' --data-binary "@$body" "http://$office_server_addr:631/printers/Tolvane" || true
}
# One attribute: its tag (hex), name and value, each with its length.
office_ipp_attribute() {
  # shellcheck disable=SC2059  # the tag's byte, as an escape
  printf "\\x$1"
  office_ipp_string "$2"
  office_ipp_string "$3"
}
office_ipp_string() { printf "\\x$(printf %02x $((${#1} >> 8)))\\x$(printf %02x $((${#1} & 255)))%s" "$1"; }
office_job_id_in() { sed -n 's/^ *job-id (integer) = \([0-9]*\)$/\1/p' "$1" | tail -n 1; }
# office_print_as_samba ACCOUNT FILE TITLE: what Samba's print share does
# with a job of ACCOUNT's: root on the server's socket (peer credentials),
# requesting-user-name the account, the job named by Samba, the owner in
# the job attribute tolvane-owner (smb.conf `cups options`). Prints the id.
office_print_as_samba() {
  office_print_as_samba_test
  local out="$office_root/work/samba.out"
  CUPS_USER=root timeout 90 ipptool -T 30 -tv -d account="$1" -d title="$3" -f "$2" "$(office_socket_uri)" \
    "$office_root/work/samba.test" </dev/null >"$out" 2>&1 || return $?
  office_job_id_in "$out"
}
office_print_as_samba_test() {
  cat >"$office_root/work/samba.test" <<'EOF'
{
  NAME "Print-Job as Samba's print share sends it"
  OPERATION Print-Job
  GROUP operation-attributes-tag
  ATTR charset attributes-charset utf-8
  ATTR language attributes-natural-language en
  ATTR uri printer-uri $uri
  ATTR name requesting-user-name $account
  ATTR name job-name $title
  ATTR mimeMediaType document-format $filetype
  GROUP job-attributes-tag
  ATTR name tolvane-owner $account
  FILE $filename
  STATUS successful-ok
  STATUS successful-ok-ignored-or-substituted-attributes
  EXPECT job-id
}
EOF
}
# office_print_claiming URI FILE OWNER: from the client, a job that claims
# another owner (requesting-user-name and tolvane-owner) whatever account
# the URI logs in as. Prints the id.
office_print_claiming() {
  office_print_as_samba_test
  local out="$office_root/work/claim.out"
  office_in_client ipptool -T 30 -tv -d account="$3" -d title=Anspruch -f "$2" "$1" "$office_root/work/samba.test" \
    >"$out" 2>&1 || return $?
  office_job_id_in "$out"
}
# office_print_locally ACCOUNT FILE [TITLE]: lp on the server's socket as
# the account itself. Prints the id.
office_print_locally() {
  local said
  said=$(office_as "$1" lp -h "$office_socket" -d Tolvane ${3:+-t "$3"} "$2") || return $?
  echo "${said#request id is Tolvane-}" | cut -d' ' -f1
}
