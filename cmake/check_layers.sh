#!/usr/bin/env bash
# Run by the build: a folder includes only its own headers and those of the
# folders below it, so an upward include (and with it a circle) fails the
# build. Each rule names a folder and the folders it may include from.
set -euo pipefail
cd "$1"

ruled=()
# FOLDER ALLOWED...: the includes in FOLDER of anything outside ALLOWED.
upward() {
  local folder=$1
  shift
  ruled+=("$folder")
  local allowed
  allowed=$(IFS='|'; echo "$*")
  grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$folder" |
    grep -vE "#[[:space:]]*include[[:space:]]*\"($allowed)/" || true
}

found=$(
  # The layers: platform/ < sim/ < the program.
  upward platform platform
  upward sim platform sim
  # Inside platform/: base/ < events/ < windows/ and serial/ < system/.
  upward platform/base platform/base
  upward platform/events platform/base platform/events
  upward platform/windows platform/base platform/events platform/windows
  upward platform/serial platform/base platform/events platform/serial
  upward platform/system platform/base platform/events platform/serial platform/system
  # A folder of platform/ without a rule would escape the order.
  for folder in platform/*/; do
    case " ${ruled[*]} " in *" ${folder%/} "*) ;; *) echo "${folder%/}: no rule in cmake/check_layers.sh" ;; esac
  done
  # The program: link/ < reception/ < pages/ < app/; resources/ (dialog
  # templates, control ids) below pages/, on the platform alone.
  upward link platform sim link
  upward reception platform sim link reception
  upward resources platform resources
  upward pages platform sim link reception resources pages
)
if [ -n "$found" ]; then
  echo "Includes against the layer order (cmake/check_layers.sh):" >&2
  echo "$found" >&2
  exit 1
fi
