#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehavior-
# Sanitizer) and runs each for the given number of seconds, starting from the seed
# corpus under fuzz/corpus. Fails when any target reports a crash, a leak, a timeout or
# running out of memory; the input that did it is left in the work directory.
# Usage: fuzz/run_fuzzers.sh [seconds per target (60)] [target ...]
set -uo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(source expression o65 ips link)

build=build-fuzz
CXX=clang++ cmake -S . -B "$build" -DKESTREL_FUZZ=ON -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
cmake --build "$build" -j"$(nproc)" >/dev/null || { cmake --build "$build" 2>&1 | tail -30; exit 1; }

work=${FUZZ_WORK_DIR:-$build/fuzz-work}
failed=0
for target in "${targets[@]}"; do
    corpus="$work/corpus-$target"
    artifacts="$work/artifacts-$target/"
    mkdir -p "$corpus" "$artifacts"
    cp -n fuzz/corpus/"$target"/* "$corpus"/ 2>/dev/null || true
    log="$work/$target.log"
    echo "== fuzz_$target for ${seconds}s"
    # Inputs of a few KiB are enough to reach every statement and record kind.
    "$build/fuzz/fuzz_$target" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=4096 -print_final_stats=1 -artifact_prefix="$artifacts" >"$log" 2>&1
    status=$?
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$log" | sed 's/^/   /'
    if [[ $status -ne 0 ]] || ls "$artifacts" | grep -qE '^(crash|leak|timeout|oom|slow-unit)-'; then
        echo "   FAILED (status $status); see $log and $artifacts"
        grep -m5 -E 'ERROR|SUMMARY|runtime error' "$log" | sed 's/^/   /'
        failed=1
    fi
done
exit $failed
