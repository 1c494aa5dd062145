#!/usr/bin/env bash
# Real sound: the program's cues reach the sound server. scripts/test.sh starts a PulseAudio
# server with a null sink; a recording of the sink's monitor must hold the cues.
source "$(dirname "$0")/lib.sh"
need parecord pactl sox
pactl info >/dev/null 2>&1 || fail "no sound server to play to"

record() { # FILE: records the sink until stopped
  parecord -d nullsink.monitor --file-format=wav "$1" &
  E2E_RECORDER=$!
}
stop_recording() { kill "$E2E_RECORDER" 2>/dev/null; wait "$E2E_RECORDER" 2>/dev/null; }
# Seconds of sound in a recording, silence at both ends cut off.
sounding() {
  sox "$1" -n silence 1 0.005 0.5% reverse silence 1 0.005 0.5% reverse stat 2>&1 |
    awk '/^Length/ {print $3}'
}
rms() { sox "$1" -n stat 2>&1 | awk '/^RMS +amplitude/ {print $3}'; }

# The first stream after the server starts loses its first seconds: throw one away.
record "$E2E_WORK/warm-up.wav"
sleep 3
stop_recording

page() { click $(($1 + 1)) $(($2 + 1)) "${3:-}"; }

start_program "$1"
page 400 200 # intro to menu

# The quote phase's reveal plays "acerto.wav" directly. A sound server that has just started
# may drop a new stream's first moments, so the host reveals again (which plays the cue
# again) before the test gives up.
page 60 210
level=0
for attempt in 1 2 3; do
  record "$E2E_WORK/reveal.wav"
  sleep 1
  page 360 100 1.5
  stop_recording
  level=$(rms "$E2E_WORK/reveal.wav")
  awk -v l="$level" 'BEGIN {exit !(l > 0.005)}' && break
done
awk -v l="$level" 'BEGIN {exit !(l > 0.005)}' || fail "no sound arrived from the reveal (RMS $level)"
# The monitor records only while something plays, so the length is the sound's own.
length=$(sounding "$E2E_WORK/reveal.wav")
awk -v s="$length" 'BEGIN {exit !(s > 0.2 && s < 1.2)}' || fail "the reveal sounded for $length s"

finish
