#!/usr/bin/env bash
# Seeds the fuzz corpora from the receiver recordings: seed_corpora.sh RECORDINGS_DIR OUT_DIR
# OUT_DIR/<target>/ gets one file per seed; existing files are kept.
set -eu  # no pipefail: "head" ends the pipes it cuts short
captures=$1
out=$2
if ! ls "$captures"/*.log >/dev/null 2>&1; then
  echo "seed_corpora.sh: no recordings (*.log) in $captures" >&2
  exit 1
fi
mkdir -p "$out"/{parsers,position,reception,sim_commands,registry,gpsd_filter,gpx}

seed() {  # seed TARGET NAME  (contents on stdin)
  cat >"$out/$1/$2"
}

# Any talker: two capitals.
talkers='[A-Z][A-Z]'

# The recorded stream of a capture, without its leading "#" lines.
stream() { awk 'body || !/^#/ { body = 1; print }' "$1"; }

n=0
for log in "$captures"/*.log; do
  name=$(basename "$log" .log)
  # reception: the first byte is the read size; the stream follows.
  { printf '2'; stream "$log" | head -c 4000; } | seed reception "$name"
  { printf '\x07'; stream "$log" | head -c 1500; } | seed reception "$name-small-reads"
  # and with its u-blox frames made whole again after each mutation (first byte 128 or more).
  if LC_ALL=C grep -q -a $'\xb5\x62' "$log"; then
    { printf '\x9f'; stream "$log" | head -c 6000; } | seed reception "$name-frames"
  fi
  # parsers: a few sentences of each kind, and a run of them (several talkers'
  # groups in turn); position: RMC and GSA pairs.
  stream "$log" | tr -d '\r' | grep -a -E "\\\$$talkers(GGA|GSA|GSV|GNS|GLL|ZDA)" | head -n 12 | while IFS= read -r line; do
    n=$((n + 1)); printf '%s' "$line" | seed parsers "$name-$n"
  done
  stream "$log" | tr -d '\r' | grep -a -E "\\\$$talkers(GGA|GSA|GSV|RMC|GNS|GLL|ZDA)" | head -n 40 | seed parsers "$name-run"
  rmc=$(stream "$log" | tr -d '\r' | grep -a -m1 -E "^\\\$${talkers}RMC" || true)
  gsa=$(stream "$log" | tr -d '\r' | grep -a -m1 -E "^\\\$${talkers}GSA" || true)
  if [ -n "$rmc$gsa" ]; then printf '%s\n%s' "$rmc" "$gsa" | seed position "$name"; fi
  # gpsd_filter: the first byte is the size of gpsd's pieces; gpsd's reports
  # among the recording's lines, as gpsd sends them.
  {
    printf '\x11{"class":"VERSION","release":"3.22","rev":"3.22","proto_major":3,"proto_minor":14}\r\n'
    printf '{"class":"DEVICES","devices":[{"class":"DEVICE","path":"/dev/ttyUSB0","activated":"2024-01-01T00:00:00.000Z"}]}\r\n'
    printf '{"class":"WATCH","enable":true,"json":false,"nmea":true}\r\n'
    stream "$log" | head -n 20
    printf '{"class":"TPV","device":"/dev/ttyUSB0","mode":3,"lat":-27.21,"lon":153.05}\r\n'
    stream "$log" | sed -n '21,30p'
  } | seed gpsd_filter "$name"
done

# reception and parsers: a stream through gpsd as its source passes it on:
# the greeting, the receiver's NMEA as gpsd writes it, and its reports.
gpsd_stream() {
  printf '{"class":"VERSION","release":"3.22","rev":"3.22","proto_major":3,"proto_minor":14}\r\n'
  printf '$GPGGA,205547.00,4404.1286,N,12118.8586,W,1,09,0.91,1132.83,M,-22.155,M,,*69\r\n'
  printf '{"class":"TPV","device":"/dev/pts/1","mode":3,"status":2,"time":"2018-10-25T20:55:47.000Z","lat":44.068809737,"lon":-121.314308893,"altMSL":1132.8426,"track":54.6684,"speed":0.004}\r\n'
  printf '{"class":"SKY","device":"/dev/pts/1","hdop":0.91,"pdop":1.73,"vdop":1.48,"satellites":[{"PRN":8,"el":37.0,"az":270.0,"ss":45.0,"used":true,"gnssid":0,"svid":8},{"PRN":46,"el":39.0,"az":191.0,"ss":47.0,"used":false,"gnssid":1,"svid":133},{"PRN":307,"gnssid":2,"svid":7,"sigid":4,"az":126.0,"el":23.0,"used":false},{"PRN":65,"ss":28.5,"used":true}]}\r\n'
  printf '{"class":"GST","device":"/dev/pts/1","time":"2018-10-25T20:55:47.000Z","rms":11.000,"lat":0.700,"lon":0.490,"alt":1.100}\r\n'
}
{ printf '2'; gpsd_stream; } | seed reception gpsd-stream
gpsd_stream | seed parsers gpsd-reports

# gpx: position log lines as the series writes them, and a few it cannot read.
printf '20070408,095304,153.031201,-27.126404\r\n20070408,095305,153.031202,-27.126405\r\n' | seed gpx walk
printf '20991231,235959,-180.000000,90.000000\r\n20240229,000000,-0.300000,0.000000\r\n' | seed gpx limits
printf '20070408,095304,179.600000,89.600000\r\n20070408,095304,153.6,-27.5999999999\r\n20000000,000000,0.000000,0.000000\r\n' |
  seed gpx refused

# sim_commands: the sentences gpsview sends (set-up byte 1: checksums added).
printf '\x01$PSRF101,0,0,0,0,0,0,12,8*1c\n$PSRF201,1*39\n$PSRF201,4*3C\n$PSRF201,5*3d\n' | seed sim_commands queries
printf '\x01$PSRF108,01*03\n$PSRF109,120\n$PSRF107,0,300,2000\n$PSRF103,00,00,00,01*24\n' | seed sim_commands settings
printf '\x01$PSRF100,0,38400,8,1,0*3C\n' | seed sim_commands to-binary
printf '\x06\xa0\x81\x02\x01\x01\x00\x01\x01\x01\x05\x01\x01\x01\x01\x01\x00\x01\x00\x01\x00\x01\x00\x01\x00\x01\x12\xc0\n' |
  seed sim_commands binary-to-nmea

# registry: a saved port choice and a few value types.
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_USERS\\Tolm_test]\r\n"COM"=dword:00000003\r\n"BAUD"=dword:00000002\r\n' |
  seed registry saved-port
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\x]\r\n"a"="text"\r\n"b"=hex:01,02\r\n"c"=hex(7):41,00,00,00\r\n@=dword:1\r\n' |
  seed registry types
printf 'Windows Registry Editor Version 5.00\r\n\r\n; a comment\r\n[HKEY_USERS\\Tolm_test] \r\n"COM"=dword:3\r\n"\xC0\x8A"=hex(4):01\r\n"l\\u{a}"=hex:01,\\\r\n  02\r\n[HKEY_CURRENT_USER\\x]\r\n"a"=-\r\n' |
  seed registry not-understood
