#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer and AddressSanitizer) in build-fuzz/ and runs
# the dBASE reader's target for the given number of seconds (default 30), starting from the
# real-world files and the test fixtures.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DBRENDOK_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz --parallel --target dbf_fuzz
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus"
cp tests/fixtures/corpus/*.dbf "$work/corpus/"
cp tests/fixtures/*.dbf "$work/corpus/" 2>/dev/null || true
mkdir -p build-fuzz/artifacts # crashing inputs are kept here
cd "$work"
"$OLDPWD/build-fuzz/tests/fuzz/dbf_fuzz" -max_total_time="$seconds" -rss_limit_mb=2048 \
    -artifact_prefix="$OLDPWD/build-fuzz/artifacts/" \
    -max_len=65536 -print_final_stats=1 corpus
