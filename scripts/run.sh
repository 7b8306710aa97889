#!/usr/bin/env bash
# Installs what is needed, builds, and starts the program. On a machine without a display
# the program runs inside a virtual one (xvfb-run).
#   scripts/run.sh              start brendok
#   scripts/run.sh cli ARGS...  run the administrators' tool, e.g. scripts/run.sh cli sql Data "SELECT 1"
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh >/dev/null
scripts/build.sh >/dev/null
if [ "${1:-}" = "cli" ]; then
    shift
    exec build/bin/brendok-cli "$@"
fi
program=build/bin/brendok
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: starting brendok inside xvfb-run." >&2
    exec xvfb-run -a "$program" "$@"
fi
exec "$program" "$@"
