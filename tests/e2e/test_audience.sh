#!/usr/bin/env bash
# The audience screen with one screen, on an X server of its own (2560 x 1600): --audience opens
# a second window; dragged to twice the contest area's size, it shows what the host's window
# shows at twice the size, and clicks on it change nothing. With --audience=0, the host's own
# screen, it opens beside the host's window, which keeps its clicks.
source "$(dirname "$0")/lib.sh"
exe=$1
need Xvfb xdpyinfo xdotool import compare convert

# A display of its own: the first free one from 70 (or ZENDRILO_AUDIENCE_DISPLAY).
own_display 70 89 2560x1600 "${ZENDRILO_AUDIENCE_DISPLAY:-}"

start_with_audience "$exe"
audience=$E2E_AUDIENCE

# Side by side, so that neither covers the other in a screenshot.
xdotool windowmove "$E2E_WINDOW" 1700 0
xdotool windowsize "$audience" 1584 1132
xdotool windowmove "$audience" 0 0
audience_size() { xdotool getwindowgeometry "$audience" | awk '/Geometry/ {print $2}'; }
wait_quietly eval '[ "$(audience_size)" = 1584x1132 ]' || fail "the audience window is $(audience_size)"

# The mean difference per channel (0-255) between the audience window and the host's at twice
# its size.
difference() {
  import -silent -window "$audience" "$E2E_SHOTS/$1-audience.png" 2>/dev/null || fail "no screenshot"
  shot "$1"
  convert "$E2E_SHOTS/$1.png" -crop 792x566+0+0 +repage -filter point -resize 200% \
    "$E2E_SHOTS/$1-host2x.png"
  compare -metric MAE "$E2E_SHOTS/$1-audience.png" "$E2E_SHOTS/$1-host2x.png" null: 2>&1 |
    sed -E 's/.*\(([0-9.e-]+)\).*/\1/' | awk '{printf "%d", $1 * 255}'
}
# The audience screen follows the host's window once it has repainted: expect_same NAME, after
# the host's window shows the state NAME.
expect_same() {
  local d
  close_to_host() {
    d=$(difference "$1") # compare tells a difference by its status too
    [ -n "$d" ] && [ "$d" -lt 12 ]
  }
  wait_quietly close_to_host "$1" || fail "$1: the audience screen differs from the host's window by $d"
  echo "$1: mean difference $d"
}

expect_same intro
click 400 200 # intro to the menu
shot_when menu on_menu menu
expect_same menu
# Clicks on the audience screen where it shows "Fase I - Diretas" and the inspection figure,
# then one on team 1's picture on the host's window: once its frame is red, the program has
# handled the two before it.
xdotool mousemove --window "$audience" 120 160 click 1
xdotool mousemove --window "$audience" 1400 400 click 1
click 110 460
shot_when still-menu pixel_is still-menu $((1 + 30 + 78)) $((407 + 6)) FF0000
on_menu still-menu || fail "a click on the audience screen changed the host's page"
click 60 80 # "Fase I - Diretas"
shot_when board pixel_is board $((1 + 168 + 100)) $((1 + 128 + 55)) "$(asset_pixel bpneutro 100 55)" 30
expect_same board
click $((1 + 168 + 64)) $((1 + 128 + 32)) # the first tile
shot_when question pixel_is question $((1 + 456 + 300)) $((1 + 144 + 50)) "$(asset_pixel bineutro 300 50)" 30
expect_same question

# The host's own screen asked for (--audience=0, one screen): a window of its own beside the
# host's, never over it, the host told why on stderr; a click on the host's window acts.
stop_program
( cd "$E2E_WORK" && exec ./zendrilo --audience=0 ) >"$E2E_WORK/own-screen.log" 2>&1 &
E2E_PID=$!
E2E_WINDOW= E2E_AUDIENCE=
wait_quietly both_windows || fail "--audience=0: not both windows: $(cat "$E2E_WORK/own-screen.log")"
shot_when own-first-paint pixel_is own-first-paint 3 3 FFFFFF
# X Y W H of a window on the screen.
geometry() {
  xdotool getwindowgeometry "$1" |
    awk '/Position/ {split($2, p, ","); x = p[1]; y = p[2]} /Geometry/ {split($2, s, "x"); print x, y, s[1], s[2]}'
}
read -r hx hy hw hh <<<"$(geometry "$E2E_WINDOW")"
read -r ax ay aw ah <<<"$(geometry "$E2E_AUDIENCE")"
[ "$ax" -ge $((hx + hw)) ] || [ $((ax + aw)) -le "$hx" ] || [ "$ay" -ge $((hy + hh)) ] ||
  [ $((ay + ah)) -le "$hy" ] ||
  fail "--audience=0: the audience window ($aw x $ah at $ax,$ay) covers the host's ($hw x $hh at $hx,$hy)"
grep -qF "Zendrilo: screen 0 is the window's own; the audience screen opens there as a window of its own" "$E2E_WORK/own-screen.log" ||
  fail "--audience=0: no warning: $(cat "$E2E_WORK/own-screen.log")"
click 400 200 # intro to the menu
shot_when own-menu on_menu own-menu
finish
