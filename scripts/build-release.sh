#!/usr/bin/env bash
# Builds everything as a Release (-O3) in build-release/, with warnings as errors: the
# optimiser's own warnings only show up there.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build build-release --parallel
