#!/bin/sh
# The window benchmark as a user meets the program: on an X server of its own (Xvfb), pinned
# to the cores named by CORES (default 0-3, four engine threads).
#
#   bench/run-window.sh [bench options]      e.g. bench/run-window.sh --surveys "DD 480"
#
# DISPLAY_NUMBER (default 97) names the Xvfb display; an X server already on it is used as
# it is. The release preset is built first.
set -eu
cd "$(dirname "$0")/.."
CORES=${CORES:-0-3}
DISPLAY_NUMBER=${DISPLAY_NUMBER:-97}

cmake --preset release >/dev/null
cmake --build --preset release --target resivo_window_bench -j 3 >/dev/null

started=""
if ! xdpyinfo -display ":$DISPLAY_NUMBER" >/dev/null 2>&1; then
    Xvfb ":$DISPLAY_NUMBER" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
    started=$!
    trap 'kill "$started" 2>/dev/null || true' EXIT INT TERM
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        xdpyinfo -display ":$DISPLAY_NUMBER" >/dev/null 2>&1 && break
        sleep 0.5
    done
fi

echo "Cores $CORES of $(nproc); load average $(cut -d' ' -f1-3 /proc/loadavg)"
DISPLAY=":$DISPLAY_NUMBER" QT_QPA_PLATFORM=xcb \
    taskset -c "$CORES" build/release/bench/ui/resivo_window_bench "$@"
echo "Load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
