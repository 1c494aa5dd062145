#!/usr/bin/env bash
# The audience screen with one screen, on an X server of its own (2560 x 1600): --audience opens
# a second window; dragged to twice the contest area's size, it shows what the host's window
# shows at twice the size, and clicks on it change nothing.
source "$(dirname "$0")/lib.sh"
exe=$1
need Xvfb xdpyinfo xdotool import compare convert

# A display of its own: the first free one from 70 (or ZENDRILO_AUDIENCE_DISPLAY).
display=${ZENDRILO_AUDIENCE_DISPLAY:-}
if [ -z "$display" ]; then
  for n in $(seq 70 89); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { display=:$n; break; }
  done
fi
[ -n "$display" ] || fail "no free display"
Xvfb "$display" -screen 0 2560x1600x24 -noreset -nolisten tcp >"$E2E_WORK/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
for _ in $(seq 50); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY=$display

cp "$exe" "$E2E_WORK/zendrilo"
for f in bqfase1.txt bqfase2.txt bqfase3.txt bqfase4.txt erro.wav acerto.wav letra.wav; do
  cp "$(dirname "$exe")/$f" "$E2E_WORK/$f"
done
( cd "$E2E_WORK" && exec ./zendrilo --audience ) >"$E2E_WORK/program.log" 2>&1 &
E2E_PID=$!
# The two windows of the program (search criteria must all hold: --all).
find_window() {
  xdotool search --all --onlyvisible --pid "$E2E_PID" --name "$1" 2>/dev/null | head -1
}
E2E_WINDOW= audience=
for _ in $(seq 100); do
  E2E_WINDOW=$(find_window '^Zendrilo$') audience=$(find_window 'plateia')
  [ -n "$E2E_WINDOW" ] && [ -n "$audience" ] && break
  sleep 0.1
done
[ -n "$E2E_WINDOW" ] || fail "no host window: $(cat "$E2E_WORK/program.log")"
[ -n "$audience" ] || fail "no audience window"
settle

# Side by side, so that neither covers the other in a screenshot.
xdotool windowmove "$E2E_WINDOW" 1700 0
xdotool windowsize "$audience" 1584 1132
xdotool windowmove "$audience" 0 0
settle 0.8
size=$(xdotool getwindowgeometry "$audience" | awk '/Geometry/ {print $2}')
[ "$size" = 1584x1132 ] || fail "the audience window is $size"

# The mean difference per channel (0-255) between the audience window and the host's at twice
# its size.
difference() {
  import -window "$audience" "$E2E_SHOTS/$1-audience.png" 2>/dev/null || fail "no screenshot"
  shot "$1"
  convert "$E2E_SHOTS/$1.png" -crop 792x566+0+0 +repage -filter point -resize 200% \
    "$E2E_SHOTS/$1-host2x.png"
  compare -metric MAE "$E2E_SHOTS/$1-audience.png" "$E2E_SHOTS/$1-host2x.png" null: 2>&1 |
    sed -E 's/.*\(([0-9.e-]+)\).*/\1/' | awk '{printf "%d", $1 * 255}'
}
expect_same() {
  local d
  d=$(difference "$1")
  echo "$1: mean difference $d"
  [ "$d" -lt 12 ] || fail "$1: the audience screen differs from the host's window by $d"
}

expect_same intro
click 400 200 # intro to the menu
expect_same menu
# Clicks on the audience screen where it shows "Fase I - Diretas" and the inspection figure.
xdotool mousemove --window "$audience" 120 160 click 1
xdotool mousemove --window "$audience" 1400 400 click 1
settle
shot still-menu
on_menu still-menu || fail "a click on the audience screen changed the host's page"
click 60 80 # "Fase I - Diretas"
expect_same board
click $((1 + 168 + 64)) $((1 + 128 + 32)) # the first tile
expect_same question
finish
