#!/usr/bin/env bash
# Builds the Debian package `ordanix` from a Release build of the office programs in
# build-package/ (no tests, no benchmarks; binaries stripped) and prints the .deb's path.
# JOBS sets the number of compile jobs (default: one per core). Install the package with
#   sudo apt-get install ./build-package/ordanix_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBRENDOK_TESTS=OFF -DBRENDOK_BENCH=OFF
cmake --build build-package --parallel "${JOBS:-$(nproc)}"
cd build-package
rm -f ordanix_*.deb
cpack -G DEB
ls "$PWD"/ordanix_*.deb
