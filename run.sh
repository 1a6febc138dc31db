#!/usr/bin/env bash
# Installs what is missing, builds the three optimised programs a user runs (resivo, the batch
# program orvinta that its "Batch Inversion" starts, and the marine program pelagix; no tests, no
# benchmarks), and opens Resivo: on the file given, or else on the bundled
# sample project: the line examples/MakeSample.cpp writes, inverted, its section drawn.
set -euo pipefail
cd "$(dirname "$0")"
scripts/ensure-packages.sh
cmake --preset release >/dev/null
cmake --build --preset release --target resivo orvinta pelagix
program="build/release/apps/resivo/resivo"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display found: run ./run.sh on a desktop, or set QT_QPA_PLATFORM=offscreen." >&2
    exit 1
fi
sample="examples/two-layer-line_m.RSVX"
if [ $# -eq 0 ] && [ -f "$sample" ]; then
    set -- "$sample"
fi
exec "$program" "$@"
