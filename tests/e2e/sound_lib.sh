#!/usr/bin/env bash
# For the sound tests, after lib.sh: recording the null sink that scripts/test.sh starts, the
# pitches in a recording (pitch.py), and counting the X bells, the system's default sound,
# which never reaches the recording (xkbevd is told of every bell).
#
#   start_bells; record FILE; ...; stop_recording; bell_count
need parecord pactl sox python3 xkbevd
pactl info >/dev/null 2>&1 || fail "no sound server to play to"
PITCH=$(dirname "${BASH_SOURCE[0]}")/pitch.py
E2E_RECORDER= E2E_BELL_LISTENER=
# A test that fails leaves neither its recorder nor its bell listener behind.
trap 'kill $E2E_RECORDER $E2E_BELL_LISTENER 2>/dev/null' EXIT

# A pure tone: tone FILE SECONDS FREQUENCY [sox output options].
tone() { sox -n "${@:4}" "$1" synth "$2" sine "$3" vol 0.5; }

record() {
  parecord -d nullsink.monitor --file-format=wav --format=s16le --channels=1 --rate=8000 "$1" &
  E2E_RECORDER=$!
}
stop_recording() { kill "$E2E_RECORDER" 2>/dev/null; wait "$E2E_RECORDER" 2>/dev/null; }

# The first stream after the server starts loses its first seconds: throw one away.
warm_up() {
  record "$E2E_WORK/warm-up.wav"
  sleep 3
  stop_recording
}

start_bells() {
  E2E_BELLS=$E2E_WORK/bells
  echo "Bell() shell \"echo bell >> $E2E_BELLS\"" >"$E2E_WORK/xkbevd.cf"
  : >"$E2E_BELLS"
  xkbevd -cfg "$E2E_WORK/xkbevd.cf" -display "$DISPLAY" >"$E2E_WORK/xkbevd.log" 2>&1 &
  E2E_BELL_LISTENER=$!
  sleep 1
}
bell_count() { wc -l <"$E2E_BELLS"; }

# Notes a cue in the plan that pitch.py check compares the recording with: cue_sent PARTS...
cue_sent() { echo "$(date +%s%N) $*" >>"$E2E_WORK/plan"; }
