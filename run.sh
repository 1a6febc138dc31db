#!/usr/bin/env bash
# Installs what is missing, builds the optimised programs, and opens Resivo on the
# bundled sample data set.
set -euo pipefail
cd "$(dirname "$0")"
scripts/ensure-packages.sh
cmake --preset release >/dev/null
cmake --build --preset release
program="build/release/apps/resivo/resivo"
if [ ! -x "$program" ]; then
    echo "The main program Resivo is not built yet: only the core libraries exist so far."
    exit 0
fi
exec "$program" "$@"
