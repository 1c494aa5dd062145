#!/usr/bin/env bash
# A sound server with a null sink named "nullsink", in a runtime folder of its own: PulseAudio,
# or the PipeWire stack (pipewire, wireplumber and pipewire-pulse, with a D-Bus bus of its own
# for wireplumber), as root and without systemd. Sourced by scripts/test.sh and by the tests
# that stop and start a server; which one, from $ZENDRILO_SOUND_SERVER (pulseaudio by default).
#
#   sound_server_start DIR      starts it in DIR (0700) and waits until it answers with its sink
#   sound_server_kill DIR       SIGKILLs it, as a crash does (the D-Bus bus stays)
#   sound_server_stop DIR       ends it and its bus
#   sound_server_answers DIR    whether it answers with its null sink
#   sound_record FILE           records the null sink into FILE, in the background ($!)

sound_server_answers() {
  XDG_RUNTIME_DIR=$1 timeout 10 pactl info >/dev/null 2>&1 &&
    XDG_RUNTIME_DIR=$1 timeout 10 pactl list short sinks 2>/dev/null | cut -f2 | grep -qx nullsink
}

# The processes of the server in DIR, one pid a line, in $1/server.pids.
sound_server_start() {
  local dir=$1 log=$1/server.log
  mkdir -p -m 700 "$dir"
  case ${ZENDRILO_SOUND_SERVER:-pulseaudio} in
    pulseaudio)
      # Without DISPLAY: with one, the daemon does not report back to its starter here.
      env -u DISPLAY -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR=$dir pulseaudio -D --system=false --exit-idle-time=-1 -n \
        --load="module-null-sink sink_name=nullsink" --load=module-native-protocol-unix \
        >>"$log" 2>&1 || return 1
      cat "$dir/pulse/pid" >"$dir/server.pids" 2>/dev/null
      ;;
    pipewire)
      if [ ! -S "$dir/bus" ]; then
        dbus-daemon --session --address="unix:path=$dir/bus" --fork --print-pid >"$dir/bus.pid" \
          2>>"$log" || return 1
      fi
      : >"$dir/server.pids"
      local program
      for program in pipewire wireplumber pipewire-pulse; do
        env -u DISPLAY XDG_RUNTIME_DIR=$dir DBUS_SESSION_BUS_ADDRESS=unix:path=$dir/bus \
          setsid "$program" >>"$log" 2>&1 </dev/null &
        echo $! >>"$dir/server.pids"
        # Each one finds the one before it answering.
        [ "$program" != pipewire ] || sound_server_wait_for 50 [ -S "$dir/pipewire-0" ] || return 1
      done
      sound_server_wait_for 100 eval "XDG_RUNTIME_DIR=$dir timeout 5 pactl info >/dev/null 2>&1" ||
        return 1
      XDG_RUNTIME_DIR=$dir pactl load-module module-null-sink sink_name=nullsink >>"$log" 2>&1 ||
        return 1
      ;;
    *)
      echo "sound_server.sh: no sound server named $ZENDRILO_SOUND_SERVER" >&2
      return 1
      ;;
  esac
  sound_server_wait_for 100 sound_server_answers "$dir"
}

# sound_server_wait_for TENTHS COMMAND...: until COMMAND succeeds, for up to TENTHS tenths of
# a second.
sound_server_wait_for() {
  local i
  for i in $(seq "$1"); do
    "${@:2}" && return 0
    sleep 0.1
  done
  return 1
}

sound_server_kill() {
  local pid
  while read -r pid; do
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  done 2>/dev/null <"$1/server.pids"
  while read -r pid; do
    [ -n "$pid" ] && sound_server_wait_for 50 eval "! kill -0 $pid 2>/dev/null"
  done 2>/dev/null <"$1/server.pids"
  : 2>/dev/null >"$1/server.pids"
}

sound_server_stop() {
  sound_server_kill "$1"
  [ -f "$1/bus.pid" ] && kill "$(cat "$1/bus.pid")" 2>/dev/null
  rm -f "$1/bus.pid" "$1/bus"
}

# The recorder asks for fragments of 50 ms: without that request PipeWire's PulseAudio server
# hands a recorder its samples 2 s at a time (pulse.default.frag), so that a recorder stopped
# within 2 s of a cue never got it, and the cues last played before the end of a recording were
# silent in it (PulseAudio's own server sends them within 25 ms).
sound_record() {
  parecord --latency-msec=50 -d nullsink.monitor --file-format=wav --format=s16le --channels=1 \
    --rate=8000 "$1" &
}
