#!/usr/bin/env bash
# Builds Zendrilo and starts it with the sample contest beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display to open the window on (DISPLAY is not set)." >&2
  exit 1
fi
exec build/default/zendrilo "$@"
