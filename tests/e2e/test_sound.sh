#!/usr/bin/env bash
# Real sound, with the cue file as it is at each cue: the quote reveal plays "acerto.wav" at its
# pitch; replaced (same size, another pitch) it plays the new sound from the next reveal on;
# removed it gives the system's default sound, the desktop's bell, heard in the recording (and
# no X bell); added again it plays.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/sound_lib.sh"

start_bells
x_bells=$(bell_count)
warm_up
tone "$E2E_WORK/acerto.wav" 0.4 1000 -r 44100 -c 1 -b 16
start_program "$1"
click $(at_page 400 200) # intro to menu
click $(at_page 82 209)  # "Fase III - Tolvask ou Brenmyr?"
shot_when quotes on_quote_page quotes
record "$E2E_WORK/cues.wav"

# One reveal every 1.2 s.
reveal() {
  local clicked
  clicked=$(date +%s%N)
  xdotool mousemove --window "$E2E_WINDOW" $(at_page 360 100) click 1
  pause_since "$clicked" 1200
}

row=first
cue_sent 1000:0.4
reveal
row=replaced
size=$(stat -c %s "$E2E_WORK/acerto.wav")
tone "$E2E_WORK/new.wav" 0.4 2000 -r 44100 -c 1 -b 16
[ "$(stat -c %s "$E2E_WORK/new.wav")" = "$size" ] || fail "the new sound is not the old one's size"
cp "$E2E_WORK/new.wav" "$E2E_WORK/acerto.wav"
cue_sent 2000:0.4
reveal
cue_sent 2000:0.4
reveal
row=removed
rm "$E2E_WORK/acerto.wav"
cue_sent bell:0.05
reveal
row=added
tone "$E2E_WORK/acerto.wav" 0.4 1500 -r 48000 -c 2 -b 24
cue_sent 1500:0.4
reveal
stop_recording
[ "$(bell_count)" = "$x_bells" ] ||
  fail "$(($(bell_count) - x_bells)) X bells: the default sound went past the sound server"

python3 "$PITCH" check "$E2E_WORK/cues.wav" "$E2E_WORK/plan" || fail "the reveals did not sound as the file was"
finish
