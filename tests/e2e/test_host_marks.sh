#!/usr/bin/env bash
# The host's private marks on a real X server (2560 x 1600): with --audience, the host's window
# outlines the right answer before it is judged and says "Pontos pela metade" after a wrong
# answer, and neither they nor the host's map (F1) reach the audience screen; started without
# it, the host's window shows no mark at all.
source "$(dirname "$0")/lib.sh"
exe=$1
need Xvfb xdpyinfo xdotool import convert

own_display 70 89 2560x1600 "${ZENDRILO_AUDIENCE_DISPLAY:-}"

# host_pixels SHOT: how many pixels of the shot are the host's colour (#0060E0).
host_pixels() {
  convert "$E2E_SHOTS/$1.png" -alpha off -fuzz 4% -fill black +opaque '#0060E0' \
    -fill white -opaque '#0060E0' -colorspace Gray -format '%[fx:round(mean*w*h)]' info:
}
audience_shot() {
  timeout 20 import -silent -window "$E2E_AUDIENCE" "$E2E_SHOTS/$1.png" 2>/dev/null ||
    fail "no screenshot $1"
}
# The question page: phase I, question 1 (answer B), team 1 selected.
to_question() {
  click 400 200 # intro to the menu
  shot_when menu on_menu menu
  click 60 80 # "Fase I - Diretas"
  shot_when board pixel_is board $((1 + 168 + 100)) $((1 + 128 + 55)) "$(asset_pixel bpneutro 100 55)" 30
  click $((1 + 168 + 64)) $((1 + 128 + 32)) # tile f1t1b1
  click 110 460 # team 1
  shot_when "$1" pixel_is "$1" $((1 + 30 + 78)) $((407 + 6)) FF0000
}
# The left edge of answer B's background, and the state's caption under the answers.
right_x=$((1 + 456)) right_y=$((1 + 144 + 32))
state_x=$((1 + 456 + 1)) state_y=$((1 + 374 + 1))

start_with_audience "$exe"
xdotool windowmove "$E2E_WINDOW" 1700 0
xdotool windowsize "$E2E_AUDIENCE" 1584 1132
xdotool windowmove "$E2E_AUDIENCE" 0 0
to_question question
# The right answer outlined before judging, on the host's window alone.
shot_when marked pixel_is marked "$right_x" "$right_y" 0060E0 || fail "the right answer is not outlined: $(pixel marked "$right_x" "$right_y")"
audience_shot marked-audience
[ "$(host_pixels marked-audience)" = 0 ] || fail "the audience screen shows $(host_pixels marked-audience) pixels of the host's colour"
click $((1 + 472 + 20)) $((1 + 80 + 14)) # answer A: wrong, the points halved
shot_when halved pixel_is halved "$state_x" "$state_y" 0060E0 ||
  fail "no \"Pontos pela metade\" under the answers: $(pixel halved "$state_x" "$state_y")"
audience_shot halved-audience
[ "$(host_pixels halved-audience)" = 0 ] || fail "the audience screen shows the host's marks"
# The map too is the host's alone.
xdotool key --window "$E2E_WINDOW" F1
map_on() { pixel_is "$1" $((1 + 472 + 1)) $((1 + 80 + 10)) 0060E0; }
shot_when map map_on map || fail "no map on the host's window"
audience_shot map-audience
[ "$(host_pixels map-audience)" = 0 ] || fail "the audience screen shows the host's map"
stop_program

# Without the audience screen the host's window may be what the room sees: no mark.
start_program "$exe"
to_question plain
click $((1 + 472 + 20)) $((1 + 80 + 14)) # answer A
shot_when plain-halved pixel_is_not plain-halved $((1 + 456 + 100)) $((1 + 64 + 30)) "$(asset_pixel bineutro 100 30)" ||
  fail "answer A was not judged"
[ "$(host_pixels plain-halved)" = 0 ] || fail "the host's window shows $(host_pixels plain-halved) pixels of the host's colour without an audience screen"
finish
