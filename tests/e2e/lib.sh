#!/usr/bin/env bash
# End-to-end harness: the real program in the X server of $DISPLAY, driven with xdotool at
# window coordinates and checked by the pixels of screenshots.
#
#   source "$(dirname "$0")/lib.sh"
#   start_program "$1"              # the executable; its sample contest beside it
#   click 120 80; double_click 760 535; type_text "A"
#   shot menu; expect_pixel menu 10 10 FFFFFF 30
#
# Folders: $E2E_WORK (the copy the program runs from; put bank files there before
# start_program to play another contest) and $E2E_SHOTS (screenshots, kept on failure).
set -uo pipefail

E2E_NAME=$(basename "$0" .sh)
E2E_WORK=$(mktemp -d)
E2E_SHOTS=${E2E_SHOTS_DIR:-$E2E_WORK/shots}
mkdir -p "$E2E_SHOTS"
E2E_PID=
E2E_WINDOW=

fail() {
  echo "FAIL ($E2E_NAME): $*" >&2
  echo "screenshots kept in $E2E_SHOTS" >&2
  stop_program
  exit 1
}

need() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || { echo "FAIL ($E2E_NAME): $tool is not installed" >&2; exit 1; }
  done
}

# Copies the executable and its contest into $E2E_WORK (files already there are kept) and
# starts it; waits for its window.
start_program() {
  local exe=$1
  need xdotool import convert
  [ -n "${DISPLAY:-}" ] || { echo "FAIL ($E2E_NAME): no DISPLAY" >&2; exit 1; }
  cp "$exe" "$E2E_WORK/zendrilo"
  local dir
  dir=$(dirname "$exe")
  for f in bqfase1.txt bqfase2.txt bqfase3.txt bqfase4.txt erro.wav acerto.wav letra.wav; do
    [ -e "$E2E_WORK/$f" ] || [ ! -e "$dir/$f" ] || cp "$dir/$f" "$E2E_WORK/$f"
  done
  ( cd "$E2E_WORK" && exec ./zendrilo ) >"$E2E_WORK/program.log" 2>&1 &
  E2E_PID=$!
  wait_for_window
}

# Waits for the window of the program started as $E2E_PID (the window titled TITLE, a regular
# expression, when given).
wait_for_window() {
  E2E_WINDOW=
  for _ in $(seq 100); do
    E2E_WINDOW=$(xdotool search --onlyvisible --pid "$E2E_PID" --name "${1:-^Zendrilo\$}" 2>/dev/null | head -1)
    [ -n "$E2E_WINDOW" ] && break
    kill -0 "$E2E_PID" 2>/dev/null || fail "the program ended: $(cat "$E2E_WORK/program.log")"
    sleep 0.1
  done
  [ -n "$E2E_WINDOW" ] || fail "no window appeared"
  settle
}

stop_program() {
  if [ -n "$E2E_PID" ]; then
    kill "$E2E_PID" 2>/dev/null
    wait "$E2E_PID" 2>/dev/null
    E2E_PID=
  fi
}

finish() {
  stop_program
  rm -rf "$E2E_WORK"
  echo "PASS ($E2E_NAME)"
  exit 0
}

# Lets the program handle what was sent and repaint.
settle() { sleep "${1:-0.4}"; }

click() {
  xdotool mousemove --window "$E2E_WINDOW" "$1" "$2" click 1
  settle "${3:-}"
}

double_click() {
  xdotool mousemove --window "$E2E_WINDOW" "$1" "$2" click --repeat 2 --delay 80 1
  settle "${3:-}"
}

type_text() {
  xdotool type --window "$E2E_WINDOW" --delay 50 "$1"
  settle
}

# Screenshot of the window into $E2E_SHOTS/NAME.png.
shot() {
  import -window "$E2E_WINDOW" "$E2E_SHOTS/$1.png" 2>/dev/null || fail "no screenshot $1"
}

# Window coordinates of a point on the page book, which sits 1 px inside the window's client.
at_page() { echo "$((1 + $1)) $((1 + $2))"; }

# Whether shot NAME shows the menu: the dark text of "Fase I - Diretas" on its line.
on_menu() {
  local darkest
  darkest=$(convert "$E2E_SHOTS/$1.png" -crop 270x1+34+82 +repage -format '%[fx:int(255*minima.r)]' info:)
  [ "${darkest:-255}" -lt 100 ]
}

# The colour at window coordinates as RRGGBB.
pixel() {
  convert "$E2E_SHOTS/$1.png" -crop "1x1+$2+$3" +repage -depth 8 txt:- 2>/dev/null |
    tail -1 | grep -o '#[0-9A-Fa-f]\{6\}' | head -1 | tr -d '#' | tr 'a-f' 'A-F'
}

# expect_pixel SHOT X Y RRGGBB [TOLERANCE per channel]
expect_pixel() {
  local got want=$4 tol=${5:-24}
  got=$(pixel "$1" "$2" "$3")
  [ -n "$got" ] || fail "no pixel at ($2, $3) of $1"
  local i
  for i in 0 2 4; do
    local a=$((16#${got:$i:2})) b=$((16#${want:$i:2}))
    local d=$((a > b ? a - b : b - a))
    [ "$d" -le "$tol" ] || fail "$1 at ($2, $3): colour $got, expected $want"
  done
}

# The window's size as WxH.
window_size() {
  xdotool getwindowgeometry "$E2E_WINDOW" | awk '/Geometry/ {print $2}'
}
