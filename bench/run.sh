#!/usr/bin/env bash
# Builds the benchmarks and prints every figure with its ratio against the reference measured in
# the same run. Not part of scripts/test.sh.
#
#   bench/run.sh [--runs N] [--clicks N] [--rounds N] [--quick]
#
# Start-up needs an X server: $DISPLAY, or a fresh Xvfb on :60 to :69 when none is given.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
runs=15 clicks=200 rounds=5 heard=100 phone_idle=30
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --clicks) clicks=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --quick) runs=5 clicks=30 rounds=1 heard=10 phone_idle=5; shift ;;
    *) echo "usage: bench/run.sh [--runs N] [--clicks N] [--rounds N] [--quick]" >&2; exit 2 ;;
  esac
done

build=$root/build/default
echo "== build (preset default, ZENDRILO_BENCH=ON)"
cmake --preset default -DZENDRILO_BENCH=ON >/dev/null || exit 1
cmake --build --preset default --target bench || exit 1

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 60 69); do
    [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -noreset -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    export DISPLAY=:$n
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    break
  done
fi
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

echo "== machine"
echo "  $(nproc) cores ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')), $(awk '/MemTotal/ {printf "%.0f GiB", $2/1048576}' /proc/meminfo), $(. /etc/os-release; echo "$PRETTY_NAME"), Qt $(qtpaths6 --qt-version 2>/dev/null || echo 6), display $DISPLAY ($(xdpyinfo 2>/dev/null | grep -m1 'vendor string' | cut -d: -f2 | sed 's/^ *//'))"
echo "  load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"

# The program reads its contest from its own folder: one copy with the sample banks, one with
# the 16 MiB quote bank beside the sample banks for the other three.
mkdir -p "$work/sample" "$work/big" "$work/journalled"
for d in sample big journalled; do
  cp "$build/zendrilo" "$build/zendrilo-sound.so" "$build"/{bqfase1.txt,bqfase2.txt,bqfase3.txt,bqfase4.txt,erro.wav,acerto.wav,letra.wav} "$work/$d/"
done
"$build/bench/bench_startup" --make-quote-bank "$work/big/bqfase3.txt" || exit 1
echo "  quote bank for the scale figures: $(stat -c %s "$work/big/bqfase3.txt") bytes, $(( ($(wc -l <"$work/big/bqfase3.txt") - 1) / 2 )) quotes"

echo "== response (in process, offscreen, $clicks clicks each)"
QT_QPA_PLATFORM=offscreen "$build/bench/bench_response" --clicks="$clicks" \
  --benchmark_format=console 2>&1 | tee "$work/response.log" | grep -v '^BM_\|^-\|^Benchmark\|^Run on\|^CPU\|^  L[123]\|^Load Average\|^\*\*\*'
pictures=$(sed -n 's/^pictures on show after start-up: \([0-9]*\) bytes/\1/p' "$work/response.log")

echo "== the contest's journal (a real disk beside the build; the soak in a tmpfs)"
soak_folder=/dev/shm
[ -d "$soak_folder" ] && [ -w "$soak_folder" ] || soak_folder=$work
"$build/bench/bench_journal" --appends "$(( clicks * 10 ))" --soak 1000000 --folder "$build" \
  --soak-folder "$soak_folder"

echo "== the host's click with the journal on and off (in process, offscreen)"
QT_QPA_PLATFORM=offscreen "$build/bench/bench_journal_click" "$clicks"

echo "== letter scan pacing (in process, offscreen)"
QT_QPA_PLATFORM=offscreen "$build/bench/bench_pacing" --rounds "$rounds"

echo "== audience screen: one repaint at 1920 x 1080 (in process, offscreen)"
"$build/bench/bench_audience" "$clicks"
"$build/bench/bench_audience_click" "$clicks"

echo "== buzzer key: from the press to the repainted window (in process, offscreen)"
"$build/bench/bench_buzz_press" "$clicks"

echo "== phones as buzzers: a phone's clock offset under jitter, the server's idle cost (loopback)"
"$build/bench/bench_phones" offset
"$build/bench/bench_phones" idle "$phone_idle"

echo "== sound: from the host's click to the sound server (100 clicks each)"
# A sound server of its own, with a null sink, in this run's XDG_RUNTIME_DIR.
if pulseaudio -D --system=false --exit-idle-time=-1 -n \
     --load="module-null-sink sink_name=nullsink" --load=module-native-protocol-unix \
     >"$work/pulse.log" 2>&1; then
  PULSE_SINK=nullsink QT_QPA_PLATFORM=offscreen "$build/bench/bench_sound_latency" \
    --clicks=100 --folder="$work/sample"
  pulseaudio --kill >/dev/null 2>&1
else
  echo "  no sound server could be started: $(tail -1 "$work/pulse.log")"
fi

echo "== sound as the room hears it: from the click to the sink's first sound ($heard clicks each)"
# Servers and an X server of its own; the program's idle cost over a minute first.
bench/room_latency.sh --runs "$heard" --idle 60

echo "== start-up and memory (X11 on $DISPLAY, $runs runs each)"
# The contest's journal in a state folder of this run's own; one copy of the sample contest
# finds a journal of 1,000 steps to read after its first frame at every start.
mkdir -p "$work/journal-seed"
seed=$("$build/bench/bench_journal" --make-journal "$work/journalled" "$work/journal-seed" 1000) || exit 1
XDG_STATE_HOME=$work/state "$build/bench/bench_startup" --runs "$runs" --pictures-on-show "${pictures:-0}" \
  --reference "$build/bench/bench_minimal_window" \
  --program "sample banks=$work/sample/zendrilo" \
  --program "1,000-step journal=$work/journalled/zendrilo" --journal "1,000-step journal=$seed" \
  --program "16 MiB quote bank=$work/big/zendrilo" \
  --program "reference + 1 label=$build/bench/bench_minimal_window --label" | tee "$work/startup.log"

echo "== goals: start-up, memory and response, beside their references"
grep -E '^  (start-up|memory|journal|\(for the record)' "$work/startup.log"
grep -E '^  (every median|the slowest)' "$work/response.log"
grep -E '^  grab_only|^  board_tile' "$work/response.log" | sed 's/^/  (ms: median p99 slowest ratio, CPU first, rest) /'
