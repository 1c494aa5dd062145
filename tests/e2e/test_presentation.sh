#!/usr/bin/env bash
# Presentation mode on X11: without a window manager, under openbox, and maximised first.
source "$(dirname "$0")/lib.sh"
exe=$1
need xprop wmctrl openbox

# The hot spot Image5 at (736, 104) of the score panel, itself at (1, 407) of the window.
hot_x=761
hot_y=535

geometry() { # prints X Y W H of the window's inside, on the screen
  xwininfo -id "$E2E_WINDOW" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}

# centred CHECK SHOT W H: black around the contest area, the area centred in it, each pixel
# checked by CHECK (pixel_is, or expect_pixel to fail on the first one wrong).
centred() {
  local check=$1 shot=$2 w=$3 h=$4
  local left=$(((w - 792) / 2)) top=$(((h - 566) / 2))
  "$check" "$shot" 1 1 000000 8 &&
    "$check" "$shot" $((w - 2)) $((h - 2)) 000000 8 &&
    # The white page book's corner just inside the contest area.
    "$check" "$shot" $((left + 3)) $((top + 3)) FFFFFF
}
expect_centred() { centred expect_pixel "$@"; }

# presented SHOT X Y W H: the window frameless at that place ("" "": anywhere) and size, the area
# centred in it.
presented() {
  local x y w h
  read -r x y w h < <(geometry)
  { [ -z "$2" ] || [ "$x $y" = "$2 $3" ]; } && [ "$w $h" = "$4 $5" ] &&
    xprop -id "$E2E_WINDOW" _NET_FRAME_EXTENTS | grep -q '0, 0, 0, 0' &&
    centred pixel_is "$1" "$w" "$h"
}

# handled SHOT W H: the program has handled every click sent before: team 1's picture clicked
# last (a selection, nothing else), its frame thl1 turns red.
handled() {
  local left=$((($2 - 792) / 2)) top=$((($3 - 566) / 2))
  click $((left + 110)) $((top + 460))
  shot_when "$1" pixel_is "$1" $((left + 1 + 30 + 78)) $((top + 407 + 6)) FF0000
}

# 1. No window manager: there is no frame to take off; the window stays where it is.
start_program "$exe"
read -r x0 y0 w0 h0 < <(geometry)
click $hot_x $hot_y
handled bare "$w0" "$h0"
read -r x1 y1 w1 h1 < <(geometry)
[ "$x1 $y1 $w1 $h1" = "$x0 $y0 $w0 $h0" ] || fail "without a window manager the window moved: $x0 $y0 $w0 $h0 -> $x1 $y1 $w1 $h1"
expect_pixel bare 3 3 FFFFFF
stop_program

# 2. Under openbox: the frame goes, the window keeps its outer place and size.
start_window_manager
trap 'kill $E2E_WM 2>/dev/null' EXIT
start_program "$exe"
wait_for "openbox to frame the window" framed
read -r x0 y0 w0 h0 < <(geometry)
extents=$(xprop -id "$E2E_WINDOW" _NET_FRAME_EXTENTS | grep -o '[0-9, ]*$' | tr -d ' ')
IFS=, read -r fl fr ft fb <<<"$extents"
[ -n "$fb" ] || fail "openbox gave the window no frame ($extents)"
outer_w=$((w0 + fl + fr))
outer_h=$((h0 + ft + fb))
click $hot_x $hot_y
shot_until framed presented framed $((x0 - fl)) $((y0 - ft)) "$outer_w" "$outer_h"
read -r x1 y1 w1 h1 < <(geometry)
[ "$w1 $h1" = "$outer_w $outer_h" ] || fail "frameless window is ${w1}x${h1}, expected the outer ${outer_w}x${outer_h}"
[ "$x1 $y1" = "$((x0 - fl)) $((y0 - ft))" ] || fail "frameless window at $x1,$y1, expected $((x0 - fl)),$((y0 - ft))"
xprop -id "$E2E_WINDOW" _NET_FRAME_EXTENTS | grep -q '0, 0, 0, 0' || fail "the frame is still there"
expect_centred framed "$w1" "$h1"
click $((hot_x + (w1 - 792) / 2)) $((hot_y + (h1 - 566) / 2))
handled framed_again "$w1" "$h1"
read -r x2 y2 w2 h2 < <(geometry)
[ "$x2 $y2 $w2 $h2" = "$x1 $y1 $w1 $h1" ] || fail "a second click moved the window"
expect_centred framed_again "$w1" "$h1"
stop_program

# 3. Maximised first: the contest area ends up centred on a black screen.
read -r sw sh < <(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[1], d[2]}')
maximised() {
  local x y w h
  read -r x y w h < <(geometry)
  xprop -id "$E2E_WINDOW" _NET_WM_STATE | grep -q MAXIMIZED_VERT &&
    xprop -id "$E2E_WINDOW" _NET_WM_STATE | grep -q MAXIMIZED_HORZ && [ "$w" -gt 800 ]
}
start_program "$exe"
wait_for "openbox to frame the window" framed
wmctrl -i -r "$E2E_WINDOW" -b add,maximized_vert,maximized_horz
wait_for "the window to be maximised" maximised
click $hot_x $hot_y
shot_until maximised presented maximised "" "" "$sw" "$sh"
read -r x1 y1 w1 h1 < <(geometry)
[ "$w1 $h1" = "$sw $sh" ] || fail "the maximised frameless window is ${w1}x${h1}, the screen ${sw}x${sh}"
expect_centred maximised "$w1" "$h1"
kill $E2E_WM 2>/dev/null
finish
