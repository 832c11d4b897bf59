#!/usr/bin/env bash
# Installs what Tolvane needs, from Debian's packages only:
#   scripts/install-deps.sh run   what building and running the programs needs
#   scripts/install-deps.sh       that and what the tests, the fuzz targets and
#                                 the package need
# Quick when everything is present already.
set -euo pipefail
# To build and run: the compiler and Qt 6 (qt6-translations-l10n: Qt's own
# German texts, the standard buttons "Ja", "Nein"); Ghostscript, which makes
# the PDFs; libcups2-dev: Setup's CUPS form and the backend; libqpdf-dev,
# pkg-config: PDF jobs read and written without loss; poppler-utils: the
# main job counts the PDF's pages; xdg-utils: the converter opens the PDF.
run=(cmake ninja-build g++ qt6-base-dev qt6-translations-l10n ghostscript poppler-utils xdg-utils libcups2-dev
     libqpdf-dev pkg-config)
# To test: GoogleTest; cups: a private cupsd with its filters; enscript,
# groff: jobs the tests print; qpdf: the tests look into the PDFs with it;
# zlib1g-dev: they make PDFs that unpack into gigabytes; clang-14, libclang-rt-14-dev: the fuzz targets (libFuzzer and the
# sanitizers); dpkg-dev, file: CPack makes the Debian package with them;
# lintian checks it.
tests=(libgtest-dev libgmock-dev cups cups-ipp-utils iproute2 enscript groff qpdf zlib1g-dev clang-14 libclang-rt-14-dev
       dpkg-dev file lintian)
case "${1:-all}" in
  run) packages=("${run[@]}") ;;
  all) packages=("${run[@]}" "${tests[@]}") ;;
  *) echo "usage: scripts/install-deps.sh [run]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
