#!/usr/bin/env bash
# For the sound tests, after lib.sh: recording the null sink that scripts/test.sh starts and
# the pitches in a recording (pitch.py). The default sound, the desktop's bell, is heard there
# too ("bell" in a plan); the X bell is only the last resort without a sound server, and is
# counted apart (lib.sh's start_bells).
#
#   start_bells; record FILE; ...; stop_recording; bell_count
need parecord pactl sox python3
pactl info >/dev/null 2>&1 || fail "no sound server to play to"
PITCH=$(dirname "${BASH_SOURCE[0]}")/pitch.py
source "$(dirname "${BASH_SOURCE[0]}")/sound_server.sh"
E2E_RECORDER=
# A test that fails leaves neither its recorder nor its bell listener behind.
trap 'kill $E2E_RECORDER $E2E_BELL_LISTENER 2>/dev/null' EXIT

# A pure tone: tone FILE SECONDS FREQUENCY [sox output options].
tone() { sox -n "${@:4}" "$1" synth "$2" sine "$3" vol 0.5; }

# record FILE: the null sink's sound into FILE, from the moment the recorder's first samples
# are in the file (it writes them in blocks).
record() {
  sound_record "$1"
  E2E_RECORDER=$!
  wait_for "the recorder to write $1" has_samples "$1"
}
has_samples() { [ "$(stat -c %s "$1" 2>/dev/null || echo 0)" -gt 44 ]; } # more than the header
stop_recording() { kill "$E2E_RECORDER" 2>/dev/null; wait "$E2E_RECORDER" 2>/dev/null; }

# The first stream after the server starts loses its first seconds: one thrown away once it
# takes sound.
warm_up() {
  record "$E2E_WORK/warm-up.wav"
  stop_recording
}

# The cues of a test come at a pace of its own, each whole before the next: pause_since START_NS
# MILLISECONDS sleeps until that long after START_NS (date +%s%N) has gone by.
pause_since() {
  local left=$(($1 + $2 * 1000000 - $(date +%s%N)))
  [ "$left" -le 0 ] || sleep "$(printf '%d.%09d' $((left / 1000000000)) $((left % 1000000000)))"
}

# Notes a cue in the plan that pitch.py check compares the recording with: cue_sent PARTS...
cue_sent() { echo "$(date +%s%N) $*" >>"$E2E_WORK/plan"; }
