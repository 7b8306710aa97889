#!/usr/bin/env bash
# Installs every Debian package that building, testing and running the program needs.
# Idempotent: packages already present are left as they are.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git
    libsqlite3-dev sqlite3 libicu-dev libpugixml-dev zlib1g-dev
    # The tests check archives against an independent reader and writer written in Python.
    python3
    # zipcmp, zipmerge and ziptool: Debian's libzip CMake files check that they are there.
    libzip-dev zipcmp zipmerge ziptool
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev clang-format
    qt6-base-dev qt6-base-dev-tools libgl-dev xvfb xauth
    # Templates are written at build time with libxlsxwriter; LibreOffice makes PDFs, converts
    # older .xls templates, recalculates every workbook the tests produce, and (Writer) reads
    # the filled RTF letters in the tests. poppler-utils draws PDF pages to pictures for
    # looking at them.
    libxlsxwriter-dev libreoffice-calc-nogui libreoffice-writer-nogui poppler-utils
    # Fonts with the widths of Arial and Calibri (libxlsxwriter's default), which LibreOffice
    # puts in their place, so a PDF breaks its lines and pages where Excel would.
    fonts-liberation2 fonts-crosextra-carlito
    # The HTTPS tests make a certificate for 127.0.0.1 with the openssl command.
    openssl
    # The remembered remote-backup login: the desktop keyring through libsecret, or AES-GCM
    # (libcrypto) under a per-user key file where there is no keyring; the backup service's
    # password hashes and random codes (libcrypto).
    libssl-dev libsecret-1-dev
    # The Debian package (scripts/package.sh): CPack finds the libraries the programs need with
    # dpkg-shlibdeps (dpkg-dev, part of build-essential), which needs the file command. The
    # install test checks the menu entry, the .bdk type and the icon with the desktop's tools.
    file desktop-file-utils shared-mime-info libxml2-utils
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
