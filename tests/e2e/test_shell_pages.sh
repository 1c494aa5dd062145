#!/usr/bin/env bash
# The intro, the menu and the inspection page in a real X window.
source "$(dirname "$0")/lib.sh"
start_program "$1"

[ "$(window_size)" = "792x566" ] || fail "window is $(window_size), expected 792x566"
# The score panel's raised edge and the white page book with the intro artwork on it: the
# artwork at (8, 8) of the page, itself at (1, 1) of the window, so window (400, 300) is the
# picture's (391, 291).
intro_colour=$(asset_pixel intro 391 291)
shot_when intro pixel_is intro 400 300 "$intro_colour" 30
expect_pixel intro 3 3 FFFFFF
click 400 200
shot_when menu on_menu menu
# The menu page is white where no label is, and the figure sits at (632, 240) of the page.
expect_pixel menu 500 380 FFFFFF
[ "$(pixel menu 712 320)" != "FFFFFF" ] || fail "the menu figure is not painted"
# The first phase label's text is dark on white.
dark_on_line menu 83 40 200 4 || fail "no text of the phase I label on the menu"

click 712 320
# The yellow answer background of the picture stock at (96, 272) of the page, and the OK button
# at (640, 288) 75x65, not white.
shot_when lixo pixel_is lixo $((1 + 96 + 150)) $((1 + 272 + 30)) "$(asset_pixel biamarelo 150 30)" 30
[ "$(pixel lixo 650 300)" != "FFFFFF" ] || fail "no OK button on the inspection page"
click 677 321
shot_when back on_menu back
expect_pixel back 500 380 FFFFFF
finish
