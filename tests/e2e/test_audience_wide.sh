#!/usr/bin/env bash
# The audience screen beside the host's window on one wide X server of its own (3200 x 1200),
# sized 1911 x 1080 as on a projector: after the host's clicks it shows the colours of the
# host's window at the scaled places, its text is drawn at its scale (edges as sharp as the
# host's), an error box on the host's window never shows on it, and it follows the winner.
source "$(dirname "$0")/lib.sh"
exe=$1
need Xvfb xdpyinfo xdotool xprop import compare convert

# A display of its own: the first free one from 30 (or ZENDRILO_AUDIENCE_WIDE_DISPLAY).
display=${ZENDRILO_AUDIENCE_WIDE_DISPLAY:-}
if [ -z "$display" ]; then
  for n in $(seq 30 39); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { display=:$n; break; }
  done
fi
[ -n "$display" ] || fail "no free display"
Xvfb "$display" -screen 0 3200x1200x24 -noreset -nolisten tcp >"$E2E_WORK/xvfb.log" 2>&1 &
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

# The host's window at the left, the audience's beside it.
xdotool windowmove "$E2E_WINDOW" 0 0
xdotool windowsize "$audience" 1911 1080
xdotool windowmove "$audience" 820 0
settle 0.8
size=$(xdotool getwindowgeometry "$audience" | awk '/Geometry/ {print $2}')
[ "$size" = 1911x1080 ] || fail "the audience window is $size"

# The contest area (792 x 566) fills the height: 1511 x 1080, centred, so 200 pixels of black
# at either side. A point of the contest area and where the audience sees it.
ax() { echo $(( 200 + ($1 * 1511 + 396) / 792 )); }
ay() { echo $(( ($1 * 1080 + 283) / 566 )); }

audience_shot() {
  import -window "$audience" "$E2E_SHOTS/$1-audience.png" 2>/dev/null || fail "no screenshot"
}
both() {
  shot "$1"
  audience_shot "$1"
}
audience_pixel() { pixel "$1-audience" "$(ax "$2")" "$(ay "$3")"; }

# expect_same_colour SHOT X Y WHAT: the colour at contest area (X, Y) on the host's window and
# where the audience sees it, within 24 per channel (the 2x artwork is drawn anew, not copied).
expect_same_colour() {
  local host seen i
  host=$(pixel "$1" "$2" "$3")
  seen=$(audience_pixel "$1" "$2" "$3")
  [ -n "$host" ] && [ -n "$seen" ] || fail "$4: no pixel"
  for i in 0 2 4; do
    local a=$((16#${host:$i:2})) b=$((16#${seen:$i:2}))
    local d=$((a > b ? a - b : b - a))
    [ "$d" -le 24 ] || fail "$4: the host shows $host at ($2, $3), the audience $seen"
  done
  echo "$4: host $host, audience $seen"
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

click 400 200 # intro to the menu
both menu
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

click 60 80 # "Fase I - Diretas"
click $((1 + 168 + 64)) $((1 + 128 + 32)) # the first tile
click 109 460 # team 1 (Tarvo) answers
both question
expect_same_colour question 108 413 "the chosen team's red frame"
for answer in 1 2 3 4; do # every answer, wrong ones first, until the right one (yellow)
  click 520 $((1 + 64 + 80 * (answer - 1) + 32))
done
both judged
for answer in 0 1 2 3; do
  expect_same_colour judged $((1 + 456 + 300)) $((1 + 64 + 80 * answer + 50)) "answer $answer"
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

click $((1 + 480 + 100)) $((1 + 8 + 22)) # the title: back to the board, the tile greyed
both board
expect_same_colour board $((1 + 168 + 20)) $((1 + 128 + 50)) "the played tile"
expect_same_colour board $((1 + 168 + 129 + 20)) $((1 + 128 + 50)) "a tile not played"

click $((1 + 480 + 100)) $((1 + 8 + 22)) # the menu
click 80 274 # "Fase IV - FOrca"
both puzzle
expect_same_colour puzzle $((1 + 80 + 48 * 9 + 24)) $((1 + 128 + 28)) "a black cell"
expect_same_colour puzzle $((1 + 80 + 24)) $((1 + 128 + 28)) "a covered letter"
expect_same_colour puzzle 101 189 "the puzzle's frame"

# An error box on the host's window: a bet that is not a number.
click $((1 + 480 + 100)) $((1 + 8 + 22)) # the menu
audience_shot before-error
click 60 338 # "Fase V - Final"
click $((1 + 100)) $((1 + 365)) # bet box of team 1
xdotool key --window "$E2E_WINDOW" ctrl+a
type_text zz
click $((1 + 116)) $((1 + 60)) # the "Solução" tab
double_click $((1 + 698)) $((1 + 238)) 0.8 # the figure: reveal
audience_shot final
click $((1 + 195)) $((1 + 350)) 0.8 # bf1c: the bet is not a number
# The error box: the program's window that is neither the host's nor the audience's.
box=
for w in $(xdotool search --all --onlyvisible --pid "$E2E_PID" --name '' 2>/dev/null); do
  [ "$w" = "$E2E_WINDOW" ] || [ "$w" = "$audience" ] || box=$w
done
[ -n "$box" ] || fail "no error box"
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
settle
xdotool search --all --onlyvisible --pid "$E2E_PID" --name '' | grep -qx "$box" &&
  fail "the error box did not close"

# The winner: team 2 ahead, announced from the host's window as it is.
click $((1 + 480 + 100)) $((1 + 8 + 22)) # the menu
click 30 532 # the score editor
editor=
for _ in $(seq 30); do
  editor=$(find_window '^Placar$')
  [ -n "$editor" ] && break
  sleep 0.1
done
[ -n "$editor" ] || fail "the score editor did not open"
xdotool mousemove --window "$editor" 76 66 click --repeat 3 1 # the score of slot 2
xdotool key --window "$editor" ctrl+a
xdotool type --window "$editor" 200
xdotool mousemove --window "$editor" 76 172 click 1 # OK
settle
shot before-winner
host_geometry=$(xdotool getwindowgeometry "$E2E_WINDOW" | tail -2)
# A window without a frame says so to the window manager in its Motif hints.
host_hints=$(xprop -id "$E2E_WINDOW" _MOTIF_WM_HINTS)
xdotool mousemove --window "$E2E_WINDOW" 761 536 click --repeat 2 --delay 80 1 # Image5
settle 0.8
both winner
[ "$(xdotool getwindowgeometry "$E2E_WINDOW" | tail -2)" = "$host_geometry" ] ||
  fail "the host's window moved or changed its size"
# The winner page: the artwork (at (16, 56), 761 x 337) on both windows.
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
