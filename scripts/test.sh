#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test, then the fuzzer for a bounded time,
# then builds a Release too. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
ctest --test-dir build --output-on-failure --parallel "$(nproc)"
scripts/fuzz.sh 30
scripts/build-release.sh
