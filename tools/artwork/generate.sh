#!/bin/sh
# Builds the artwork generator in /tmp/artbuild and writes every picture
# into assets/ (JPEGs) and assets/icons/ (PNG application icons).
# Usage: tools/artwork/generate.sh   (from anywhere inside the repository)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${ARTBUILD:-/tmp/artbuild}

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 >/dev/null

mkdir -p "$root/assets/icons"
QT_QPA_PLATFORM=offscreen "$build/zendrilo-artwork" "$root/assets"

if command -v identify >/dev/null 2>&1; then
    identify -format '%f %wx%h\n' "$root"/assets/*.jpg "$root"/assets/icons/*.png
fi
