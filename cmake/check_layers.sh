#!/usr/bin/env bash
# Run by the build: a layer includes only its own headers and those below it,
# so an upward include fails the build. platform/ includes only platform/,
# sim/ only platform/ and sim/.
set -euo pipefail
cd "$1"
upward() {  # FOLDER ALLOWED-REGEX
  grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$1" | grep -vE "#[[:space:]]*include[[:space:]]*\"($2)/" || true
}
found=$(upward platform 'platform'; upward sim 'platform|sim')
if [ -n "$found" ]; then
  echo "Upward includes (platform/ includes only platform/, sim/ only platform/ and sim/):" >&2
  echo "$found" >&2
  exit 1
fi
