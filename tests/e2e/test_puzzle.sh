#!/usr/bin/env bash
# Phase IV in a real X window: one guess on the first sample puzzle (REFORÇO, EXTINÇÃO,
# PUNIÇÃO), whose R cells are p1l1 and p1l5, uncovered one by one as the scan walks.
source "$(dirname "$0")/lib.sh"
start_program "$1"

# The centre of cell (row, column) in window coordinates.
cell_x() { echo $((81 + 48 * ($1 - 1) + 24)); }
cell_y() { echo $((129 + 64 * ($1 - 1) + 28)); }

expect_hidden() {
  local n
  n=$(cell_dark "$1" "$2" "$3")
  [ "$n" = 0 ] || fail "$1: cell p$2l$3 shows $n dark pixels, expected a hidden letter"
}

expect_uncovered() {
  local n
  n=$(cell_dark "$1" "$2" "$3")
  [ -n "$n" ] && [ "$n" -gt 100 ] || fail "$1: cell p$2l$3 shows ${n:-no} dark pixels, expected a black letter"
}

# A team's score label, window coordinates: score_crop SHOT SLOT OUT. Its rows from the frame's
# lower edge down, so that only the caption shows, not whether the team is selected.
score_crop() {
  convert "$E2E_SHOTS/$1.png" -crop "153x47+$((33 + 192 * ($2 - 1)))+507" +repage "$E2E_SHOTS/$3.png"
}
# Whether two slots of shot SHOT show the same score: same_score SHOT SLOT SLOT.
same_score() {
  local differ
  score_crop "$1" "$2" "$1-score$2"
  score_crop "$1" "$3" "$1-score$3"
  differ=$(compare -fuzz 10% -metric AE "$E2E_SHOTS/$1-score$2.png" "$E2E_SHOTS/$1-score$3.png" null: 2>&1)
  [ "${differ%% *}" = 0 ]
}

# The score to reach, shown the host's way: team 2's score set to 10 in the score editor
# (Image17 at (5, 101) of the score panel; s2 at (16, 48), OK at (16, 152) of the editor).
click 30 532
wait_for_editor
xdotool mousemove --window "$E2E_EDITOR" 76 65 click 1
xdotool key --window "$E2E_EDITOR" ctrl+a
xdotool type --window "$E2E_EDITOR" --delay 50 10
xdotool mousemove --window "$E2E_EDITOR" 76 172 click 1
wait_for "the score editor to close" editor_closed

click 400 200 # the intro picture
click 80 274  # "Fase IV - FOrca"
shot_when puzzle pixel_is puzzle 101 189 FAA0A0 8 # the rounded rectangle between rows 1 and 2
expect_pixel puzzle "$(cell_x 10)" "$(cell_y 1)" 000000 8 # outside REFORÇO
expect_pixel puzzle 87 135 FFFFFF 8                     # p1l1, a hidden R
for column in 1 2 5; do expect_hidden puzzle 1 "$column"; done
# The clue: dark text on the white page.
[ "$(convert "$E2E_SHOTS/puzzle.png" -crop 600x50+66+50 +repage -colorspace Gray -threshold 40% \
  -negate -format '%[fx:round(mean*w*h)]' info:)" -gt 100 ] || fail "no clue above the grid"

click 110 460 # team 1
shot_when before pixel_is before $((31 + 78)) 413 FF0000 # its frame turns red
# Team 2 shows 10, team 1 still 0: the comparison below tells the two apart.
! same_score before 1 2 || fail "team 1 shows team 2's score 10 before the guess"
click 717 369 # the guess box
xdotool key --window "$E2E_WINDOW" ctrl+a # the design-time "." gives way to the guess
type_text R
click 761 362 # "?": cell 1 is a hit, then a second's pause
shot_when step1 uncovered step1 1 1
expect_uncovered step1 1 1
expect_hidden step1 1 5
expect_hidden step1 1 2
shot_when step2 uncovered step2 1 5
expect_uncovered step2 1 1
expect_uncovered step2 1 5
for column in 2 3 4 6 7; do expect_hidden step2 1 "$column"; done
expect_hidden step2 2 1
expect_pixel step2 "$(cell_x 10)" "$(cell_y 1)" 000000 8
expect_pixel step2 87 135 FFFFFF 8 # still a white cell

# The score of team 1 went from 0 to 10: 5 for each R, as team 2's 10.
shot_when done same_score done 1 2
finish
