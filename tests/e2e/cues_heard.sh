#!/usr/bin/env bash
# Every cue is heard, whole or until the next one cuts it off, through the real window on a real
# sound server: 60 quote reveals 0.7 s apart ("acerto.wav"), 20 wrong answers 1.5 s apart through
# the sound timer ("erro.wav"), a letter scan with four hits ("letra.wav"), then a burst of 10
# reveals 50 ms apart where each cuts the one before and the last is heard whole. Each cue file
# is a pure pitch of its own (the right cue two: its second half shows where a cue was cut), and
# the null sink's recording must hold the pitches in order, each for as many 50 ms windows as
# the cues sent allow. Long: the release pass alone runs it.
source "$(dirname "$0")/lib.sh"
need parecord pactl sox python3
pactl info >/dev/null 2>&1 || fail "no sound server to play to"
pitch=$(dirname "$0")/pitch.py
exe=$1

tone() { sox -n -r 44100 -c 1 -b 16 "$E2E_WORK/$1" synth "${@:2}" vol 0.5; }
tone acerto.wav 0.25 sine 1000 : synth 0.25 sine 2000
tone erro.wav 0.6 sine 600
tone letra.wav 0.3 sine 1500
right="1000:0.25 2000:0.25" wrong="600:0.6" letter="1500:0.3"
# A puzzle whose first word is four A's.
printf 'puzzles\r\nclue\r\nAAAA-\r\n-\r\n-\r\n' >"$E2E_WORK/bqfase4.txt"

record() {
  parecord -d nullsink.monitor --file-format=wav --format=s16le --channels=1 --rate=8000 "$1" &
  E2E_RECORDER=$!
}
stop_recording() { kill "$E2E_RECORDER" 2>/dev/null; wait "$E2E_RECORDER" 2>/dev/null; }
# The first stream after the server starts loses its first seconds: throw one away.
record "$E2E_WORK/warm-up.wav"
sleep 3
stop_recording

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
sleep 1
click $(at_page 400 200) # intro to menu
click $(at_page 82 209)  # "Fase III - Tolvask ou Brenmyr?"
for _ in $(seq 60); do
  cue $(at_page 360 100) $right # "ou"
  sleep 0.7
done
sleep 0.5
click $(at_page 630 30) # menu
click $(at_page 60 80)  # "Fase I - Diretas"
click $(at_page 232 160) # the first tile
click 109 459 # team 1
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
# The scan finds the four A's one after the other, with a second's pause after each.
start=$(now)
xdotool mousemove --window "$E2E_WINDOW" $(at_page 760 361) click 1
for i in 0 1 2 3; do echo "$((start + i * 1000000000)) $letter" >>"$plan"; done
sleep 5
click $(at_page 630 30) # menu
click $(at_page 82 209) # "Fase III - Tolvask ou Brenmyr?"
# Ten reveals 50 ms apart, 24 px from each other so that no two make a double click, sent by
# one xdotool so that a loaded machine does not space them out; the plan spreads them evenly
# over the time xdotool took.
burst=()
for i in $(seq 10); do
  read -r x y <<<"$(at_page $((348 + 24 * (i % 2))) 100)"
  burst+=(mousemove --window "$E2E_WINDOW" "$x" "$y" click 1 sleep 0.05)
done
start=$(now)
xdotool "${burst[@]}"
end=$(now)
for i in $(seq 0 9); do echo "$((start + i * (end - start) / 10)) $right" >>"$plan"; done
sleep 1.5
stop_recording

python3 "$pitch" check "$E2E_WORK/cues.wav" "$plan" || fail "the cues heard are not the cues played"
finish
