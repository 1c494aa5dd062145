#!/usr/bin/env bash
# What the room hears, on PulseAudio and on PipeWire in turn: bench_room_latency on each, with a
# sound server of its own (a null sink) in a runtime folder of its own, and an Xvfb of its own.
#
#   bench/room_latency.sh [--runs N] [--idle SECONDS] [--servers "pulseaudio pipewire"]
#                         [--module FILE]... [--busy]
#
# --idle measures first, for that long, the CPU time the program and the sound server take while
# the program sits on its intro page with no cue played and nothing else on the server.
# Each --module is a sound module (zendrilo-sound.so) to measure in place of the build's, in
# turn, beside the same executable: the way to compare a change with the code before it in one
# run. --busy keeps every core busy throughout (one spinning process per core).
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
runs=100 idle=0 servers="pulseaudio pipewire" busy=
modules=()
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --idle) idle=$2; shift 2 ;;
    --servers) servers=$2; shift 2 ;;
    --module) modules+=("$(realpath "$2")"); shift 2 ;;
    --busy) busy=1; shift ;;
    *) echo "usage: bench/room_latency.sh [--runs N] [--idle SECONDS] [--servers LIST] [--module FILE]... [--busy]" >&2; exit 2 ;;
  esac
done
build=$root/build/default
[ -x "$build/bench/bench_room_latency" ] && [ -x "$build/zendrilo" ] || {
  echo "build first: cmake --preset default -DZENDRILO_BENCH=ON && cmake --build --preset default --target zendrilo zendrilo_sound bench_room_latency" >&2
  exit 1
}
[ ${#modules[@]} -gt 0 ] || modules=("$build/zendrilo-sound.so")

work=$(mktemp -d)
pids=()
xvfb_pid=
stop_servers() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
  pids=()
}
busy_pids=()
cleanup() {
  stop_servers
  for p in "${busy_pids[@]}"; do kill "$p" 2>/dev/null; done
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

for n in $(seq 160 199); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
  Xvfb ":$n" -screen 0 1280x1024x24 -noreset -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  export DISPLAY=:$n
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  break
done
xdpyinfo >/dev/null 2>&1 || { echo "no X server: $(tail -2 "$work/xvfb.log")" >&2; exit 1; }

sink_answers() { pactl list short sinks 2>/dev/null | cut -f2 | grep -qx nullsink; }
start_server() { # pulseaudio | pipewire, in a fresh runtime folder
  export XDG_RUNTIME_DIR=$work/runtime-$1
  rm -rf "$XDG_RUNTIME_DIR"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  case $1 in
    pulseaudio)
      pulseaudio --system=false --exit-idle-time=-1 -n --daemonize=no \
        --load="module-null-sink sink_name=nullsink" --load=module-native-protocol-unix \
        >"$work/$1.log" 2>&1 &
      pids+=($!) ;;
    pipewire)
      # As root without systemd: the three started by hand, the null sink loaded once the
      # PulseAudio side answers; a session bus of their own, so that none is started on the X
      # display and left behind.
      dbus-daemon --session --fork --print-pid=3 --address="unix:path=$XDG_RUNTIME_DIR/bus" \
        3>"$XDG_RUNTIME_DIR/bus.pid"
      pids+=($(cat "$XDG_RUNTIME_DIR/bus.pid"))
      export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/bus
      pipewire >"$work/pipewire.log" 2>&1 &
      pids+=($!)
      sleep 0.5
      wireplumber >"$work/wireplumber.log" 2>&1 &
      pids+=($!)
      pipewire-pulse >"$work/pipewire-pulse.log" 2>&1 &
      pids+=($!)
      for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
      pactl load-module module-null-sink sink_name=nullsink >/dev/null ;;
  esac
  for _ in $(seq 100); do sink_answers && break; sleep 0.1; done
  sink_answers || { echo "  $1: no null sink: $(tail -2 "$work/$1.log")" >&2; return 1; }
  pactl set-default-sink nullsink
  export PULSE_SINK=nullsink
}

cpu_ticks() { # PID...: their user and system time together, in clock ticks
  for p in "$@"; do cut -d' ' -f14,15 "/proc/$p/stat" 2>/dev/null; done | awk '{ t += $1 + $2 } END { print t + 0 }'
}
# Each start of the program finds no journal of the one before (which the bench ends with a
# SIGTERM), so that it begins on its intro page.
fresh_state() {
  export XDG_STATE_HOME=$work/state
  rm -rf "$XDG_STATE_HOME"
  mkdir -p "$XDG_STATE_HOME"
}
idle_cost() { # FOLDER: the program there, on its intro page for $idle seconds
  fresh_state
  ( cd "$1" && exec ./zendrilo ) >/dev/null 2>&1 &
  local program=$! ms=$((1000 / $(getconf CLK_TCK)))
  sleep 5 # its window up, its idle steps done, the sound device open
  local p0 s0 p1 s1
  p0=$(cpu_ticks "$program") s0=$(cpu_ticks "${pids[@]}")
  sleep "$idle"
  p1=$(cpu_ticks "$program") s1=$(cpu_ticks "${pids[@]}")
  kill "$program"
  wait "$program" 2>/dev/null
  echo "  idle for $idle s, no cue: the program $(( (p1 - p0) * ms )) ms of CPU, the sound server $(( (s1 - s0) * ms )) ms"
}

echo "== machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg), $(pulseaudio --version), $(pipewire --version | sed -n 's/.*libpipewire \(.*\)/PipeWire \1/p' | head -1), SDL $(pkg-config --modversion sdl2)"
if [ -n "$busy" ]; then
  for _ in $(seq "$(nproc)"); do yes >/dev/null & busy_pids+=($!); done
  echo "   every core kept busy: $(nproc) spinning processes"
fi
for server in $servers; do
  start_server "$server" || continue
  rate=$(pactl list short sinks | awk '$2 == "nullsink" { for (i = 1; i <= NF; ++i) if ($i ~ /Hz$/) { sub("Hz", "", $i); print $i } }')
  for module in "${modules[@]}"; do
    dir=$work/contest
    rm -rf "$dir"
    mkdir -p "$dir"
    cp "$build/zendrilo" "$dir/"
    cp "$module" "$dir/zendrilo-sound.so"
    cp "$root"/content/{bqfase1.txt,bqfase2.txt,bqfase3.txt,bqfase4.txt,erro.wav,acerto.wav,letra.wav} "$dir/"
    echo "== $server (sink at ${rate:-?} Hz), sound module $module ($(md5sum <"$module" | cut -c1-8))"
    [ "$idle" = 0 ] || idle_cost "$dir"
    fresh_state
    [ "$runs" = 0 ] || "$build/bench/bench_room_latency" --program "$dir/zendrilo" --runs="$runs" \
      --rate="${rate:-44100}"
  done
  stop_servers
done
