#!/usr/bin/env bash
# The quote phase, the final's solution and, in presentation mode, the winner announcement,
# in a real X window.
source "$(dirname "$0")/lib.sh"
need compare
start_program "$1"

# The contest area's corner in the window: (0, 0) until presentation mode centres it. The page
# book lies at (1, 1) of it, the score panel at (1, 407).
AREA_X=0
AREA_Y=0
page_x() { echo $((AREA_X + 1 + $1)); }
page_y() { echo $((AREA_Y + 1 + $1)); }
at_page() { echo "$(page_x "$1") $(page_y "$2")"; }
at_panel() { echo "$((AREA_X + 1 + $1)) $((AREA_Y + 407 + $2))"; }

# How many pixels of a window region are red: count_red SHOT X Y W H (window coordinates).
count_red() {
  convert "$E2E_SHOTS/$1.png" -crop "$4x$5+$2+$3" +repage -depth 8 txt:- 2>/dev/null |
    awk -F'[(),]' 'NR > 1 && $3 > 200 && $4 < 80 && $5 < 80 { n++ } END { print n + 0 }'
}

# Page coordinates of a region to window coordinates for count_red.
red_in_page() { count_red "$1" "$(page_x "$2")" "$(page_y "$3")" "$4" "$5"; }

# The winner picture closest to what the winner page shows: best and best_error.
closest_winner() {
  convert "$E2E_SHOTS/$1.png" -crop "761x337+$(page_x 16)+$(page_y 56)" +repage \
    "$E2E_SHOTS/$1_picture.png"
  best=
  best_error=
  local name error assets
  assets=$(dirname "$0")/../../assets
  for name in wtarvo wquenda wmelko woxbrin; do
    error=$(compare -metric RMSE "$E2E_SHOTS/$1_picture.png" "$assets/$name.jpg" null: 2>&1 |
      sed -n 's/.*(\([0-9.e-]*\)).*/\1/p')
    if [ -z "$best" ] || awk -v a="$error" -v b="$best_error" 'BEGIN { exit !(a < b) }'; then
      best=$name
      best_error=$error
    fi
  done
}
winner_shown() { closest_winner "$1" && awk -v e="$best_error" 'BEGIN { exit !(e < 0.05) }'; }

click $(at_page 400 200) # intro to menu
click $(at_page 82 209)  # "Fase III - Tolvask ou Brenmyr?"
click $(at_page 400 240) # the first quote
# tolvask (64, 72) and brenmyr (448, 72) in black, the quote's text dark in its box.
shot_when quote dark_on_line quote "$(page_y 150)" "$(page_x 30)" "$(page_x 400)" 6
[ "$(red_in_page quote 64 72 200 70)" = 0 ] || fail "an author is red before the reveal"

click $(at_page 360 100) # "ou": reveal (the first sample quote is Tolvask's)
tolvask_red() { [ "$(red_in_page "$1" 64 72 200 70)" -gt 100 ]; }
shot_until quote_revealed tolvask_red quote_revealed
tolvask_red quote_revealed || fail "Tolvask did not turn red"
[ "$(red_in_page quote_revealed 448 72 230 70)" = 0 ] || fail "Brenmyr turned red"

# Points through the hot spots above the slots: team 3 twice, team 1 once.
click $(at_page 492 381)
click $(at_page 492 381)
click $(at_page 107 382)

click $(at_page 630 30)  # title: back to the menu
click $(at_page 82 337)  # "Fase V - Final"
# The scenario on the "Enunciado" tab: dark text in the memo at (8, 48) + (8, 6).
shot_when final dark_on_line final "$(page_y 95)" "$(page_x 30)" "$(page_x 300)" 6

click $(at_page 116 60) # the "Solução" tab
# Its red question marks at (160, 72), (160, 128) and (160, 192) of the tab.
solution_tab() { [ "$(red_in_page "$1" 160 100 40 200)" -gt 20 ]; }
shot_when solution solution_tab solution
bf3c_x=$(page_x $((184 + 192 * 2 + 11)))
bf3c_y=$(page_y 352)
expect_pixel solution "$bf3c_x" "$bf3c_y" FFFFFF 8
[ "$(red_in_page solution 200 140 250 30)" = 0 ] || fail "the solution shows before the reveal"

double_click $(at_page 698 238) # the figure
revealed() { [ "$(red_in_page "$1" 200 140 250 30)" -gt 50 ]; }
shot_until solution_revealed revealed solution_revealed
revealed solution_revealed || fail "the solution was not revealed"
[ "$(pixel solution_revealed "$bf3c_x" "$bf3c_y")" != FFFFFF ] || fail "no bet buttons after the reveal"

# Presentation mode on a larger window: the contest area is centred on black.
xdotool windowsize "$E2E_WINDOW" 1000 700
wait_for "the window to grow" eval '[ "$(window_size)" = 1000x700 ]'
click $(at_panel 760 128) # Image5
shot_when presentation pixel_is presentation 5 5 000000 8
size=$(window_size)
W=${size%x*}
H=${size#*x}
AREA_X=$(((W - 792) / 2))
AREA_Y=$(((H - 566) / 2))
[ "$AREA_X" -gt 0 ] || fail "the window did not grow ($size)"
expect_pixel presentation 5 5 000000 8
expect_pixel presentation "$(page_x 3)" "$(page_y 3)" FFFFFF 8

double_click $(at_panel 760 128) # the announcement
shot_until winner winner_shown winner
closest_winner winner
[ "$best" = wmelko ] || fail "the winner page shows $best, expected wmelko"
awk -v e="$best_error" 'BEGIN { exit !(e < 0.05) }' || fail "the winner picture differs ($best_error)"
finish
