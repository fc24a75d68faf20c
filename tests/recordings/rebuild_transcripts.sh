#!/usr/bin/env bash
# Writes the golden transcript of every recording in this folder anew from a build:
#
#   tests/recordings/rebuild_transcripts.sh BUILD_DIR
#
# NAME.log.transcript is what `gpsview --transcript NAME.log` prints for a user
# with no settings of their own. Review what a change did to every recording
# with `git diff tests/recordings` and commit the golden files with the change.
set -euo pipefail
shopt -s nullglob
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
gpsview=$(cd "$1" && pwd)/gpsview
if [ ! -x "$gpsview" ]; then
  echo "$0: no $gpsview: build the gpsview target first" >&2
  exit 2
fi

user=$(mktemp -d)
trap 'rm -rf "$user"' EXIT

failed=0
for log in "$here"/*.log; do
  status=0
  HOME=$user XDG_CONFIG_HOME=$user/config XDG_DATA_HOME=$user/data QT_QPA_PLATFORM=offscreen \
    "$gpsview" --transcript "$log" >"$log.transcript.new" 2>"$user/stderr" || status=$?
  if [ -s "$user/stderr" ]; then
    echo "$(basename "$log"): gpsview said on stderr:" >&2
    sed 's/^/  /' "$user/stderr" >&2
  fi
  # 1: the program ended on its own (a receiver left in SiRF binary), which a
  # transcript records; a crash is a fault to look at, not a golden file.
  if [ "$status" -gt 1 ]; then
    echo "$(basename "$log"): gpsview ended with status $status; its golden file is left as it was" >&2
    rm -f "$log.transcript.new"
    failed=1
    continue
  fi
  mv "$log.transcript.new" "$log.transcript"
done
for golden in "$here"/*.log.transcript; do
  [ -e "${golden%.transcript}" ] || { rm -f "$golden"; echo "removed $(basename "$golden"): its recording is gone"; }
done
exit $failed
