#!/usr/bin/env bash
# Builds Zendrilo and runs every test headless: the unit tests offscreen, the end-to-end tests
# in an X server of their own with a sound server that records into a null sink.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/install-deps.sh || exit 1

echo "== format"
mapfile -t sources < <(git ls-files -co --exclude-standard -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'tools/*.cpp' 'checker/*.cpp' 'checker/*.h')
if ! clang-format --dry-run --Werror "${sources[@]}"; then
  echo "test.sh: the files above are not formatted (clang-format -i FILE)" >&2
  exit 1
fi

echo "== build"
cmake --preset default >/dev/null || exit 1
cmake --build --preset default || exit 1

servers=$(mktemp -d)
export XDG_RUNTIME_DIR=$servers/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
cleanup() {
  [ -n "${pulse_started:-}" ] && pulseaudio --kill >/dev/null 2>&1
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" >/dev/null 2>&1
  rm -rf "$servers"
}
trap cleanup EXIT

# An X server of our own for the end-to-end tests.
display=:$(( 90 + RANDOM % 100 ))
Xvfb "$display" -screen 0 1280x1024x24 -noreset -nolisten tcp >"$servers/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
  DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break
  [ -e "/tmp/.X11-unix/X${display#:}" ] && break
  sleep 0.1
done
export DISPLAY=$display

# A sound server whose null sink the sound tests record from.
if pulseaudio -D --system=false --exit-idle-time=-1 -n \
     --load="module-null-sink sink_name=nullsink" --load=module-native-protocol-unix \
     >"$servers/pulse.log" 2>&1; then
  pulse_started=1
  export PULSE_SINK=nullsink
else
  echo "test.sh: no sound server could be started; the sound tests will say so" >&2
fi

echo "== tests"
ctest --test-dir build/default --output-on-failure -j2 2>&1 | tee "$servers/ctest.log"
status=${PIPESTATUS[0]}
grep -E 'tests passed|tests failed' "$servers/ctest.log" | tail -1
exit "$status"
