#!/usr/bin/env bash
# The audience screen beside the host's window on one wide X server of its own (3200 x 1200),
# sized 1911 x 1080 as on a projector: after the host's clicks it shows the colours of the
# host's window at the scaled places, its text is drawn at its scale (edges as sharp as the
# host's), an error box on the host's window never shows on it, and it follows the winner.
source "$(dirname "$0")/lib.sh"
exe=$1
need Xvfb xdpyinfo xdotool xprop import compare convert

# A display of its own: the first free one from 30 (or ZENDRILO_AUDIENCE_WIDE_DISPLAY).
own_display 30 39 3200x1200 "${ZENDRILO_AUDIENCE_WIDE_DISPLAY:-}"

start_with_audience "$exe"
audience=$E2E_AUDIENCE

# The host's window at the left, the audience's beside it.
xdotool windowmove "$E2E_WINDOW" 0 0
xdotool windowsize "$audience" 1911 1080
xdotool windowmove "$audience" 820 0
position() { xdotool getwindowgeometry "$1" | awk '/Position/ {print $2}'; }
size=
placed() {
  size=$(xdotool getwindowgeometry "$audience" | awk '/Geometry/ {print $2}')
  [ "$size" = 1911x1080 ] && [ "$(position "$audience")" = 820,0 ] && [ "$(position "$E2E_WINDOW")" = 0,0 ]
}
wait_quietly placed
[ "$size" = 1911x1080 ] || fail "the audience window is $size"
placed || fail "the windows are not side by side: the host's at $(position "$E2E_WINDOW"), the audience's at $(position "$audience")"

# The contest area (792 x 566) fills the height: 1511 x 1080, centred, so 200 pixels of black
# at either side. A point of the contest area and where the audience sees it.
ax() { echo $(( 200 + ($1 * 1511 + 396) / 792 )); }
ay() { echo $(( ($1 * 1080 + 283) / 566 )); }

audience_shot() {
  import -silent -window "$audience" "$E2E_SHOTS/$1-audience.png" 2>/dev/null || fail "no screenshot"
}
audience_pixel() { pixel "$1-audience" "$(ax "$2")" "$(ay "$3")"; }

# same_colour SHOT X Y: whether the colour at contest area (X, Y) on the host's window and where
# the audience sees it are the same, within 24 per channel (the 2x artwork is drawn anew, not
# copied); the two colours in $host and $seen.
host= seen=
same_colour() {
  host=$(pixel "$1" "$2" "$3")
  seen=$(audience_pixel "$1" "$2" "$3")
  [ -n "$host" ] && [ -n "$seen" ] || return 1
  local i a b
  for i in 0 2 4; do
    a=$((16#${host:$i:2})) b=$((16#${seen:$i:2}))
    [ $((a > b ? a - b : b - a)) -le 24 ] || return 1
  done
}

# expect_same_colour SHOT X Y WHAT
expect_same_colour() {
  if ! same_colour "$1" "$2" "$3"; then
    [ -n "$host" ] && [ -n "$seen" ] || fail "$4: no pixel"
    fail "$4: the host shows $host at ($2, $3), the audience $seen"
  fi
  echo "$4: host $host, audience $seen"
}

# shows_host SHOT X Y [X Y]...: whether the audience's screenshot SHOT shows the colours of the
# host's screenshot SHOT at those points of the contest area.
shows_host() {
  local name=$1
  shift
  while [ $# -ge 2 ]; do
    same_colour "$name" "$1" "$2" || return 1
    shift 2
  done
}
# audience_when SHOT COMMAND...: the audience's screenshot SHOT, taken again until COMMAND (a
# check that reads it) holds: the audience screen repaints a frame after the host's window.
audience_holds() {
  audience_shot "$1"
  "${@:2}"
}
audience_when() {
  wait_quietly audience_holds "$@" ||
    fail "$1: after $E2E_WAIT s the audience still not: ${*:2} (host $host, audience $seen)"
}

# The mean difference per channel (0-255) between the audience's picture and the host's
# contest area brought to its size.
difference() {
  convert "$E2E_SHOTS/$1-audience.png" -crop 1511x1080+200+0 +repage "$E2E_SHOTS/$1-seen.png"
  convert "$E2E_SHOTS/$1.png" -crop 792x566+0+0 +repage -filter point -resize 1511x1080! \
    "$E2E_SHOTS/$1-host-scaled.png"
  compare -metric MAE "$E2E_SHOTS/$1-seen.png" "$E2E_SHOTS/$1-host-scaled.png" null: 2>&1 |
    sed -E 's/.*\(([0-9.e-]+)\).*/\1/' | awk '{printf "%d", $1 * 255}'
}

# The edge contrast of text in a crop: the mean step of grey across one pixel of the contest
# area (STEP pixels of the screenshot: 1 on the host's window, 2 at the audience's 1.91), across
# and down, over the pixels of the text's edges (a step of more than 1/8). Text drawn at its
# scale steps from the paper to the ink within that pixel; text enlarged from the host's pixels
# spreads the step over more.
sharpness() { # FILE WxH+X+Y STEP
  local k
  if [ "$3" = 1 ]; then k=("2x1: -1,1" "2x1: 1,-1" "1x2: -1,1" "1x2: 1,-1")
  else k=("3x1: -1,0,1" "3x1: 1,0,-1" "1x3: -1,0,1" "1x3: 1,0,-1"); fi
  convert "$1" -crop "$2" +repage -colorspace gray \
    \( -clone 0 -morphology Convolve "${k[0]}" \) \( -clone 0 -morphology Convolve "${k[1]}" \) \
    \( -clone 0 -morphology Convolve "${k[2]}" \) \( -clone 0 -morphology Convolve "${k[3]}" \) \
    -delete 0 -evaluate-sequence max "$E2E_WORK/steps.png"
  local edges
  edges=$(convert "$E2E_WORK/steps.png" -threshold 12.5% -format '%[fx:mean]' info:)
  convert "$E2E_WORK/steps.png" \( +clone -threshold 12.5% \) -compose multiply -composite \
    -format "%[fx:int(255 * mean / $edges)]" info:
}

# The title, which leads from a question to its board and from a board to the menu.
title_x=$((1 + 480 + 100)) title_y=$((1 + 8 + 22))

click 400 200 # intro to the menu
shot_when menu on_menu menu
# White on the menu, where the intro shows its artwork.
audience_when menu shows_host menu 500 380 450 240
# "Fase I - Diretas" (37 pixels, at (32, 56) of the page): the host's caption at 1x and the
# audience's at 1.91.
host_edge=$(sharpness "$E2E_SHOTS/menu.png" 300x51+33+57 1)
seen_edge=$(sharpness "$E2E_SHOTS/menu-audience.png" 573x97+$(ax 33)+$(ay 57) 2)
echo "caption edge contrast: host $host_edge, audience $seen_edge"
[ "$seen_edge" -ge "$host_edge" ] || fail "the audience's caption is blurred: $seen_edge < $host_edge"
# A screenshot enlarged would not be as sharp: proof that the measure sees the difference.
convert "$E2E_SHOTS/menu.png" -crop 792x566+0+0 +repage -resize 1511x1080! \
  -bordercolor black -border 200x0 "$E2E_SHOTS/menu-enlarged.png"
enlarged_edge=$(sharpness "$E2E_SHOTS/menu-enlarged.png" 573x97+$(ax 33)+$(ay 57) 2)
echo "the same caption enlarged from the host's pixels: $enlarged_edge"
[ "$enlarged_edge" -lt "$host_edge" ] || fail "the measure of sharpness does not tell enlarged text"

# The first tile of phase I at (168, 128) of the page, its answers at (456, 64 + 80 n).
tile_x=$((1 + 168)) tile_y=$((1 + 128))
answer_x=$((1 + 456 + 300))
answer_y() { echo $((1 + 64 + 80 * $1 + 50)); }
click 60 80 # "Fase I - Diretas"
shot_when tiles pixel_is tiles $((tile_x + 100)) $((tile_y + 55)) "$(asset_pixel bpneutro 100 55)" 30
click $((tile_x + 64)) $((tile_y + 32)) # the first tile
shot_when tile pixel_is tile "$answer_x" "$(answer_y 1)" "$(asset_pixel bineutro 300 50)" 30
click 109 460 # team 1 (Tarvo) answers
shot_when question pixel_is question 108 413 FF0000
audience_when question shows_host question 108 413 "$answer_x" "$(answer_y 1)"
expect_same_colour question 108 413 "the chosen team's red frame"
for answer in 1 2 3 4; do # every answer, wrong ones first, until the right one (yellow)
  click 520 $((1 + 64 + 80 * (answer - 1) + 32))
  if [ "$answer" = 2 ]; then judged=biamarelo; else judged=bicinza; fi
  shot_when judged pixel_is judged "$answer_x" "$(answer_y $((answer - 1)))" \
    "$(asset_pixel "$judged" 300 50)" 30
done
audience_when judged shows_host judged "$answer_x" "$(answer_y 0)" "$answer_x" "$(answer_y 1)" \
  "$answer_x" "$(answer_y 2)" "$answer_x" "$(answer_y 3)"
for answer in 0 1 2 3; do
  expect_same_colour judged "$answer_x" "$(answer_y "$answer")" "answer $answer"
done
d=$(difference judged)
echo "judged: mean difference $d"
[ "$d" -lt 12 ] || fail "judged: the audience screen differs from the host's window by $d"
# The score: the width of its dark digits, on the host's and, scaled, on the audience's.
digits() { # SHOT WxH+X+Y
  convert "$1" -crop "$2" +repage -colorspace gray -threshold 50% -negate -trim \
    -format '%w' info: 2>/dev/null
}
host_digits=$(digits "$E2E_SHOTS/judged.png" 153x44+34+510)
seen_digits=$(digits "$E2E_SHOTS/judged-audience.png" 292x84+$(ax 34)+$(ay 510))
echo "team 1's score: $host_digits pixels wide on the host's window, $seen_digits on the audience's"
[ $(( seen_digits * 792 - host_digits * 1511 )) -le $(( 6 * 792 )) ] &&
  [ $(( host_digits * 1511 - seen_digits * 792 )) -le $(( 6 * 792 )) ] ||
  fail "the audience shows another score"

click "$title_x" "$title_y" # back to the board, the tile greyed
shot_when board pixel_is board $((tile_x + 100)) $((tile_y + 55)) "$(asset_pixel bpcinza 100 55)" 30
audience_when board shows_host board $((tile_x + 20)) $((tile_y + 50)) $((tile_x + 129 + 20)) $((tile_y + 50))
expect_same_colour board $((tile_x + 20)) $((tile_y + 50)) "the played tile"
expect_same_colour board $((tile_x + 129 + 20)) $((tile_y + 50)) "a tile not played"

# The letter puzzle's cells at (80 + 48 n, 128) of the page.
black_cell_x=$((1 + 80 + 48 * 9 + 24)) cell_y=$((1 + 128 + 28))
click "$title_x" "$title_y" # the menu
shot_when menu-again on_menu menu-again
click 80 274 # "Fase IV - FOrca"
shot_when puzzle pixel_is puzzle "$black_cell_x" "$cell_y" 000000
audience_when puzzle shows_host puzzle "$black_cell_x" "$cell_y" $((1 + 80 + 24)) "$cell_y" 101 189
expect_same_colour puzzle "$black_cell_x" "$cell_y" "a black cell"
expect_same_colour puzzle $((1 + 80 + 24)) "$cell_y" "a covered letter"
expect_same_colour puzzle 101 189 "the puzzle's frame"

# An error box on the host's window: a bet that is not a number.
click "$title_x" "$title_y" # the menu
shot_when before-error on_menu before-error
audience_when before-error shows_host before-error "$black_cell_x" "$cell_y" # white again
click 60 338 # "Fase V - Final"
# The scenario on the "Enunciado" tab: dark text in its memo.
shot_when final-page dark_on_line final-page 96 31 301 6
click $((1 + 100)) $((1 + 365)) # bet box of team 1
xdotool key --window "$E2E_WINDOW" ctrl+a
type_text zz
click $((1 + 116)) $((1 + 60)) # the "Solução" tab
double_click $((1 + 698)) $((1 + 238)) # the figure: reveal
# The solution's first line in red, at (200, 140) of the page, 250 x 30: its red pixels on the
# host's window, and on the audience's, where each is 1.91 x 1.91 of them.
red_in() { # FILE WxH+X+Y
  convert "$1" -crop "$2" +repage -fx 'r > 0.8 && g < 0.3 && b < 0.3' \
    -format '%[fx:round(mean * w * h)]' info: 2>/dev/null
}
solution_red() { red_in "$E2E_SHOTS/$1.png" 250x30+201+141; }
revealed() { [ "$(solution_red "$1")" -gt 50 ] 2>/dev/null; }
seen_revealed() {
  [ "$(red_in "$E2E_SHOTS/$1-audience.png" 478x57+$(ax 201)+$(ay 141))" -ge $((3 * $(solution_red "$1"))) ] 2>/dev/null
}
shot_when final revealed final
audience_when final seen_revealed final
click $((1 + 195)) $((1 + 350)) # bf1c, beside the bet box: the bet is not a number
# The error box: the program's window that is neither the host's nor the audience's.
box=
find_box() {
  local w
  for w in $(xdotool search --all --onlyvisible --pid "$E2E_PID" --name '' 2>/dev/null); do
    [ "$w" = "$E2E_WINDOW" ] || [ "$w" = "$audience" ] || box=$w
  done
  [ -n "$box" ]
}
wait_quietly find_box
[ -n "$box" ] || fail "no error box"
# Once the box has painted its light face and dark text, the program has handled the click.
box_painted() {
  import -silent -window "$box" "$E2E_SHOTS/error-box.png" 2>/dev/null &&
    convert "$E2E_SHOTS/error-box.png" -colorspace gray -format '%[fx:mean > 0.5 && minima < 0.4]' info: |
    grep -qx 1
}
wait_for "the error box to paint" box_painted
audience_shot error
eval "$(xdotool getwindowgeometry --shell "$box")"
echo "error box at $X,$Y ${WIDTH}x$HEIGHT"
[ $((X + WIDTH)) -le 820 ] || [ "$X" -ge $((820 + 1911)) ] || [ "$Y" -ge 1080 ] ||
  fail "the error box lies on the audience window"
d=$(compare -metric MAE "$E2E_SHOTS/final-audience.png" "$E2E_SHOTS/error-audience.png" null: 2>&1 |
  sed -E 's/.*\(([0-9.e-]+)\).*/\1/' | awk '{printf "%d", $1 * 255 * 100}')
echo "the audience's picture with the error box open against before it: $d / 100"
[ "$d" -lt 50 ] || fail "the audience's picture changed with the error box"
xdotool key Return # the box has the focus
box_open() { xdotool search --all --onlyvisible --pid "$E2E_PID" --name '' | grep -qx "$box"; }
wait_quietly eval '! box_open'
box_open && fail "the error box did not close"

# The winner: team 2 ahead, announced from the host's window as it is.
click "$title_x" "$title_y" # the menu
shot_when menu-winner on_menu menu-winner
click 30 532 # the score editor
wait_for_editor
xdotool mousemove --window "$E2E_EDITOR" 76 66 click --repeat 3 1 # the score of slot 2
xdotool key --window "$E2E_EDITOR" ctrl+a
xdotool type --window "$E2E_EDITOR" 200
xdotool mousemove --window "$E2E_EDITOR" 76 172 click 1 # OK
wait_for "the score editor to close" editor_closed
# Team 2's score, three digits wide where "0" was one.
scored() { [ "$(digits "$E2E_SHOTS/$1.png" 153x44+226+510)" -gt 45 ] 2>/dev/null; }
shot_when before-winner scored before-winner
host_geometry=$(xdotool getwindowgeometry "$E2E_WINDOW" | tail -2)
# A window without a frame says so to the window manager in its Motif hints.
host_hints=$(xprop -id "$E2E_WINDOW" _MOTIF_WM_HINTS)
double_click 761 536 # Image5
# The winner page: the artwork (at (16, 56), 761 x 337) on both windows, team 2's picture.
shot_when winner pixel_is winner 380 300 "$(asset_pixel wquenda $((380 - 17)) $((300 - 57)))" 30
audience_when winner shows_host winner 380 300 170 200
# The first click of a double click on the presentation hot spot is a click of its own once
# the double-click time is over: wait that out (as a click on the spot would) before the checks.
apart_from_last_click 761 536
[ "$(xdotool getwindowgeometry "$E2E_WINDOW" | tail -2)" = "$host_geometry" ] ||
  fail "the host's window moved or changed its size"
expect_same_colour winner 380 300 "the winner's banner"
expect_same_colour winner 170 200 "the winner's cup"
d=$(difference winner)
echo "winner: mean difference $d"
[ "$d" -lt 12 ] || fail "winner: the audience screen differs from the host's window by $d"
# The double click's first click is a click on the presentation hot spot: the host's window
# must keep its frame all the same.
[ "$(xprop -id "$E2E_WINDOW" _MOTIF_WM_HINTS)" = "$host_hints" ] ||
  fail "the host's window lost its frame: $(xprop -id "$E2E_WINDOW" _MOTIF_WM_HINTS)"
finish
