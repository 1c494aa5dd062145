#!/usr/bin/env bash
# One phase I question of the sample contest in a real X window: the first tile (question 1,
# whose key is 2), team 1 answers B) Reforço.
source "$(dirname "$0")/lib.sh"
start_program "$1"

# A page widget at (x, y) lies at (x + 1, y + 1) of the window.
tile_x=$((1 + 168)) tile_y=$((1 + 128))          # f1t1b1
answer_x=$((1 + 456)) answer_y=$((1 + 144))      # botaob
frame_x=$((1 + 30)) frame_y=$((407 + 6))         # thl1 on the score panel

click 400 200                                    # intro to the menu
click 60 80                                      # "Fase I - Diretas"
shot_when board pixel_is board $((tile_x + 100)) $((tile_y + 55)) "$(asset_pixel bpneutro 100 55)" 30

click $((tile_x + 64)) $((tile_y + 32))          # the tile
shot_when question pixel_is question $((answer_x + 300)) $((answer_y + 50)) "$(asset_pixel bineutro 300 50)" 30
expect_pixel question $((frame_x + 78)) "$frame_y" FFFFFF

click 109 459                                    # team 1's picture
shot_when team pixel_is team $((frame_x + 78)) "$frame_y" FF0000
expect_pixel team "$frame_x" $((frame_y + 40)) FF0000

click $((1 + 472 + 20)) $((1 + 160 + 14))        # the text of answer B
shot_when answered pixel_is answered $((answer_x + 300)) $((answer_y + 50)) "$(asset_pixel biamarelo 300 50)" 30
expect_pixel answered $((answer_x + 300)) $((answer_y - 80 + 50)) "$(asset_pixel bicinza 300 50)" 30

click 600 30                                     # the title: back to the board
shot_when played pixel_is played $((tile_x + 100)) $((tile_y + 55)) "$(asset_pixel bpcinza 100 55)" 30
expect_pixel played $((tile_x + 100 + 128)) $((tile_y + 55)) "$(asset_pixel bpneutro 100 55)" 30
expect_pixel played $((frame_x + 78)) "$frame_y" FFFFFF
finish
