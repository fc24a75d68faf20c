#!/usr/bin/env bash
# The live cost where users see it: gpsview (GPS Status page showing) beside
# gpsd + xgps on one X server (Xvfb), each fed by its own simulated receiver
# on a pty at 4800 baud, measured over SECONDS once both have a fix. Then the
# click to repaint, per source: that session, then one on the built-in
# simulator and one on a replay of a recording, their tabs clicked CLICKS
# times each (click_to_repaint.py).
# Usage: desktop_cost.sh BUILD SECONDS CLICKS; prints "name value" lines.
set -euo pipefail
build=$1
seconds=$2
clicks=$3
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "$0")/proc_cpu.sh"
hwm_kb() { awk '/VmHWM/ { print $2 }' "/proc/$1/status"; }
# The one shown window whose name or class matches; empty if none comes.
window() {
  for _ in $(seq 100); do
    w=$(xdotool search --onlyvisible "$@" 2>/dev/null | head -1 || true)
    [ -n "$w" ] && { echo "$w"; return; }
    sleep 0.1
  done
}
start_sim() {
  "$build/gpssim" --baud 4800 >"$work/sim$1" 2>/dev/null &
  pids+=($!)
  for _ in $(seq 50); do [ -s "$work/sim$1" ] && break; sleep 0.1; done
  head -1 "$work/sim$1"
}

Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"

# Both receivers power on together: a fix (3D) comes 11 s later.
ours_pty=$(start_sim 1)
ref_pty=$(start_sim 2)
powered_on=$(date +%s)

# Our window at the top left of the screen, Open pressed on COM1=SOURCE; sets ours and w.
open_gpsview() {
  mkdir -p "$work/root"
  "$build/gpsview" --root "$work/root" --port "COM1=$1" >/dev/null 2>&1 &
  ours=$!; pids+=($ours)
  w=$(window --classname '^gpsview$')
  [ -n "$w" ] || { echo "desktop_cost: no gpsview window" >&2; exit 1; }
  xdotool windowmove "$w" 0 0
  # Open (button 1003 at 88,5 dialog units, 22 x 12: its middle in pixels).
  xdotool mousemove --window "$w" 176 18 click 1
}
open_gpsview "$ours_pty"

port=$((20000 + RANDOM % 10000))
gpsd -N -n -b -s 4800 -S "$port" "$ref_pty" 2>/dev/null &
gpsd_pid=$!; pids+=($gpsd_pid)
xgps "localhost:$port" >/dev/null 2>&1 &
xgps_pid=$!; pids+=($xgps_pid)
x=$(window --class '^xgps$')
[ -n "$x" ] && xdotool windowmove "$x" 300 0

wait_s=$((15 - ($(date +%s) - powered_on)))
[ "$wait_s" -gt 0 ] && sleep "$wait_s"
o0=$(cpu_ns $ours); r0=$(( $(cpu_ns $gpsd_pid) + $(cpu_ns $xgps_pid) ))
sleep "$seconds"
o1=$(cpu_ns $ours); r1=$(( $(cpu_ns $gpsd_pid) + $(cpu_ns $xgps_pid) ))
echo "gpsview_cpu_s_per_hour $(s_per_hour "$o0" "$o1" "$seconds")"
echo "reference_cpu_s_per_hour $(s_per_hour "$r0" "$r1" "$seconds")"
echo "gpsview_peak_kb $(hwm_kb $ours)"
echo "xgps_peak_kb $(hwm_kb $xgps_pid)"
echo "gpsd_peak_kb $(hwm_kb $gpsd_pid)"

# Click to repaint on each kind of source, the reference gone.
kill "$xgps_pid" "$gpsd_pid" 2>/dev/null || true
click_repaint() {
  local height p50 p99
  height=$(xdotool getwindowgeometry --shell "$w" | awk -F= '/^HEIGHT/ { print $2 }')
  read -r p50 p99 <<<"$(python3 "$(dirname "$0")/click_to_repaint.py" "$height" "$clicks")"
  echo "click_repaint_$1_p50 $p50"
  echo "click_repaint_$1_p99 $p99"
}
click_repaint pty
for source in sim "replay:$(cd "$(dirname "$0")/.." && pwd)/tests/recordings/bu353s4.log,loop"; do
  kill "$ours"
  wait "$ours" 2>/dev/null || true
  open_gpsview "$source"
  sleep 6  # the port's 3 s pause and the stream's first seconds
  click_repaint "${source%%:*}"
done
