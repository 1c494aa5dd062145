#!/usr/bin/env bash
# Every wave file a host may bring, one row per file given as "acerto.wav" while the program
# runs (the file is looked at again at each cue): each playable encoding is heard at a pitch of
# its own, in order; each file that cannot be played gives the default sound (the desktop's
# bell, heard in the recording, no X bell) and no error box. Then headers that lie: sparse
# 1 GiB files claiming 8 to 64 bits, 8 to 384 kHz, 1 to 8 channels; the click that plays one
# keeps the window's thread under 16 ms, the peak memory grows by less than 64 MiB, and once
# decoded each is heard at its pitch.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/sound_lib.sh"
w=$E2E_WORK

# wav_chunks IN OUT: the same sound with LIST, cue and fact chunks before and after its data.
# wav_extensible IN OUT: the same PCM samples under WAVE_FORMAT_EXTENSIBLE.
# wav_lie IN OUT: IN's format and samples under a header announcing 1 GiB of data, the rest of
# which is (sparse) zeros.
wav_tool() {
  python3 - "$@" <<'PY'
import struct, sys, wave
def chunks(data):
    at, out = 12, []
    while at + 8 <= len(data):
        cid, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        out.append((cid, data[at + 8:at + 8 + size]))
        at += 8 + size + (size & 1)
    return out
def riff(parts):
    body = b"".join(cid + struct.pack("<I", len(d)) + d + (b"\0" if len(d) & 1 else b"") for cid, d in parts)
    return b"RIFF" + struct.pack("<I", 4 + len(body)) + b"WAVE" + body
kind, *args = sys.argv[1:]
if kind == "chunks":
    parts = dict(chunks(open(args[0], "rb").read()))
    info = b"INFO" + b"INAM" + struct.pack("<I", 6) + b"acerto"
    cue = struct.pack("<I", 1) + struct.pack("<II4sIII", 1, 0, b"data", 0, 0, 0)
    frames = len(parts[b"data"]) // 2
    open(args[1], "wb").write(riff([(b"LIST", info), (b"fmt ", parts[b"fmt "]),
                                    (b"fact", struct.pack("<I", frames)), (b"cue ", cue),
                                    (b"data", parts[b"data"]), (b"LIST", info)]))
elif kind == "extensible":
    parts = dict(chunks(open(args[0], "rb").read()))
    tag, ch, rate, bps, align, bits = struct.unpack("<HHIIHH", parts[b"fmt "][:16])
    guid = struct.pack("<IHH", 1, 0, 0x10) + bytes([0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71])
    fmt = struct.pack("<HHIIHHHHI", 0xFFFE, ch, rate, bps, align, bits, 22, bits, 4) + guid
    open(args[1], "wb").write(riff([(b"fmt ", fmt), (b"data", parts[b"data"])]))
elif kind == "unknown":
    parts = dict(chunks(open(args[0], "rb").read()))
    fmt = struct.pack("<H", 0x1234) + parts[b"fmt "][2:]
    open(args[1], "wb").write(riff([(b"fmt ", fmt), (b"data", parts[b"data"])]))
elif kind == "lie":
    parts = dict(chunks(open(args[0], "rb").read()))
    fmt, tone = parts[b"fmt "], parts[b"data"]
    size = 1 << 30
    with open(args[1], "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", size + 20 + len(fmt)) + b"WAVE" + b"fmt "
                + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", size) + tone)
        f.truncate(28 + len(fmt) + size)
PY
}

# name | how the file is made (@F@ the file, @P@ its pitch, @W@ the work folder) | pitch, or "bell"
rows=(
  "PCM 8 bit|tone @F@ 0.4 @P@ -r 22050 -c 1 -b 8 -e unsigned-integer|500"
  "PCM 16 bit|tone @F@ 0.4 @P@ -r 44100 -c 1 -b 16|700"
  "PCM 24 bit|tone @F@ 0.4 @P@ -r 44100 -c 1 -b 24|900"
  "PCM 32 bit|tone @F@ 0.4 @P@ -r 44100 -c 1 -b 32|1100"
  "float 32 bit|tone @F@ 0.4 @P@ -r 44100 -c 1 -b 32 -e floating-point|1300"
  "float 64 bit|tone @F@ 0.4 @P@ -r 44100 -c 1 -b 64 -e floating-point|1500"
  "mu-law|tone @F@ 0.4 @P@ -r 8000 -c 1 -e mu-law|1700"
  "A-law|tone @F@ 0.4 @P@ -r 8000 -c 1 -e a-law|1900"
  "IMA ADPCM|tone @F@ 0.4 @P@ -r 22050 -c 1 -e ima-adpcm|2100"
  "MS ADPCM|tone @F@ 0.4 @P@ -r 22050 -c 2 -e ms-adpcm|2300"
  "stereo 44.1 kHz|tone @F@ 0.4 @P@ -r 44100 -c 2 -b 16|2500"
  "8 kHz|tone @F@ 0.4 @P@ -r 8000 -c 1 -b 16|2700"
  "96 kHz stereo|tone @F@ 0.4 @P@ -r 96000 -c 2 -b 24|2900"
  "LIST, cue and fact chunks|tone @W@/t.wav 0.4 @P@ -r 44100 -c 1 -b 16 && wav_tool chunks @W@/t.wav @F@|3100"
  "WAVE_FORMAT_EXTENSIBLE|tone @W@/t.wav 0.4 @P@ -r 48000 -c 2 -b 24 && wav_tool extensible @W@/t.wav @F@|3300"
  "empty|: >@F@|bell"
  "cut off in the header|tone @W@/t.wav 0.4 @P@ -r 44100 -c 1 -b 16 && head -c 30 @W@/t.wav >@F@|bell"
  "no samples|tone @W@/t.wav 0.4 @P@ -r 44100 -c 1 -b 16 && head -c 44 @W@/t.wav >@F@|bell"
  "not a wave|printf 'RIFF, but not a wave at all\n' >@F@|bell"
  "unknown encoding|tone @W@/t.wav 0.4 @P@ -r 44100 -c 1 -b 16 && wav_tool unknown @W@/t.wav @F@|bell"
  "a folder|mkdir @F@|bell"
  "missing|:|bell"
  "PCM 16 bit again|tone @F@ 0.4 @P@ -r 44100 -c 1 -b 16|3700"
)
# name | the format the header claims (sox output options) | pitch
lies=(
  "8 bit, 8 kHz, mono|-r 8000 -c 1 -b 8 -e unsigned-integer|600"
  "16 bit, 44.1 kHz, stereo|-r 44100 -c 2 -b 16|800"
  "24 bit, 96 kHz, 4 channels|-r 96000 -c 4 -b 24|1000"
  "32 bit, 192 kHz, 6 channels|-r 192000 -c 6 -b 32|1200"
  "float 32, 96 kHz, stereo|-r 96000 -c 2 -b 32 -e floating-point|1400"
  "float 32, 384 kHz, 8 channels|-r 384000 -c 8 -b 32 -e floating-point|1600"
  "float 64, 384 kHz, 8 channels|-r 384000 -c 8 -b 64 -e floating-point|1800"
)

start_bells
x_bells=$(bell_count)
warm_up
start_program "$1"
click $(at_page 400 200) # intro to menu
click $(at_page 82 209)  # "Fase III - Tolvask ou Brenmyr?"
shot_when quotes on_quote_page quotes
record "$w/cues.wav"
for row in "${rows[@]}"; do
  IFS='|' read -r name make pitch <<<"$row"
  rm -rf "$w/acerto.wav"
  make=${make//@F@/$w/acerto.wav}
  make=${make//@P@/${pitch/bell/1000}}
  eval "${make//@W@/$w}" || fail "$name: the file could not be made"
  if [ "$pitch" = bell ]; then cue_sent bell:0.05; else cue_sent "$pitch:0.4"; fi
  # One row every 1.2 s.
  clicked=$(date +%s%N)
  xdotool mousemove --window "$E2E_WINDOW" $(at_page 360 100) click 1
  pause_since "$clicked" 1200
  kill -0 "$E2E_PID" 2>/dev/null || fail "$name: the program ended"
done
stop_recording
[ "$(bell_count)" = "$x_bells" ] || fail "$(($(bell_count) - x_bells)) X bells: the default sound missed the server"
[ "$(xdotool search --onlyvisible --pid "$E2E_PID" 2>/dev/null | wc -l)" = 1 ] || fail "a second window opened"
python3 "$PITCH" check "$w/cues.wav" "$w/plan" || fail "the rows were not heard at their pitches"

# Headers that lie. Each file is played at once (heard as it is decoded, or what played
# before), then once more after a pause, heard at its pitch.
kib() { awk "/^$1/ {print \$2}" "/proc/$E2E_PID/status"; }
# The window's thread (the process's first) on a processor, in nanoseconds.
window_thread_ns() { awk '{print $1}' "/proc/$E2E_PID/task/$E2E_PID/schedstat"; }
reveal() { xdotool mousemove --window "$E2E_WINDOW" $(at_page 360 100) click 1; }
resident_before=$(kib VmRSS)
worst_ms=0
record "$w/lies.wav"
for row in "${lies[@]}"; do
  IFS='|' read -r name format pitch <<<"$row"
  rm -f "$w/acerto.wav"
  eval "tone $w/t.wav 0.4 $pitch $format" && wav_tool lie "$w/t.wav" "$w/acerto.wav" ||
    fail "$name: the file could not be made"
  before=$(window_thread_ns)
  reveal
  sleep 0.5
  ms=$((($(window_thread_ns) - before) / 1000000))
  echo "$name: the window's thread busy $ms ms on the click, peak memory $(($(kib VmHWM) - resident_before)) KiB above the start"
  [ "$ms" -le 16 ] || fail "$name: the click kept the window's thread busy $ms ms"
  [ "$ms" -le "$worst_ms" ] || worst_ms=$ms
  sleep 1
  reveal
  sleep 1.2
  kill -0 "$E2E_PID" 2>/dev/null || fail "$name: the program ended"
done
stop_recording
grown=$(($(kib VmHWM) - resident_before))
echo "lies: peak memory grew by $grown KiB; the window's thread at most $worst_ms ms on a click"
[ "$grown" -lt 65536 ] || fail "the peak memory grew by $grown KiB, not under 64 MiB"
# Each lie's pitch heard, in order, whatever the first reveal of each played.
want=$(for row in "${lies[@]}"; do echo "${row##*|}"; done | paste -sd' ')
heard=$(python3 "$PITCH" heard "$w/lies.wav" $want | awk '$2 >= 6 {print $1}' | paste -sd' ')
python3 - "$want" "$heard" <<'PY' || fail "the lies were heard as $heard, not each of $want in turn"
import sys
want, heard = sys.argv[1].split(), iter(sys.argv[2].split())
sys.exit(0 if all(p in heard for p in want) else 1)
PY
finish
