#!/usr/bin/env bash
# The readers' fuzzing campaign.
#   fuzz/run.sh SECONDS [HARNESS...]   builds the fuzz preset and runs each harness (all by
#                                      default) for SECONDS, FUZZ_JOBS side by side (default:
#                                      one less than the cores); prints one table
#   fuzz/run.sh --check [PATH...]      checks that no file under the PATHs (default fuzz/)
#                                      shares a run of 32 bytes, other than one repeated byte,
#                                      with a file of the shared samples
# FUZZ_MAX_LEN (default 4096) caps the length of the inputs the fuzzer makes and of the seeds
# it starts from (the smoke run of CI replays the seeds whole). FUZZ_TARGET=N stops a harness
# once N executions are counted on the present code, freeing its core for the next one.
# Working files are in build/fuzz/campaign/HARNESS/: corpus/ (kept across runs), seeds/
# (made anew each run from fuzz/corpus, fuzz/regressions, the fixtures and the shared samples,
# RESIVO_SAMPLES or ../shared/data), findings/ (crash-, leak-, timeout-, oom- inputs), offer/
# (new inputs that add coverage over the seeds and pass the check: copy them to
# fuzz/corpus/HARNESS/ with the ending .fuzz to keep them), log and ledger (one line per
# run: date, seconds, executions, crashes, sanitizer reports, timeouts, out-of-memory, the
# fingerprint of the code it ran on, cores used). A change under src/ (the readers and all
# they call) gives a new fingerprint: the counts "on this code" start again.
# FUZZ_LANE=NAME lets several runs of one harness go side by side, each from its own shell:
# each keeps its seeds, offer/ and logs in lane-NAME/ and shares the corpus, findings and
# ledger, so their executions add up on the one count (with FUZZ_TARGET each lane runs at
# most what was left when it began).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

build="$root/build/fuzz"
lane="${FUZZ_LANE:-}"
if ! [[ "$lane" =~ ^[A-Za-z0-9_-]*$ ]]; then
    echo "FUZZ_LANE must be letters, digits, '-' or '_': $lane" >&2
    exit 2
fi
bin="$build/bin"
samples="${RESIVO_SAMPLES:-$root/../shared/data}"
if [ -d "$samples" ]; then
    export RESIVO_SAMPLES="$samples"
else
    unset RESIVO_SAMPLES
    samples=""
fi

build_preset() {
    cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz -j "${FUZZ_BUILD_JOBS:-3}" >"$build/build.log" 2>&1 ||
        { tail -40 "$build/build.log"; exit 1; }
}

# Files under the paths that share a run of 32 bytes with the shared samples (none: exit 0).
check_overlap() {
    if [ -z "$samples" ]; then
        echo "The shared samples are not present: nothing to check against"
        return 0
    fi
    "$bin/fuzz_tool" overlap "$samples" "$@"
}

mkdir -p "$build"
if [ "${1:-}" = "--check" ]; then
    shift
    build_preset
    if [ $# -eq 0 ]; then set -- "$root/fuzz"; fi
    check_overlap "$@"
    exit $?
fi

if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]]; then
    sed -n '2,15p' "$0"
    exit 2
fi
seconds="$1"
shift
if [ $# -gt 0 ]; then
    harnesses=("$@")
else
    harnesses=()
    for source in "$root"/fuzz/harness/*.cpp; do
        harnesses+=("$(basename "$source" .cpp)")
    done
fi
cores="$(nproc)"
jobs="${FUZZ_JOBS:-$((cores > 1 ? cores - 1 : 1))}"
max_len="${FUZZ_MAX_LEN:-4096}"
target="${FUZZ_TARGET:-0}"
# The code the executions are counted on: every source of the libraries.
code="$(cd "$root" && find src -maxdepth 3 \( -name '*.cpp' -o -name '*.h' -o -name CMakeLists.txt \) |
    LC_ALL=C sort | xargs cat | sha1sum | cut -c1-12)"

# Executions of a harness counted on the present code.
on_this_code() {
    awk -v code="$code" '$8 == code {s += $3} END {print s + 0}' "$1" 2>/dev/null || echo 0
}

build_preset

# The coverage of the last status line libFuzzer printed (its "cov:" field).
coverage() {
    grep -a -E '^#[0-9]+.*cov: [0-9]+' "$1" | tail -1 | sed -E 's/.*cov: ([0-9]+).*/\1/'
}

# A harness's working files of this lane (the harness's own folder when no lane is named).
work_dir() {
    echo "$build/campaign/$1${lane:+/lane-$lane}"
}

run_one() {
    local h="$1" dir="$build/campaign/$1"
    local work
    work="$(work_dir "$h")"
    mkdir -p "$dir/corpus" "$dir/findings" "$work"
    rm -rf "$work/seeds" "$work/offer"
    "$bin/fuzz_tool" seeds "$h" "$work/seeds" >/dev/null
    local limits=(-timeout=5 -rss_limit_mb=2048 -malloc_limit_mb=512 -detect_leaks=1
        -max_len="$max_len")
    local runs=()
    if [ "$target" -gt 0 ]; then
        local left=$((target - $(on_this_code "$dir/ledger")))
        if [ "$left" -le 0 ]; then return 0; fi
        runs=(-runs="$left")
    fi
    # Coverage of the seeds alone.
    "$bin/fuzz_$h" "${limits[@]}" -runs=0 "$work/seeds" >"$work/seeds.log" 2>&1 || true
    local start=$SECONDS
    set +e
    "$bin/fuzz_$h" "${limits[@]}" -max_total_time="$seconds" "${runs[@]}" -print_final_stats=1 \
        -artifact_prefix="$dir/findings/" "$dir/corpus" "$work/seeds" >"$work/log" 2>&1
    set -e
    local took=$((SECONDS - start))
    local execs sanitizer crashes timeouts ooms
    execs="$(grep -a 'stat::number_of_executed_units' "$work/log" | tail -1 | awk '{print $2}')"
    sanitizer="$(grep -a -c -E 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$work/log" || true)"
    crashes="$(grep -a -c -E 'ERROR: libFuzzer: (deadly signal|fuzz target exited)' "$work/log" || true)"
    timeouts="$(grep -a -c 'ERROR: libFuzzer: timeout' "$work/log" || true)"
    ooms="$(grep -a -c -E 'ERROR: libFuzzer: out-of-memory|malloc\(.*\) exceeds limit' "$work/log" || true)"
    # The run's line, also kept in the lane for the table (other lanes add to the ledger).
    echo "$(date -u +%FT%TZ) $took ${execs:-0} $crashes $sanitizer $timeouts $ooms $code $jobs" |
        tee "$work/last" >>"$dir/ledger"
    # New inputs that add coverage over the seeds, offered for fuzz/corpus when they pass the
    # check against the shared samples.
    mkdir -p "$work/offer"
    cp "$work/seeds"/* "$work/offer"/
    "$bin/fuzz_$h" -merge=1 "${limits[@]}" "$work/offer" "$dir/corpus" >"$work/merge.log" 2>&1 || true
    rm -f "$work/offer"/seed-*
    if [ -n "$samples" ]; then
        "$bin/fuzz_tool" overlap "$samples" "$work/offer" |
            sed -n 's/: 32 bytes at offset [0-9]* come from the shared samples$//p' |
            xargs -r rm -f || true
    fi
}

echo "Running ${#harnesses[@]} harnesses for $seconds s each, $jobs side by side"
started="$(date -u +%FT%TZ)"
running=0
for h in "${harnesses[@]}"; do
    if [ ! -x "$bin/fuzz_$h" ]; then
        echo "no harness named $h" >&2
        exit 2
    fi
    run_one "$h" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n || true
        running=$((running - 1))
    fi
done
wait || true

printf '%-12s %11s %6s %6s %12s %7s %8s %8s %6s %s\n' harness "execs run" "s" "exec/s" \
    "execs code" "s code" "cov seed" "cov end" corpus "crash/san/timeout/oom run, on code"
status=0
for h in "${harnesses[@]}"; do
    dir="$build/campaign/$h"
    work="$(work_dir "$h")"
    # A harness that reached FUZZ_TARGET (or could not start) wrote no line this run.
    last="$(cat "$work/last" 2>/dev/null || true)"
    if [ -z "$last" ] || [[ "${last%% *}" < "$started" ]]; then
        printf '%-12s not run: %s executions already on this code\n' "$h" \
            "$(on_this_code "$dir/ledger")"
        continue
    fi
    read -r _ took execs crashes sanitizer timeouts ooms _ <<<"$last"
    read -r e_code t_code c_code s_code to_code o_code < <(awk -v code="$code" \
        '$8 == code {e += $3; t += $2; c += $4; s += $5; to += $6; o += $7}
         END {print e + 0, t + 0, c + 0, s + 0, to + 0, o + 0}' "$dir/ledger")
    rate=$((took > 0 ? execs / took : execs))
    corpus="$(find "$dir/corpus" -type f | wc -l)"
    printf '%-12s %11s %6s %6s %12s %7s %8s %8s %6s %s\n' "$h" "$execs" "$took" "$rate" \
        "$e_code" "$t_code" "$(coverage "$work/seeds.log")" "$(coverage "$work/log")" "$corpus" \
        "$crashes/$sanitizer/$timeouts/$ooms, $c_code/$s_code/$to_code/$o_code"
    if [ $((crashes + sanitizer + timeouts + ooms)) -gt 0 ]; then
        status=1
        echo "    findings of $h: $dir/findings/ (log: $work/log)"
    fi
    offered="$(find "$work/offer" -type f | wc -l)"
    if [ "$offered" -gt 0 ]; then
        echo "    $offered new inputs offered in $work/offer/"
    fi
done
echo "code $code; inputs up to $max_len bytes; cores used: $jobs of $cores"
exit "$status"
