#!/usr/bin/env bash
# Buzzer keys through the real window (--buzzer-keys=1,2,3,4): team 3's key on a question
# chooses team 3 (its frame turns red) and the buzz is heard on a real sound server, the
# contest's campainha.wav or, without one, the program's own buzz; team 1's key right after
# changes nothing. On the final page the same keys type into the bet boxes. A wrong list is
# refused on the terminal with exit 2.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/sound_lib.sh"
exe=$1

# Refused before any window.
for list in 1,2,3 1,2,3,1 1,2,3,Banana; do
  out=$("$exe" --buzzer-keys="$list" 2>&1)
  code=$?
  [ "$code" = 2 ] || fail "--buzzer-keys=$list ended with $code, not 2"
  grep -q '^zendrilo: --buzzer-keys' <<<"$out" || fail "--buzzer-keys=$list said: $out"
done

frame_x() { echo $((1 + 30 + 192 * ($1 - 1) + 78)); } # thl1 to thl4 on the score panel
frame_y=$((407 + 6))
answer_x=$((1 + 456 + 300)) answer_y=$((1 + 144 + 50)) # botaob

copy_folder "$exe"
tone "$E2E_WORK/campainha.wav" 0.4 1200 -r 44100 -c 1 -b 16
warm_up

# campainha.wav | what is heard
for row in "present|1200" "missing|220"; do
  IFS='|' read -r name want <<<"$row"
  E2E_NAME="test_buzzers ($name campainha.wav)"
  [ "$name" = missing ] && rm "$E2E_WORK/campainha.wav"
  ( cd "$E2E_WORK" && exec ./zendrilo --buzzer-keys=1,2,3,4 ) >"$E2E_WORK/program.log" 2>&1 &
  E2E_PID=$!
  wait_for_window
  # The sound device is open once the window's title could say it is not.
  wait_for "the sound module" eval "grep -q zendrilo-sound.so /proc/$E2E_PID/maps"
  click $(at_page 400 200) # intro to the menu
  click $(at_page 60 80)   # "Fase I - Diretas"
  click $(at_page 232 160) # the first tile
  shot_when "question-$name" pixel_is "question-$name" "$answer_x" "$answer_y" "$(asset_pixel bineutro 300 50)" 30
  expect_pixel "question-$name" "$(frame_x 3)" "$frame_y" FFFFFF

  record "$E2E_WORK/$name.wav"
  xdotool key --window "$E2E_WINDOW" 3
  shot_when "buzzed-$name" pixel_is "buzzed-$name" "$(frame_x 3)" "$frame_y" FF0000
  xdotool key --window "$E2E_WINDOW" 1
  sleep 1
  stop_recording
  # Answer B, the right one, after the key of team 1: shown only once that key was handled.
  click $((answer_x - 300 + 16 + 20)) $((answer_y - 50 + 16 + 14))
  shot_when "judged-$name" pixel_is "judged-$name" "$answer_x" "$answer_y" "$(asset_pixel biamarelo 300 50)" 30
  expect_pixel "judged-$name" "$(frame_x 3)" "$frame_y" FF0000
  expect_pixel "judged-$name" "$(frame_x 1)" "$frame_y" FFFFFF
  heard=$(python3 "$PITCH" heard "$E2E_WORK/$name.wav" 1200 220 bell | awk '{print $1}' | paste -sd' ')
  [ "$heard" = "$want" ] || fail "the buzz was heard as \"$heard\", not once as $want"
  [ "$name" = present ] || { stop_program; break; }

  # On the final page the keys are the host's: they type into team 1's bet box.
  click $(at_page 600 30)  # back to the board
  click $(at_page 630 30)  # the menu
  click $(at_page 82 337)  # "Fase V - Final"
  shot_when final dark_on_line final $((1 + 95)) $((1 + 30)) $((1 + 300)) 6
  # Dark pixels in the box's right half: none for its "0", many for "1234".
  dark_in_bet() {
    convert "$E2E_SHOTS/$1.png" -crop "70x50+$((1 + 30 + 80))+$((1 + 336 + 6))" +repage -depth 8 txt:- 2>/dev/null |
      awk -F'[(),]' 'NR > 1 && $3 < 100 && $4 < 100 && $5 < 100 { n++ } END { print n + 0 }'
  }
  click $(at_page $((30 + 40)) $((336 + 30)))
  xdotool key --window "$E2E_WINDOW" ctrl+a
  type_text 1234
  typed() { [ "$(dark_in_bet "$1")" -gt 100 ]; }
  shot_until bet typed bet
  typed bet || fail "the buzzer keys did not type into the bet box ($(dark_in_bet bet) dark pixels, $(dark_in_bet final) before)"
  grep -q 'Zendrilo: no game controllers' "$E2E_WORK/program.log" &&
    fail "the controllers' module did not start: $(cat "$E2E_WORK/program.log")"
  stop_program
done
finish
