#!/usr/bin/env bash
# Installs what Tolvane needs to build and test, from Debian's packages only.
# Quick when everything is present already.
set -euo pipefail
# qt6-translations-l10n: Qt's own German texts (standard buttons "Ja", "Nein").
# cups, libcups2-dev: Setup's CUPS form and the backend, and a private cupsd
# with its filters for the tests; enscript, groff: jobs those tests print.
# clang-14, libclang-rt-14-dev: the fuzz targets (libFuzzer and the sanitizers).
# libqpdf-dev, pkg-config: PDF jobs read and written without loss; qpdf: the
# tests look into the PDFs with it. dpkg-dev, file: CPack makes the Debian
# package with them; lintian checks it.
packages=(cmake ninja-build g++ qt6-base-dev qt6-translations-l10n libgtest-dev libgmock-dev
          ghostscript poppler-utils xdg-utils cups libcups2-dev enscript groff clang-14 libclang-rt-14-dev
          libqpdf-dev pkg-config qpdf dpkg-dev file lintian)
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
