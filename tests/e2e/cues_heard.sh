#!/usr/bin/env bash
# Every cue is heard, whole or until the next one cuts it off, through the real window on a real
# sound server: 60 quote reveals 0.7 s apart ("acerto.wav"), 20 wrong answers 1.5 s apart through
# the sound timer ("erro.wav"), a letter scan with four hits ("letra.wav"), then a burst of 10
# reveals 50 ms apart where each cuts the one before and the last is heard whole. Each cue file
# is a pure pitch of its own (the right cue two: its second half shows where a cue was cut), and
# the null sink's recording must hold the pitches in order, each for as many 50 ms windows as
# the cues sent allow (the burst is recorded and checked apart). Long: the release pass alone
# runs it.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/sound_lib.sh"
pitch=$PITCH
exe=$1

tone "$E2E_WORK/a1.wav" 0.2 1000 -r 44100 -c 1 -b 16
tone "$E2E_WORK/a2.wav" 0.2 2000 -r 44100 -c 1 -b 16
sox "$E2E_WORK/a1.wav" "$E2E_WORK/a2.wav" "$E2E_WORK/acerto.wav"
tone "$E2E_WORK/erro.wav" 0.6 600 -r 44100 -c 1 -b 16
tone "$E2E_WORK/letra.wav" 0.3 1500 -r 44100 -c 1 -b 16
right="1000:0.2 2000:0.2" wrong="600:0.6" letter="1500:0.3"
# A puzzle whose first word is four A's.
printf 'puzzles\r\nclue\r\nAAAA-\r\n-\r\n-\r\n' >"$E2E_WORK/bqfase4.txt"
warm_up

plan=$E2E_WORK/plan
: >"$plan"
now() { date +%s%N; }
# cue X Y PARTS...: a click that plays a cue, noted in the plan.
cue() {
  echo "$(now) ${*:3}" >>"$plan"
  xdotool mousemove --window "$E2E_WINDOW" "$1" "$2" click 1
}

start_program "$exe"
record "$E2E_WORK/cues.wav"
click $(at_page 400 200) # intro to menu
click $(at_page 82 209)  # "Fase III - Tolvask ou Brenmyr?"
shot_when quotes on_quote_page quotes
# From here on the cues come at the pace each part gives.
for _ in $(seq 60); do
  cue $(at_page 360 100) $right # "ou"
  sleep 0.7
done
sleep 0.5
click $(at_page 630 30) # menu
click $(at_page 60 80)  # "Fase I - Diretas"
click $(at_page 232 160) # the first tile
click 109 459 # team 1
shot_when question pixel_is question $((1 + 30 + 78)) $((407 + 6)) FF0000 # its frame is red
for _ in $(seq 20); do
  cue $(at_page 492 94) $wrong # answer A, wrong
  sleep 1.5
done
click $(at_page 600 30) # back to the board
click $(at_page 630 30) # menu
click $(at_page 82 273) # "Fase IV - FOrca"
click 110 460           # team 1
click $(at_page 716 368)
xdotool key --window "$E2E_WINDOW" ctrl+a
type_text A
# On the puzzle page (its rounded rectangle between rows 1 and 2), with team 1's frame red.
puzzle_for_team_1() { pixel_is "$1" 101 189 FAA0A0 8 && pixel_is "$1" $((1 + 30 + 78)) $((407 + 6)) FF0000; }
shot_when puzzle puzzle_for_team_1 puzzle
# The scan finds the four A's one after the other, with a second's pause after each.
start=$(now)
xdotool mousemove --window "$E2E_WINDOW" $(at_page 760 361) click 1
for i in 0 1 2 3; do echo "$((start + i * 1000000000)) $letter" >>"$plan"; done
# The fourth A uncovered, then its second's pause, in which its sound is heard whole.
shot_when letters uncovered letters 1 4
pause_since "$(now)" 1000
stop_recording
python3 "$pitch" check "$E2E_WORK/cues.wav" "$plan" || fail "the cues heard are not the cues played"

click $(at_page 630 30) # menu
click $(at_page 82 209) # "Fase III - Tolvask ou Brenmyr?"
shot_when quotes-again on_quote_page quotes-again
# Ten reveals 50 ms apart, 24 px from each other so that no two make a double click, sent by
# one xdotool. Each cuts the one before: the first pitch of the right cue sounds from the first
# reveal to the last plus its own 0.2 s, at least 13 windows, and its second pitch only once,
# whole, after the last reveal. A cue that went on under the next would sound its second pitch
# in the middle; cues dropped would shorten the first.
burst=()
for i in $(seq 10); do
  read -r x y <<<"$(at_page $((348 + 24 * (i % 2))) 100)"
  burst+=(mousemove --window "$E2E_WINDOW" "$x" "$y" click 1 sleep 0.05)
done
record "$E2E_WORK/burst.wav"
start=$(now)
xdotool "${burst[@]}"
end=$(now)
sleep 1
stop_recording
heard=$(python3 "$pitch" heard "$E2E_WORK/burst.wav" 1000 2000 | paste -sd' ')
longest=$(( (end - start) / 50000000 + 4 + 2 ))
read -r first n1 second n2 rest <<<"$heard"
[ "$first" = 1000 ] && [ "$second" = 2000 ] && [ -z "$rest" ] ||
  fail "the burst was heard as $heard, not as one run of 1000 Hz and one of 2000 Hz"
[ "$n1" -ge 11 ] && [ "$n1" -le "$longest" ] ||
  fail "the burst's 1000 Hz lasted $n1 windows, not 13 to $((longest - 2))"
[ "$n2" -ge 3 ] && [ "$n2" -le 5 ] || fail "the last cue's 2000 Hz lasted $n2 windows, not 4"
finish
