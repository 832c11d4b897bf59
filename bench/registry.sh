#!/usr/bin/env bash
# The registry store with .reg files near the import limit (16 MB): the time
# `tolvane-registry import` takes and the time a read of the store then takes
# (`tolvane-registry export`), for many values in one key (set, removed, set
# again) and for many subkeys of one key written in reverse order.
# Usage: bench/registry.sh [values] [keys]   (after scripts/build.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
values=${1:-550000}
keys=${2:-450000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tool=build/tools/tolvane-registry
testbed=build/tests/tolvane-testbed
[ -x "$testbed" ] || { echo "build first: scripts/build.sh" >&2; exit 2; }
# The tool runs in a test home, as the end-to-end tests run it.
mapfile -t in_home < <("$testbed" home-command "$work")
now() { date +%s.%N; }

python3 - "$work" "$values" "$keys" <<'PY'
import sys
work, values, keys = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
with open(f"{work}/values.reg", "w", newline="") as f:
    f.write("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Bench]\r\n")
    f.writelines(f'"v{i}"=""\r\n' for i in range(values))
    f.writelines(f'"V{i}"=-\r\n' for i in range(values))
    f.writelines(f'"w{i}"="x"\r\n' for i in range(values // 10))
with open(f"{work}/keys.reg", "w", newline="") as f:
    f.write("REGEDIT4\r\n\r\n")
    f.writelines(f"[HKEY_CURRENT_USER\\Bench\\k{i:07d}]\r\n" for i in range(keys, 0, -1))
PY
for kind in values keys; do
  store="TOLVANE_REGISTRY=$work/$kind-store.reg"
  t0=$(now)
  "${in_home[@]}" "$store" "$tool" import "$work/$kind.reg"
  t1=$(now)
  "${in_home[@]}" "$store" "$tool" export >/dev/null
  t2=$(now)
  printf '%-6s .reg of %5.1f MB: import %6.2f s, then a read of the store %6.2f s\n' "$kind" \
    "$(awk "BEGIN {print $(stat -c %s "$work/$kind.reg") / 1048576}")" \
    "$(awk "BEGIN {print $t1 - $t0}")" "$(awk "BEGIN {print $t2 - $t1}")"
done
