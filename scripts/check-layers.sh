#!/usr/bin/env bash
# Keeps the layers apart: system headers only in the Linux platform layer
# (and in tests), no program linking the test forms of the platform, and no
# program using another program's library.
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
# The programs (assistant, converter, setup, cups, print) share code only through
# the shared layers (common, platform, base): no program's library links or
# includes another program's, and the shared layers use none of them.
programs="assistant converter setup cups print"
for folder in $programs common platform base; do
  others=$(for p in $programs; do [ "$p" = "$folder" ] || printf '%s\n' "$p"; done | paste -sd'|')
  links=$(git grep --untracked -n -E "\btolvane_($others)(_[a-z_]+)?\b" -- "$folder/*CMakeLists.txt" "$folder/CMakeLists.txt" |
          grep -v -E '^[^:]+:[0-9]+:[[:space:]]*#' || true)
  includes=$(git grep --untracked -n -E "#include \"($others)/" -- "$folder/*.cpp" "$folder/*.h" || true)
  if [ -n "$links$includes" ]; then
    echo "$folder/ uses another program's library (shared code belongs in common/, platform/ or base/):" >&2
    [ -n "$links" ] && echo "$links" >&2
    [ -n "$includes" ] && echo "$includes" >&2
    fail=1
  fi
done
[ "$fail" -eq 0 ] && echo "layers: no system header outside platform/linux/, no fake outside the tests," \
  "no program using another program's library"
exit "$fail"
