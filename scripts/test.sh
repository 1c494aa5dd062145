#!/usr/bin/env bash
# Builds Zendrilo and runs every test headless: the unit tests offscreen, the end-to-end tests
# in an X server of their own with a sound server that records into a null sink.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/install-deps.sh --tests || exit 1

echo "== format"
mapfile -t sources < <(git ls-files -co --exclude-standard -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'tools/*.cpp' 'checker/*.cpp' 'checker/*.h' 'editor/*.cpp' 'editor/*.h')
if ! clang-format --dry-run --Werror "${sources[@]}"; then
  echo "test.sh: the files above are not formatted (clang-format -i FILE)" >&2
  exit 1
fi

# The suite runs twice: as released, and built with AddressSanitizer, UndefinedBehaviorSanitizer
# and leak detection, where any finding fails the test that made it.
presets=(${ZENDRILO_TEST_PRESETS:-default asan})
for preset in "${presets[@]}"; do
  echo "== build ($preset)"
  cmake --preset "$preset" >/dev/null || exit 1
  cmake --build --preset "$preset" -j "$(nproc)" || exit 1
done

servers=$(mktemp -d)
export XDG_RUNTIME_DIR=$servers/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
xvfb_pid=
source tests/e2e/sound_server.sh
cleanup() {
  [ -n "${pulse_started:-}" ] && pulseaudio --kill >/dev/null 2>&1
  [ -n "${pipewire_dir:-}" ] && ZENDRILO_SOUND_SERVER=pipewire sound_server_stop "$pipewire_dir"
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" >/dev/null 2>&1 && wait "$xvfb_pid" 2>/dev/null
  [ -n "${bus_pid:-}" ] && kill "$bus_pid" >/dev/null 2>&1
  rm -rf "$servers"
}
trap cleanup EXIT

# An X server of our own for the end-to-end tests, on the first display from :90 that no other
# server holds (its lock file or its socket); when another server takes that number first, the
# next one. It must answer before any test runs.
display_free() { [ ! -e "/tmp/.X$1-lock" ] && [ ! -e "/tmp/.X11-unix/X$1" ]; }
display_answers() { DISPLAY=$1 timeout 10 xdpyinfo >/dev/null 2>&1; }
# Without key repeat: a key a test presses into a window that closes on the press never gets
# its release, and the server would repeat it into every later test's windows.
start_xvfb() { # NUMBER: Xvfb there, answering within 30 s
  Xvfb ":$1" -screen 0 1280x1024x24 -noreset -nolisten tcp -r >"$servers/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 300); do
    kill -0 "$xvfb_pid" 2>/dev/null || { xvfb_pid=; return 1; }
    # Ours, not another server that took the number just before: the lock holds our pid.
    [ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$1-lock")" = "$xvfb_pid" ] && display_answers ":$1" &&
      return 0
    sleep 0.1
  done
  kill "$xvfb_pid" 2>/dev/null
  xvfb_pid=
  return 1
}
if [ -n "${ZENDRILO_TEST_DISPLAY:-}" ]; then
  start_xvfb "${ZENDRILO_TEST_DISPLAY#:}" || {
    echo "test.sh: no X server answers on $ZENDRILO_TEST_DISPLAY: $(tail -3 "$servers/xvfb.log")" >&2
    exit 1
  }
  display=:${ZENDRILO_TEST_DISPLAY#:}
else
  display=
  for n in $(seq 90 189); do
    display_free "$n" || continue
    start_xvfb "$n" && { display=:$n; break; }
  done
  [ -n "$display" ] || {
    echo "test.sh: no X server could be started on a free display from :90 to :189: $(tail -3 "$servers/xvfb.log")" >&2
    exit 1
  }
fi
export DISPLAY=$display

# A session bus of our own, as a desktop has one. Without it every program that speaks D-Bus (Qt
# asks for the accessibility bus at start) autolaunches a bus bound to the X display, and one such
# bus left behind by a test can hold every later program's first frame for the D-Bus timeout.
# The sound servers stay off it: a PulseAudio daemon that finds another on the session bus
# refuses to start, and the tests start servers of their own beside this one.
bus_pid=$(dbus-daemon --session --address="unix:path=$servers/bus" --fork --print-pid) || {
  echo "test.sh: no session bus could be started" >&2
  exit 1
}
export DBUS_SESSION_BUS_ADDRESS=unix:path=$servers/bus

# A sound server whose null sink the sound tests record from, answering with that sink. One
# that does not is started again, once.
pulse_answers() {
  timeout 10 pactl info >/dev/null 2>&1 &&
    timeout 10 pactl list short sinks 2>/dev/null | cut -f2 | grep -qx nullsink
}
start_pulse() {
  pulseaudio --kill >/dev/null 2>&1
  env -u DBUS_SESSION_BUS_ADDRESS pulseaudio -D --system=false --exit-idle-time=-1 -n \
    --load="module-null-sink sink_name=nullsink" --load=module-native-protocol-unix \
    >>"$servers/pulse.log" 2>&1 || return 1
  pulse_started=1
  for _ in $(seq 100); do
    pulse_answers && return 0
    sleep 0.1
  done
  return 1
}
# Both servers alive, or the reason why not; the sound server restarted once if it is not.
servers_alive() {
  if [ -z "$xvfb_pid" ] || ! kill -0 "$xvfb_pid" 2>/dev/null || ! display_answers "$DISPLAY"; then
    echo "test.sh: the X server on $DISPLAY does not answer: $(tail -3 "$servers/xvfb.log")" >&2
    return 1
  fi
  pulse_answers && return 0
  if [ -n "${pulse_started:-}" ]; then
    echo "test.sh: the sound server does not answer with its null sink; starting it again" >&2
  fi
  start_pulse && return 0
  echo "test.sh: no sound server with a null sink: $(tail -3 "$servers/pulse.log")" >&2
  return 1
}
export PULSE_SINK=nullsink
servers_alive || exit 1

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0

status=0
summary=()
for preset in "${presets[@]}"; do
  echo "== tests ($preset)"
  servers_alive || { status=1; summary+=("$preset: not run, the test servers are down"); continue; }
  # The package is built from the release build only; a sanitized one would need the sanitizer
  # runtime. The longest sound test (label release-only) runs in the release pass alone.
  exclude=()
  [ "$preset" = asan ] && exclude=(-LE "package|release-only")
  ctest --test-dir "build/$preset" --output-on-failure -j2 "${exclude[@]}" 2>&1 | tee "$servers/ctest-$preset.log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  summary+=("$preset: $(grep -E 'tests passed|tests failed' "$servers/ctest-$preset.log" | tail -1)")
done

# The sound tests once more on PipeWire, the desktop's default on Debian 12 (pipewire,
# wireplumber and pipewire-pulse, started by hand in a runtime folder of their own), in place of
# PulseAudio: the release build only, and only the tests labelled sound. A test that fails here
# runs once more before it counts: a freshly started PipeWire was seen, once in nine runs, to
# add 5 ms after a cue's end in its first minute, not seen again and not yet explained; a fault
# of the program's fails both runs.
if [ "${ZENDRILO_TEST_PIPEWIRE:-1}" = 1 ] && [[ " ${presets[*]} " = *" default "* ]]; then
  echo "== sound tests (default, PipeWire)"
  pulseaudio --kill >/dev/null 2>&1
  pulse_started=
  pipewire_dir=$servers/runtime-pipewire
  if ZENDRILO_SOUND_SERVER=pipewire sound_server_start "$pipewire_dir"; then
    XDG_RUNTIME_DIR=$pipewire_dir ZENDRILO_SOUND_SERVER=pipewire \
      ctest --test-dir build/default --output-on-failure -L sound --repeat until-pass:2 2>&1 | tee "$servers/ctest-pipewire.log"
    [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
    summary+=("default on PipeWire: $(grep -E 'tests passed|tests failed' "$servers/ctest-pipewire.log" | tail -1)")
  else
    status=1
    summary+=("default on PipeWire: not run, no PipeWire server: $(tail -3 "$pipewire_dir/server.log")")
  fi
  ZENDRILO_SOUND_SERVER=pipewire sound_server_stop "$pipewire_dir"
fi

# Short bounded fuzzing runs; a crash or a mismatch with the reference fails the suite.
if [ -x tests/fuzz/run.sh ]; then
  echo "== fuzz"
  if tests/fuzz/run.sh "${ZENDRILO_FUZZ_SECONDS:-60}"; then
    summary+=("fuzz: no crash, no mismatch")
  else
    summary+=("fuzz: FAILED")
    status=1
  fi
fi

printf '%s\n' "${summary[@]}"
exit "$status"
