#!/usr/bin/env bash
# Keeps the layers apart: system headers only in the Linux platform layer
# (and in tests), and no program linking the test forms of the platform.
set -euo pipefail
cd "$(dirname "$0")/.."
fail=0
leaks=$(git grep -l -E '#include <(unistd|fcntl|spawn|dirent|signal|sys/[a-z_]+)\.h>' -- '*.cpp' '*.h' |
        grep -v -e '^platform/linux/' -e '^tests/' || true)
if [ -n "$leaks" ]; then
  echo "System headers outside platform/linux/:" >&2
  echo "$leaks" >&2
  fail=1
fi
fakes=$(git grep -l -E 'platform/fake/|tolvane_platform_fake' -- ':!tests/' ':!platform/' ':!scripts/check-layers.sh' ':!*.md' || true)
if [ -n "$fakes" ]; then
  echo "Test forms of the platform used outside the tests:" >&2
  echo "$fakes" >&2
  fail=1
fi
[ "$fail" -eq 0 ] && echo "layers: no system header outside platform/linux/, no fake outside the tests"
exit "$fail"
