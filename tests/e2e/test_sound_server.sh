#!/usr/bin/env bash
# The sound server of a live evening, on a server of the test's own ($ZENDRILO_SOUND_SERVER:
# PulseAudio, or the PipeWire stack): cues heard before the server is killed (SIGKILL) and every
# cue after a new server starts in the same runtime folder; ten such restarts in a row, a cue
# heard after each; a server that stops answering (SIGSTOP) and answers again, a cue clicked
# more than 1.5 s before it answers dropped and the next one heard; and a program
# started before any server, heard once one starts. Each cue
# is a quote reveal of "acerto.wav", a pure pitch; the null sink's recording must hold one run
# of that pitch per cue.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/sound_server.sh"
need parecord pactl sox python3
PITCH=$(dirname "$0")/pitch.py
exe=$1

# The program, pactl and the recorder all look for the server in this runtime folder.
export XDG_RUNTIME_DIR=$E2E_WORK/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
E2E_RECORDER=
trap 'kill $E2E_RECORDER 2>/dev/null; sound_server_stop "$XDG_RUNTIME_DIR"' EXIT
sox -n -r 44100 -c 1 -b 16 "$E2E_WORK/acerto.wav" synth 0.4 sine 1000 vol 0.5
sox -n -r 44100 -c 1 -b 16 "$E2E_WORK/silence.wav" trim 0 1

record() {
  sound_record "$1"
  E2E_RECORDER=$!
  wait_for "the recorder to write $1" has_samples "$1"
}
has_samples() { [ "$(stat -c %s "$1" 2>/dev/null || echo 0)" -gt 44 ]; } # more than the header
stop_recording() { kill "$E2E_RECORDER" 2>/dev/null; wait "$E2E_RECORDER" 2>/dev/null; }
server_up() {
  sound_server_start "$XDG_RUNTIME_DIR" || fail "$1: no ${ZENDRILO_SOUND_SERVER:-pulseaudio} server: $(tail -3 "$XDG_RUNTIME_DIR/server.log")"
  # The first recording after a server starts loses its first seconds: one thrown away, of a
  # silence played (a null sink's monitor gives nothing while nothing plays).
  paplay "$E2E_WORK/silence.wav" &
  local player=$!
  record "$E2E_WORK/warm-up.wav"
  stop_recording
  wait "$player"
}
# The program's streams on the server.
streams() { pactl list sink-inputs 2>/dev/null | grep -c "application.process.id = \"$E2E_PID\""; }

# reveals WHAT N: N reveals 1.2 s apart, recorded; each must be heard, one run apiece.
reveals() {
  local i runs
  record "$E2E_WORK/cues.wav"
  for i in $(seq "$2"); do
    xdotool mousemove --window "$E2E_WINDOW" $(at_page 360 100) click 1
    sleep 1.2
  done
  stop_recording
  # Heard: at least half of its 8 windows (a loaded machine may break a cue up).
  runs=$(python3 "$PITCH" heard "$E2E_WORK/cues.wav" 1000 | awk '$2 >= 4' | wc -l)
  [ "$runs" = "$2" ] ||
    fail "$1: $runs of $2 cues heard ($(python3 "$PITCH" heard "$E2E_WORK/cues.wav" 1000 | paste -sd' '))"
  echo "$1: $runs of $2 cues heard"
}

to_quotes() {
  click $(at_page 400 200) # intro to menu
  click $(at_page 82 209)  # "Fase III - Tolvask ou Brenmyr?"
  shot_when "$1" on_quote_page "$1"
}

server_up "at the start"
start_program "$exe"
to_quotes quotes
wait_for "the program's stream" eval '[ "$(streams)" -ge 1 ]'
reveals "before the restart" 5

sound_server_kill "$XDG_RUNTIME_DIR"
server_up "restarted"
reveals "after the restart" 5

for n in $(seq 10); do
  sound_server_kill "$XDG_RUNTIME_DIR"
  server_up "restart $n"
  reveals "after restart $n of 10" 1
done
kill -0 "$E2E_PID" 2>/dev/null || fail "the program ended: $(cat "$E2E_WORK/program.log")"

# A server that stops answering (SIGSTOP): the window goes on answering the host, cues and
# all, and the program ends when asked; the cues are heard again once it answers (SIGCONT).
stop_server() { local pid; while read -r pid; do kill "-$1" "$pid" 2>/dev/null; done <"$XDG_RUNTIME_DIR/server.pids"; }
stop_server STOP
for _ in 1 2 3; do
  xdotool mousemove --window "$E2E_WINDOW" $(at_page 360 100) click 1
  sleep 0.3
done
click $(at_page 630 30) # menu
shot_when frozen-menu on_menu frozen-menu
click $(at_page 82 209) # "Fase III - Tolvask ou Brenmyr?"
shot_when frozen-quotes on_quote_page frozen-quotes
stop_server CONT
sleep 1
reveals "after the server answered again" 3

# A cue clicked while the server does not answer, more than 1.5 s before it answers again, is
# dropped (as one asked of a closed device is), not heard out of its place once it answers; the
# cue clicked after that is heard. The recording runs across the stall. The stalled cue is
# acerto.wav at 1000 Hz; the file is then replaced by 1500 Hz, which the next cue plays.
record "$E2E_WORK/stalled.wav"
stop_server STOP
xdotool mousemove --window "$E2E_WINDOW" $(at_page 360 100) click 1
sleep 2
sox -n -r 44100 -c 1 -b 16 "$E2E_WORK/next.wav" synth 0.4 sine 1500 vol 0.5
mv "$E2E_WORK/next.wav" "$E2E_WORK/acerto.wav"
stop_server CONT
sleep 1.2
xdotool mousemove --window "$E2E_WINDOW" $(at_page 360 100) click 1
sleep 1.2
stop_recording
heard=$(python3 "$PITCH" heard "$E2E_WORK/stalled.wav" 1000 1500 | awk '$2 >= 4 { print $1 }' | paste -sd' ')
[ "$heard" = 1500 ] ||
  fail "across a stall of 2 s: heard \"$heard\", expected the later cue (1500) alone ($(python3 "$PITCH" heard "$E2E_WORK/stalled.wav" 1000 1500 | paste -sd' '))"
echo "across a stall of 2 s: the stalled cue dropped, the next one heard"
sox -n -r 44100 -c 1 -b 16 "$E2E_WORK/next.wav" synth 0.4 sine 1000 vol 0.5
mv "$E2E_WORK/next.wav" "$E2E_WORK/acerto.wav"
stop_server STOP
start=$SECONDS
kill "$E2E_PID"
wait_for "the program to end with its server not answering" eval '! kill -0 "$E2E_PID" 2>/dev/null'
echo "the program ended $((SECONDS - start)) s after it was asked, its server not answering"
E2E_PID=
rm -rf "${E2E_STATE:?}"/* # no journal for the next start to take up
stop_server CONT

# Late: no server when the program starts, so it says so once; a server started with the
# window up is heard from the next cue on.
sound_server_kill "$XDG_RUNTIME_DIR"
start_program "$exe"
to_quotes late-quotes
xdotool mousemove --window "$E2E_WINDOW" $(at_page 360 100) click 1 # silent, no box, no wait
wait_for "the line on stderr" grep -q "^Zendrilo: sem servidor de som; os sons voltam quando houver um$" \
  "$E2E_WORK/program.log"
server_up "started late"
reveals "with a server started late" 3
[ "$(grep -c "sem servidor de som" "$E2E_WORK/program.log")" = 1 ] ||
  fail "the absent server was told more than once: $(cat "$E2E_WORK/program.log")"
! grep -q "ALSA" "$E2E_WORK/program.log" || fail "ALSA's noise on stderr: $(cat "$E2E_WORK/program.log")"
[ "$(xdotool search --onlyvisible --pid "$E2E_PID" 2>/dev/null | wc -l)" = 1 ] || fail "a box opened"
stop_program
sound_server_stop "$XDG_RUNTIME_DIR"
finish
