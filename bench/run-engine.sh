#!/usr/bin/env bash
# Builds the release preset and runs the engine benchmark twice: first on every core the
# shell may use (with 8 threads when there are 8 or more, so that the 8-thread check is
# measured), then pinned with taskset to two of those cores with 2 threads. Both runs are
# made even when the first reports a failed check; the script fails when either does.
# The output and the benchmark's files stay in the build tree, under
# build/release/bench/engine/output/.
# CI never runs it.
#   bench/run-engine.sh [options of the benchmark]   for example --reference-192
#   bench/run-engine.sh --long [options]   the long lines of 288 to 480 electrodes on the fast
#                                          path only, J'WJ against the baseline kernel and the
#                                          plain loop, an iteration beside the baseline's
set -euo pipefail
if [ "${1:-}" = "--long" ]; then
    shift
    set -- --fast-only --landed --check-normal --surveys "DD 288,DD 384,DD 480" \
        --stages "normal,iteration 1" "$@"
fi
cd "$(dirname "$0")/.."
scripts/ensure-packages.sh
cmake --preset release >/dev/null
cmake --build --preset release --target resivo_engine_bench

bench=build/release/bench/engine/resivo_engine_bench
out=build/release/bench/engine/output
mkdir -p "$out"

# The processors this shell may use, one number a line, from its affinity list ("0-3,6").
allowed() {
    local list range
    list=$(awk '/^Cpus_allowed_list:/ { print $2 }' /proc/self/status)
    for range in ${list//,/ }; do
        if [[ $range == *-* ]]; then
            seq "${range%-*}" "${range#*-}"
        else
            echo "$range"
        fi
    done
}
mapfile -t cpus < <(allowed)

threads=${#cpus[@]}
if [ "$threads" -ge 8 ]; then
    threads=8
fi
status=0
echo "== All ${#cpus[@]} cores, $threads threads"
"$bench" --threads "$threads" --out "$out/all-cores" "$@" | tee "$out/all-cores.txt" || status=$?

if [ "${#cpus[@]}" -ge 2 ]; then
    pair="${cpus[0]},${cpus[1]}"
    echo
    echo "== Pinned to cores $pair, 2 threads"
    taskset -c "$pair" "$bench" --threads 2 --out "$out/two-cores" "$@" |
        tee "$out/two-cores.txt" || status=$?
else
    echo "Only one core is available: the two-core run is not measured."
fi
echo
echo "Output kept in $out/all-cores.txt and $out/two-cores.txt"
exit "$status"
