#!/usr/bin/env bash
# Builds the Debian package build/deb/tolvane_<version>_<arch>.deb from the
# build in build/ (built first where it is not up to date; nothing is built
# twice) with CPack, and has lintian check it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' build/CPackConfig.cmake)
changelog=$(sed -n '1s/^tolvane (\(.*\)).*/\1/p' package/changelog)
if [ "$version" != "$changelog" ]; then
  echo "package/changelog names version $changelog, the project is $version: add an entry to package/changelog" >&2
  exit 1
fi
rm -rf build/deb
cpack --config build/CPackConfig.cmake -B build/deb >/dev/null
rm -rf build/deb/_CPack_Packages
deb=$(ls build/deb/tolvane_*.deb)
echo "$deb"
lintian --fail-on error "$deb"
