#!/usr/bin/env bash
# The short fuzzing run of CI: builds the fuzz preset and runs every harness for 5 s over its
# seeds (fuzz/corpus, fuzz/regressions, the fixtures and, when present, the shared samples),
# as CTest tests labelled "fuzz" of the fuzz build, side by side on the cores. Any crash,
# sanitizer report, timeout, out-of-memory or leak fails it; a kept regression that fails
# again fails before the fuzzing starts, as the seeds are run first.
#   fuzz/smoke.sh            build, then every harness (FUZZ_JOBS at once, default: cores)
#   fuzz/smoke.sh --one NAME one harness (what each CTest test runs)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/fuzz"
samples="${RESIVO_SAMPLES:-$root/../shared/data}"
if [ -d "$samples" ]; then export RESIVO_SAMPLES="$samples"; else unset RESIVO_SAMPLES; fi

if [ "${1:-}" = "--one" ]; then
    name="$2"
    dir="$build/smoke/$name"
    rm -rf "$dir"
    mkdir -p "$dir/corpus" "$dir/findings"
    "$build/bin/fuzz_tool" seeds "$name" "$dir/seeds" >/dev/null
    exec "$build/bin/fuzz_$name" -max_total_time=5 -timeout=5 -rss_limit_mb=2048 \
        -malloc_limit_mb=512 -detect_leaks=1 -artifact_prefix="$dir/findings/" \
        "$dir/corpus" "$dir/seeds"
fi

cd "$root"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${FUZZ_BUILD_JOBS:-3}"
ctest --test-dir "$build" -L fuzz -j "${FUZZ_JOBS:-$(nproc)}" --output-on-failure
