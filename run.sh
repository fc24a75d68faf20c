#!/usr/bin/env bash
# gpsview's front door: ./run.sh demo | test | test-sanitize | bench | build
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(build-essential cmake qt6-base-dev libgtest-dev googletest libbenchmark-dev
          fonts-dejavu-core libgl-dev clang libclang-rt-14-dev libx11-dev libxfixes-dev
          libglib2.0-dev pkg-config)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  else
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
}

build() {
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}

# The parts of a test run: a part that fails stops none of the others (only
# those that need what it builds), and the run ends by naming the failed parts.
failed_parts=()
part() {  # part NAME COMMAND...
  local name=$1 status=0
  shift
  echo "=== $name"
  set +e
  (set -e; "$@")
  status=$?
  set -e
  if [ "$status" -ne 0 ]; then
    failed_parts+=("$name")
    echo "=== $name FAILED (status $status)"
  fi
  return 0
}
part_failed() {
  local name
  for name in "${failed_parts[@]}"; do [ "$name" = "$1" ] && return 0; done
  return 1
}
skip_part() {  # skip_part NAME BECAUSE
  failed_parts+=("$1")
  echo "=== $1 not run: $2 failed"
}
summary() {
  if [ ${#failed_parts[@]} -eq 0 ]; then
    echo "=== every part passed"
    return 0
  fi
  echo "=== these parts failed:"
  printf '    %s\n' "${failed_parts[@]}"
  return 1
}

# Each test program whole, in one process, and the entries only ctest runs.
whole_suite() {
  cd "$1"
  QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" --timeout 300 -L whole
}

# One clang build serves both: the suite under the sanitizers and the libFuzzer
# targets (same instrumentation), so CI builds the code twice, not three times.
sanitized_build() {
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGPSVIEW_FUZZ=ON >/dev/null
  cmake --build build-fuzz -j "$(nproc)"
}

# One process per test: a test that leans on an earlier one's leftovers shows.
sanitized_suite() {
  cd build-fuzz
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS="suppressions=$PWD/../tests/sanitizers/lsan-qt.supp:print_suppressions=0"
  QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" --timeout 900 -L each
}

sanitized_suite_and_fuzzers() {
  part "clang build" sanitized_build
  if part_failed "clang build"; then
    skip_part "sanitizer suite" "the clang build"
    skip_part "fuzzers" "the clang build"
    return
  fi
  part "sanitizer suite" sanitized_suite
  part "fuzzers" env FUZZ_BUILD=build-fuzz fuzz/run_fuzzers.sh
}

cmd=${1:-demo}
shift || true
case "$cmd" in
  demo)
    install_missing
    build build
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      out=${GPSVIEW_SCREENSHOTS:-screenshots}
      echo "No display found: running the headless tour (a session on the simulated receiver)"
      echo "and writing a picture of every page at work into $out/"
      QT_QPA_PLATFORM=offscreen ./build/gpsview --tour "$out" "$@"
    else
      exec ./build/gpsview --port COM1=sim "$@"
    fi
    ;;
  test)
    # The suite (warnings as errors, each test program whole), then the same
    # suite under AddressSanitizer and UndefinedBehaviorSanitizer (one process
    # per test), then a short run of every fuzzer.
    # The gpsd: source is tested against the real daemon (gpsfake, from gpsd-clients, plays
    # recordings to it), the window on a real X server.
    PACKAGES+=(gpsd gpsd-clients xvfb xdotool)
    export GPSVIEW_REQUIRE_GPSD=1
    install_missing
    part "gcc build" build build -DGPSVIEW_WERROR=ON
    if part_failed "gcc build"; then
      skip_part "gcc suite" "the gcc build"
    else
      part "gcc suite" whole_suite build
    fi
    sanitized_suite_and_fuzzers
    summary
    ;;
  test-sanitize)
    PACKAGES+=(gpsd gpsd-clients xvfb xdotool)
    export GPSVIEW_REQUIRE_GPSD=1
    install_missing
    sanitized_suite_and_fuzzers
    summary
    ;;
  bench)
    # The references the figures are measured against, and the X display of the desktop row.
    PACKAGES+=(gpsd gpsd-clients bc xvfb xdotool python3 procps)
    install_missing
    build build
    bench/run_bench.sh "$@"
    ;;
  build)
    install_missing
    build build "$@"
    ;;
  *)
    echo "usage: ./run.sh demo|test|test-sanitize|bench|build" >&2
    exit 2
    ;;
esac
