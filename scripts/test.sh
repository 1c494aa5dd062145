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

# The suite runs twice: as released, and built with AddressSanitizer, UndefinedBehaviorSanitizer
# and leak detection, where any finding fails the test that made it.
presets=(${ZENDRILO_TEST_PRESETS:-default asan})
for preset in "${presets[@]}"; do
  echo "== build ($preset)"
  cmake --preset "$preset" >/dev/null || exit 1
  cmake --build --preset "$preset" || exit 1
done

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
display=${ZENDRILO_TEST_DISPLAY:-:$(( 90 + RANDOM % 100 ))}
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

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0

status=0
summary=()
for preset in "${presets[@]}"; do
  echo "== tests ($preset)"
  # The package is built from the release build only; a sanitized one would need the sanitizer
  # runtime. The longest sound test (label release-only) runs in the release pass alone.
  exclude=()
  [ "$preset" = asan ] && exclude=(-LE "package|release-only")
  ctest --test-dir "build/$preset" --output-on-failure -j2 "${exclude[@]}" 2>&1 | tee "$servers/ctest-$preset.log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  summary+=("$preset: $(grep -E 'tests passed|tests failed' "$servers/ctest-$preset.log" | tail -1)")
done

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
