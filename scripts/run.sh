#!/usr/bin/env bash
# Installs what is needed, builds, and starts the program. Until the program's windows exist
# this runs the administrators' command-line tool with the arguments given, for example:
#   scripts/run.sh sql /path/to/Data "SELECT COUNT(*) FROM Abonat"
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh >/dev/null
scripts/build.sh >/dev/null
exec build/src/cli/brendok-cli "$@"
