#!/usr/bin/env bash
# Prints gpsview's figures beside the reference (gpsd's gpsdecode, gpsd with cgps or xgps)
# measured in the same run on the same bytes. BUILD (default build) holds the
# binaries; BENCH_LIVE_SECONDS (default 60) is each live window; REPEATS (3) the
# turns of each side for the throughput and the live cost.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
live=${BENCH_LIVE_SECONDS:-60}
repeats=${REPEATS:-3}
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}" $(cat "$work"/*.pid 2>/dev/null); do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
. bench/proc_cpu.sh
hwm_kb() { awk '/VmHWM/ { print $2 }' "/proc/$1/status"; }
# Starts gpssim at 57600 baud on a new pty; prints the pty path.
start_sim() {
  "$build/gpssim" --baud 57600 >"$work/sim$1" 2>/dev/null &
  echo $! >"$work/sim$1.pid"  # called in a subshell: the caller stops it with stop_sim
  for _ in $(seq 50); do [ -s "$work/sim$1" ] && break; sleep 0.1; done
  head -1 "$work/sim$1"
}
stop_sim() { kill "$(cat "$work/sim$1.pid")" 2>/dev/null || true; }

echo "measuring throughput (${repeats} runs each) ..." >&2
# Everything but the throughput in one run; the throughput, ours and gpsdecode's,
# in turns of one process each: a process's speed on this kind of machine
# depends on where it lands, so both sides get the same draw.
"$build/bench/gpsview_bench" --benchmark_filter='ClickToHandler|SettingsFileLoad' \
  --benchmark_repetitions="$repeats" --benchmark_format=json >"$work/bench.json" 2>/dev/null
for i in $(seq "$repeats"); do
  GPSVIEW_BENCH_STREAM="$work/stream.nmea" "$build/bench/gpsview_bench" --benchmark_filter=ReceptionThroughput \
    --benchmark_format=json 2>/dev/null | python3 -c "import json,sys; d=json.load(sys.stdin)['benchmarks']
print([b for b in d if b.get('aggregate_name')=='median'][0]['bytes_per_second']/1e6)" >>"$work/ours_mbs"
  size=$(stat -c %s "$work/stream.nmea")  # written by our run
  s=$(date +%s.%N); gpsdecode <"$work/stream.nmea" >/dev/null; e=$(date +%s.%N)
  echo "$size / ($e - $s) / 1000000" | bc -l >>"$work/ref_mbs"
  # The whole program on the same bytes: a transcript of them, one line a second.
  s=$(date +%s.%N); "$build/gpsview" --transcript "$work/stream.nmea" >/dev/null; e=$(date +%s.%N)
  echo "$size / ($e - $s) / 1000000" | bc -l >>"$work/transcript_mbs"
  # u-blox UBX: the u-blox recordings repeated, ours and gpsdecode's reading of the same bytes.
  GPSVIEW_BENCH_UBX_STREAM="$work/stream.ubx" "$build/bench/gpsview_bench" --benchmark_filter=UbxReceptionThroughput \
    --benchmark_format=json 2>/dev/null | python3 -c "import json,sys; d=json.load(sys.stdin)['benchmarks']
print([b for b in d if b.get('aggregate_name')=='median'][0]['bytes_per_second']/1e6)" >>"$work/ours_ubx_mbs"
  size=$(stat -c %s "$work/stream.ubx")
  s=$(date +%s.%N); gpsdecode <"$work/stream.ubx" >/dev/null; e=$(date +%s.%N)
  echo "$size / ($e - $s) / 1000000" | bc -l >>"$work/ref_ubx_mbs"
done
mbs=$(median <"$work/ours_mbs")
ref_mbs=$(median <"$work/ref_mbs")
ubx_mbs=$(median <"$work/ours_ubx_mbs")
ref_ubx_mbs=$(median <"$work/ref_ubx_mbs")
transcript_mbs=$(median <"$work/transcript_mbs")
click() {
  python3 -c "import json; d=json.load(open('$work/bench.json'))['benchmarks']
c=[b for b in d if b['name'].startswith('ClickToHandler/$1')]
print('%.0f/%.0f' % (c[0]['p50_ms'], c[0]['p99_ms']), c[0]['p99_ms'])"
}
read -r click4800 click4800_p99 <<<"$(click 4800)"
read -r click38400 click38400_p99 <<<"$(click 38400)"
# Settings file load, microseconds per kB at the smallest and the largest file:
# alike when loading is linear in the size (a quadratic load differs 128-fold).
load=$(python3 -c "import json; d=json.load(open('$work/bench.json'))['benchmarks']
m=[b for b in d if b.get('run_name','').startswith('SettingsFileLoad/') and b.get('aggregate_name')=='median']
m.sort(key=lambda b: int(b['run_name'].split('/')[1]))
print('%.0f/%.0f' % (1e9 / m[0]['bytes_per_second'], 1e9 / m[-1]['bytes_per_second']))")
echo "measuring the transcript's memory on a 100 MB recording ..." >&2
# The lines of a real recording repeated to 100 MB (epochs follow each other
# as the RMC/GGA time changes); peak RSS of the whole headless run.
python3 - "$work/big.log" <<'PY'
import sys
lines = open("tests/recordings/haicom-305N.log", "rb").read().split(b"\n")
body = b"".join(line + b"\n" for line in lines if line and not line.startswith(b"#"))
with open(sys.argv[1], "wb") as out:
    for _ in range(100_000_000 // len(body) + 1):
        out.write(body)
PY
transcript_kb=$(python3 - "$build/gpsview" "$work/big.log" <<'PY'
import resource, subprocess, sys
subprocess.run([sys.argv[1], "--transcript", sys.argv[2], "--baud", "57600"], check=True,
               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
PY
)
rm -f "$work/big.log"

echo "measuring memory over a 24-hour virtual session ..." >&2
"$build/bench/gpsview_soak" 24 >"$work/soak" 2>/dev/null
soak_kb="$(awk '/peak_rss_kb_1h/ { print $2 }' "$work/soak")/$(awk '/peak_rss_kb_end/ { print $2 }' "$work/soak")"

echo "measuring live cost and start-up (${repeats} turns each of ${live} s windows) ..." >&2
# Ours and gpsd + cgps in turns, each on its own simulated receiver, and the
# medians compared: on this kind of machine one minute can cost twice the next.
our_live_turn() {
  local pty
  pty=$(start_sim "ours$1")
  "$build/bench/gpsview_live" "$pty" "$live" >"$work/live$1" 2>"$work/live$1.err"
  awk '/cpu_s_per_hour/ { print $2 }' "$work/live$1" >>"$work/ours_cpu"
  awk '/first_frame_ms/ { print $2 }' "$work/live$1" >>"$work/ours_start"
  awk '/peak_rss_kb/ { print $2 }' "$work/live$1" >>"$work/ours_rss"
  stop_sim "ours$1"
}
# The same with the Sky page left running instead of the Message page.
our_sky_turn() {
  local pty
  pty=$(start_sim "sky$1")
  "$build/bench/gpsview_live" "$pty" "$live" sky >"$work/sky$1" 2>"$work/sky$1.err"
  awk '/cpu_s_per_hour/ { print $2 }' "$work/sky$1" >>"$work/sky_cpu"
  stop_sim "sky$1"
}
ref_live_turn() {
  local pty port launched gpsd_pid script_pid cgps_pid t0 t1
  pty=$(start_sim "ref$1")
  port=$((20000 + RANDOM % 10000))
  stty -F "$pty" 57600 raw 2>/dev/null || true
  launched=$(date +%s%N)
  gpsd -N -n -b -s 57600 -S "$port" "$pty" 2>/dev/null &
  gpsd_pid=$!; pids+=($gpsd_pid)
  # The shell script starts becomes cgps (exec), so its pid is cgps's: only
  # the cgps this turn started is measured, not another user's.
  script -qfc "echo \$\$ >'$work/cgps$1.pid'; export TERM=xterm; exec cgps -s localhost:$port" "$work/cgps$1.out" \
    >/dev/null 2>&1 </dev/null &
  script_pid=$!; pids+=($script_pid)
  for _ in $(seq 200); do grep -q "Latitude" "$work/cgps$1.out" 2>/dev/null && break; sleep 0.05; done
  echo $(( ($(date +%s%N) - launched) / 1000000 )) >>"$work/ref_start"
  sleep 3
  cgps_pid=$(cat "$work/cgps$1.pid")
  t0=$(( $(cpu_ns $gpsd_pid) + $(cpu_ns "$cgps_pid") ))
  sleep "$live"
  t1=$(( $(cpu_ns $gpsd_pid) + $(cpu_ns "$cgps_pid") ))
  s_per_hour "$t0" "$t1" "$live" >>"$work/ref_cpu"
  echo $(( $(hwm_kb $gpsd_pid) + $(hwm_kb "$cgps_pid") )) >>"$work/ref_rss"
  kill "$cgps_pid" "$script_pid" "$gpsd_pid" 2>/dev/null || true
  stop_sim "ref$1"
}
for i in $(seq "$repeats"); do
  our_live_turn "$i"
  our_sky_turn "$i"
  ref_live_turn "$i"
done
ours_cpu=$(median <"$work/ours_cpu")
sky_cpu=$(median <"$work/sky_cpu")
ours_start=$(median <"$work/ours_start")
ours_rss=$(sort -n "$work/ours_rss" | tail -1)
ref_cpu=$(median <"$work/ref_cpu")
ref_start=$(median <"$work/ref_start")
ref_rss=$(sort -n "$work/ref_rss" | tail -1)

desktop=unmeasured
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v xgps >/dev/null; then
  echo "measuring live cost on an X display beside gpsd + xgps (${live} s windows) ..." >&2
  bench/desktop_cost.sh "$build" "$live" "${BENCH_CLICKS:-200}" >"$work/desktop" && desktop=measured
fi
value() { [ -f "$work/desktop" ] && awk -v k="$1" '$1 == k { print $2 }' "$work/desktop" || true; }

printf '\n%-44s %14s %14s  %s\n' "figure" "gpsview" "reference" "target"
printf '%-44s %14.2f %14.2f  %s\n' "throughput, MB/s (gpsdecode)" "$mbs" "$ref_mbs" ">= reference"
printf '%-44s %14.2f %14.2f  %s\n' "--transcript of the same bytes, MB/s" "$transcript_mbs" "$ref_mbs" ">= 1/2 of reference"
printf '%-44s %14.2f %14.2f  %s\n' "UBX throughput, MB/s (gpsdecode)" "$ubx_mbs" "$ref_ubx_mbs" ">= reference"
printf '%-44s %14.1f %14.1f  %s\n' "CPU s per hour at 57600 baud (gpsd+cgps)" "$ours_cpu" "$ref_cpu" \
  "<= reference and < 10.8 s (0.3%)"
printf '%-44s %14.1f %14.1f  %s\n' "the same with the Sky page shown" "$sky_cpu" "$ref_cpu" \
  "<= reference and < 10.8 s (0.3%)"
# Ours is timed inside the process from main(); theirs from the launch of gpsd.
printf '%-44s %14.0f %14d  %s\n' "start to first frame, ms (gpsd+cgps)" "$ours_start" "$ref_start" "-"
printf '%-44s %14d %14d  %s\n' "peak memory, kB (gpsd+cgps)" "$ours_rss" "$ref_rss" "-"
printf '%-44s %14d %14s  %s\n' "peak memory of --transcript, 100 MB file, kB" "$transcript_kb" "-" "< 150000"
printf '%-44s %14s %14s  %s\n' "click to handler at 4800 baud, ms p50/p99" "$click4800" "-" "p99 <= 120"
printf '%-44s %14s %14s  %s\n' "click to handler at 38400, bursty, p50/p99" "$click38400" "-" "p99 <= 120"
printf '%-44s %14s %14d  %s\n' "peak memory 1 h/24 h virtual, kB (gpsd+cgps)" "$soak_kb" "$ref_rss" "flat"
if [ "$desktop" = measured ]; then
  printf '%-44s %14.1f %14.1f  %s\n' "CPU s per hour on X, 4800 baud, GPS Status" "$(value gpsview_cpu_s_per_hour)" \
    "$(value reference_cpu_s_per_hour)" "<= 1/5 of reference (gpsd+xgps)"
  printf '%-44s %14d %14d  %s\n' "peak memory on X, kB (xgps; gpsd $(value gpsd_peak_kb))" "$(value gpsview_peak_kb)" \
    "$(value xgps_peak_kb)" "<= reference"
  for source in pty sim replay; do
    printf '%-44s %14s %14s  %s\n' "click to repaint on X, $source, ms p50/p99" \
      "$(value "click_repaint_${source}_p50")/$(value "click_repaint_${source}_p99")" "-" "p99 <= 50"
  done
else
  printf '%-44s %14s %14s  %s\n' "CPU s per hour on X, 4800 baud, GPS Status" "-" "-" "not measured: Xvfb, xdotool or xgps missing"
fi
printf '%-44s %14s %14s  %s\n' "settings file load, us per kB (6 kB/0.8 MB)" "$load" "-" "alike (linear)"
echo
python3 - "$mbs" "$ref_mbs" "$ours_cpu" "$ref_cpu" "$click4800_p99" "$click38400_p99" "$ubx_mbs" "$ref_ubx_mbs" "$sky_cpu" \
  "$(value gpsview_cpu_s_per_hour)" "$(value reference_cpu_s_per_hour)" \
  "$(value gpsview_peak_kb)" "$(value xgps_peak_kb)" \
  $(for source in pty sim replay; do value "click_repaint_${source}_p99"; done) <<'PY'
import sys
mbs, ref, cpu, refcpu, c4800, c38400, ubx, refubx, skycpu = map(float, sys.argv[1:10])
del sys.argv[7:10]  # the desktop's figures follow at their places as before
print("throughput:", "met" if mbs >= ref else f"short: {ref / mbs:.1f}x slower than gpsdecode")
print("UBX throughput:", "met" if ubx >= refubx else f"short: {refubx / ubx:.1f}x slower than gpsdecode")
for name, c in (("live cost", cpu), ("live cost, Sky page", skycpu)):
    ok = c <= refcpu and c < 10.8
    print(f"{name}:", "met" if ok else f"short: {c:.1f} s/h against {min(refcpu, 10.8):.1f} s/h allowed")
print("click to handler:", "met" if max(c4800, c38400) <= 120 else f"short: p99 {max(c4800, c38400):.0f} ms")
if len(sys.argv) > 11:
    worst = max(map(float, sys.argv[11:]))
    print("click to repaint on X:", "met" if worst <= 50 else f"short: p99 {worst:.0f} ms")
if sys.argv[7]:
    xcpu, xref, xkb, xgps_kb = map(float, sys.argv[7:11])
    ok = xcpu <= xref / 5 and xkb <= xgps_kb
    print("live cost on X:", "met" if ok else f"short: {xcpu:.1f} s/h against {xref / 5:.1f}, {xkb:.0f} kB against {xgps_kb:.0f}")
PY
awk -v ours="$transcript_mbs" -v ref="$ref_mbs" 'BEGIN {
  print "transcript:", (ours >= ref / 2 ? "met" : sprintf("short: %.1f MB/s against %.1f", ours, ref / 2)) }'
