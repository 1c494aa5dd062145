#!/usr/bin/env bash
# Not part of the suite: whether the cues break up on a machine whose every core is busy
# (docs/performance.md has the figures). Run it as the end-to-end tests run:
#   bench/sound_busy_cores.sh build/default/zendrilo   (under Xvfb, with a null sink)
# With every core kept busy (stress-ng, one CPU worker per core this run may use, at the
# program's own priority), every cue is heard whole and unbroken: 20 quote reveals 0.7 s apart,
# each a 0.4 s tone, must sound as 20 runs of 0.4 s each, with no gap of silence inside any of
# them. A machine too busy to refill the sound server's stream in time would break a cue into
# pieces, which the room hears as clicks and holes.
source "$(dirname "$0")/../tests/e2e/lib.sh"
source "$(dirname "$0")/../tests/e2e/sound_lib.sh"
need stress-ng

stress-ng --cpu "$(nproc)" --quiet &
spinners=$!
trap 'kill $E2E_RECORDER $E2E_BELL_LISTENER $spinners 2>/dev/null' EXIT

warm_up
tone "$E2E_WORK/acerto.wav" 0.4 1000 -r 44100 -c 1 -b 16
start_program "$1"
click $(at_page 400 200) # intro to menu
click $(at_page 82 209)  # "Fase III - Tolvask ou Brenmyr?"
shot_when quotes on_quote_page quotes
record "$E2E_WORK/cues.wav"
for _ in $(seq 20); do
  clicked=$(date +%s%N)
  xdotool mousemove --window "$E2E_WINDOW" $(at_page 360 100) click 1 # "ou"
  pause_since "$clicked" 700
done
sleep 0.5
stop_recording

# The runs of sound and of silence, 1 ms at a time (a 1000 Hz tone fills every millisecond).
# A cue broken up sounds as pieces shorter than the cue with holes of a few milliseconds
# between them; a click that the busy machine delays only moves two cues closer or apart (when
# the second cuts the first off, they sound as one run longer than a cue), so no run of sound
# may be shorter than the cue.
python3 - "$E2E_WORK/cues.wav" <<'EOF' || fail "the cues did not sound whole with every core busy"
import struct, sys, wave
with wave.open(sys.argv[1], "rb") as w:
    rate = w.getframerate()
    data = w.readframes(w.getnframes())
samples = struct.unpack(f"<{len(data) // 2}h", data)
n = rate // 1000
loud = [max(abs(s) for s in samples[i:i + n]) >= 328 for i in range(0, len(samples) - n + 1, n)]
runs = []  # [sounding, milliseconds]
for l in loud:
    if runs and runs[-1][0] == l:
        runs[-1][1] += 1
    else:
        runs.append([l, 1])
sounds = [ms for l, ms in runs if l]
holes = [ms for i, (l, ms) in enumerate(runs) if not l and 0 < i < len(runs) - 1]
print("sounds (ms):", " ".join(map(str, sounds)))
print("silences between them (ms):", " ".join(map(str, holes)))
short = [ms for ms in sounds if ms < 394]
if len(sounds) < 10 or short:
    sys.exit(f"{len(sounds)} runs of sound; shorter than the 400 ms cue: {short}")
EOF
finish
