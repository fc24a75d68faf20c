#!/usr/bin/env bash
# Builds the fuzz targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer,
# libFuzzer) and runs them side by side, each for FUZZ_SECONDS (default 20).
# Exits non-zero when one finds a crash, a leak or a time-out; the input that
# did it is left in build-fuzz/crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-20}
# A fixed seed makes a short run repeatable (a failure in CI can be replayed
# here); FUZZ_SEED=0 lets libFuzzer pick a new one for exploring by hand.
seed=${FUZZ_SEED:-1}
build=${FUZZ_BUILD:-build-fuzz}
targets=(parsers position reception sim_commands registry gpsd_filter gpx)

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGPSVIEW_FUZZ=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzzers >/dev/null

mkdir -p "$build/crashes" "$build/logs"
fuzz/seed_corpora.sh tests/recordings "$build/corpus"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan-qt.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen

declare -A pids
for t in "${targets[@]}"; do
  "$build/fuzz/${t}_fuzzer" -max_total_time="$seconds" -seed="$seed" -timeout=25 -rss_limit_mb=4096 \
    -artifact_prefix="$build/crashes/$t-" "$build/corpus/$t" >"$build/logs/$t.log" 2>&1 &
  pids[$t]=$!
done

failed=0
for t in "${targets[@]}"; do
  if wait "${pids[$t]}"; then
    printf 'fuzz %-13s ok   %s\n' "$t" "$(grep -a -E '^#[0-9]+' "$build/logs/$t.log" | tail -1)"
  else
    failed=1
    printf 'fuzz %-13s FAILED, log: %s\n' "$t" "$build/logs/$t.log"
    grep -a -A30 -m1 -E 'ERROR|runtime error|deadly signal|timeout' "$build/logs/$t.log" || tail -30 "$build/logs/$t.log"
  fi
done
exit $failed
