#!/usr/bin/env bash
# `zendrilo FOLDER`: the banks and cues are read from FOLDER, and none of the executable's own
# folder (which holds the sample contest) is opened: the real program traced by strace, started
# from a third folder, with its cue heard at the pitch of FOLDER's acerto.wav.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/sound_lib.sh"
need strace xdotool import convert
exe=$1

copy_folder "$exe" # the sample contest beside the executable
tone "$E2E_WORK/acerto.wav" 0.4 1000 -r 44100 -c 1 -b 16
contest="$E2E_WORK/my contest" # a space, as a host's folder names often have
mkdir -p "$contest" "$E2E_WORK/cwd"
for f in bqfase1.txt bqfase2.txt bqfase3.txt bqfase4.txt erro.wav letra.wav; do cp "$E2E_WORK/$f" "$contest/"; done
tone "$contest/acerto.wav" 0.4 1500 -r 44100 -c 1 -b 16
trace=$E2E_SHOTS/trace.log # kept on failure

export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 # no leak check under a tracer
warm_up
# No session bus named: libdbus would start one for the display under the tracer.
( cd "$E2E_WORK/cwd" && DBUS_SESSION_BUS_ADDRESS=unix:path=$E2E_WORK/no-bus \
  exec strace -f -qq -e trace=open,openat -o "$trace" "$E2E_WORK/zendrilo" "../my contest" ) \
  >"$E2E_WORK/program.log" 2>&1 &
tracer=$!
traced() { E2E_PID=$(pgrep -P "$tracer" -x zendrilo) && [ -n "$E2E_PID" ]; }
wait_quietly traced || fail "the program did not start under strace: $(cat "$E2E_WORK/program.log")"
wait_for_window
click $(at_page 400 200) # intro to menu
click $(at_page 82 209)  # "Fase III - Tolvask ou Brenmyr?"
shot_when quotes on_quote_page quotes
record "$E2E_WORK/cues.wav"
cue_sent 1500:0.4
click $(at_page 360 100) # the reveal: FOLDER's acerto.wav
opened() { grep -E "open(at)?\(.*\"$1\", O_RDONLY" "$trace" | grep -vq ' = -1'; }
wait_for "the cue to be read" opened "$contest/acerto.wav"
sleep 1.5
stop_recording
python3 "$PITCH" check "$E2E_WORK/cues.wav" "$E2E_WORK/plan" || fail "the reveal did not play FOLDER's acerto.wav"
stop_program
kill "$tracer" 2>/dev/null

for f in bqfase1.txt bqfase2.txt bqfase3.txt bqfase4.txt erro.wav acerto.wav letra.wav; do
  opened "$contest/$f" || fail "$f of FOLDER was not read: $(grep -F "$f" "$trace" | head -3)"
  ! grep -qF "\"$E2E_WORK/$f\"" "$trace" ||
    fail "the executable's own $f was opened: $(grep -F "\"$E2E_WORK/$f\"" "$trace" | head -3)"
done
finish
