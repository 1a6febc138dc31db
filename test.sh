#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   ./test.sh [preset]     preset: dev (default), release, ci (sanitizers), tsan, or runs (the
#                          whole inversions alone, on an optimised build)
set -euo pipefail
cd "$(dirname "$0")"
preset="${1:-dev}"
scripts/ensure-packages.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"

# The number rules are checked again under a decimal-comma locale, made in the build tree
# so that no root rights are needed.
locales="build/$preset/locale"
if [ ! -d "$locales/it_IT.UTF-8" ]; then
    mkdir -p "$locales"
    localedef -c -i it_IT -f UTF-8 "$locales/it_IT.UTF-8" 2>/dev/null ||
        echo "Note: the it_IT.UTF-8 locale could not be made; the comma-locale run will be skipped"
fi

# Under ThreadSanitizer, reports wholly inside uninstrumented system libraries are suppressed.
if [ "$preset" = tsan ]; then
    export TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp ${TSAN_OPTIONS:-}"
fi

jobs="$(nproc 2>/dev/null || echo 2)"
cd "build/$preset"
set +e
ctest --output-on-failure -j "$jobs" 2>&1 | tee ctest.log
status=${PIPESTATUS[0]}
set -e
exit "$status"
