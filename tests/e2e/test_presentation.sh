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

expect_centred() { # SHOT W H: black around the contest area, the area centred in it
  local shot=$1 w=$2 h=$3
  local left=$(((w - 792) / 2)) top=$(((h - 566) / 2))
  expect_pixel "$shot" 1 1 000000 8
  expect_pixel "$shot" $((w - 2)) $((h - 2)) 000000 8
  # The white page book's corner just inside the contest area.
  expect_pixel "$shot" $((left + 3)) $((top + 3)) FFFFFF
}

# 1. No window manager: there is no frame to take off; the window stays where it is.
start_program "$exe"
read -r x0 y0 w0 h0 < <(geometry)
click $hot_x $hot_y
shot bare
read -r x1 y1 w1 h1 < <(geometry)
[ "$x1 $y1 $w1 $h1" = "$x0 $y0 $w0 $h0" ] || fail "without a window manager the window moved: $x0 $y0 $w0 $h0 -> $x1 $y1 $w1 $h1"
expect_pixel bare 3 3 FFFFFF
stop_program

# 2. Under openbox: the frame goes, the window keeps its outer place and size.
openbox >"$E2E_WORK/openbox.log" 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null' EXIT
sleep 1
start_program "$exe"
settle 1
read -r x0 y0 w0 h0 < <(geometry)
extents=$(xprop -id "$E2E_WINDOW" _NET_FRAME_EXTENTS | grep -o '[0-9, ]*$' | tr -d ' ')
IFS=, read -r fl fr ft fb <<<"$extents"
[ -n "$fb" ] || fail "openbox gave the window no frame ($extents)"
outer_w=$((w0 + fl + fr))
outer_h=$((h0 + ft + fb))
click $hot_x $hot_y 1.5
shot framed
read -r x1 y1 w1 h1 < <(geometry)
[ "$w1 $h1" = "$outer_w $outer_h" ] || fail "frameless window is ${w1}x${h1}, expected the outer ${outer_w}x${outer_h}"
[ "$x1 $y1" = "$((x0 - fl)) $((y0 - ft))" ] || fail "frameless window at $x1,$y1, expected $((x0 - fl)),$((y0 - ft))"
xprop -id "$E2E_WINDOW" _NET_FRAME_EXTENTS | grep -q '0, 0, 0, 0' || fail "the frame is still there"
expect_centred framed "$w1" "$h1"
click $((hot_x + (w1 - 792) / 2)) $((hot_y + (h1 - 566) / 2)) 1
shot framed_again
read -r x2 y2 w2 h2 < <(geometry)
[ "$x2 $y2 $w2 $h2" = "$x1 $y1 $w1 $h1" ] || fail "a second click moved the window"
expect_centred framed_again "$w1" "$h1"
stop_program

# 3. Maximised first: the contest area ends up centred on a black screen.
start_program "$exe"
settle 1
wmctrl -i -r "$E2E_WINDOW" -b add,maximized_vert,maximized_horz
settle 1.5
click $hot_x $hot_y 2
shot maximised
read -r x1 y1 w1 h1 < <(geometry)
read -r sw sh < <(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[1], d[2]}')
[ "$w1 $h1" = "$sw $sh" ] || fail "the maximised frameless window is ${w1}x${h1}, the screen ${sw}x${sh}"
expect_centred maximised "$w1" "$h1"
kill $wm 2>/dev/null
finish
