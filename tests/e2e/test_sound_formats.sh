#!/usr/bin/env bash
# Every wave file a host may bring, one row per file given as "acerto.wav" while the program
# runs (the file is looked at again at each cue): each playable encoding is heard at a pitch of
# its own, in order; each file that cannot be played gives one bell (the system's default
# sound) and no error box; a 1 GiB file neither hangs the program nor fills its memory.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/sound_lib.sh"
w=$E2E_WORK

# wav_chunks IN OUT: the same sound with LIST, cue and fact chunks before and after its data.
# wav_extensible IN OUT: the same PCM samples under WAVE_FORMAT_EXTENSIBLE.
# wav_big OUT: a 96 kHz stereo float header announcing 1 GiB, a tone, then (sparse) zeros.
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
elif kind == "big":
    tone = dict(chunks(open(args[0], "rb").read()))[b"data"]
    size = 1 << 30
    fmt = struct.pack("<HHIIHH", 3, 2, 96000, 96000 * 8, 8, 32)
    with open(args[1], "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", size + 36) + b"WAVE" + b"fmt " + struct.pack("<I", 16) + fmt
                + b"data" + struct.pack("<I", size) + tone)
        f.truncate(44 + size)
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
  "1 GiB|tone @W@/t.wav 0.4 @P@ -r 96000 -c 2 -b 32 -e floating-point && wav_tool big @W@/t.wav @F@|3500"
  "empty|: >@F@|bell"
  "cut off in the header|tone @W@/t.wav 0.4 @P@ -r 44100 -c 1 -b 16 && head -c 30 @W@/t.wav >@F@|bell"
  "no samples|tone @W@/t.wav 0.4 @P@ -r 44100 -c 1 -b 16 && head -c 44 @W@/t.wav >@F@|bell"
  "not a wave|printf 'RIFF, but not a wave at all\n' >@F@|bell"
  "unknown encoding|tone @W@/t.wav 0.4 @P@ -r 44100 -c 1 -b 16 && wav_tool unknown @W@/t.wav @F@|bell"
  "a folder|mkdir @F@|bell"
  "missing|:|bell"
  "PCM 16 bit again|tone @F@ 0.4 @P@ -r 44100 -c 1 -b 16|3700"
)

start_bells
warm_up
start_program "$1"
click $(at_page 400 200) # intro to menu
click $(at_page 82 209)  # "Fase III - Tolvask ou Brenmyr?"
shot_when quotes on_quote_page quotes
record "$w/cues.wav"
memory() { awk '/^VmHWM/ {print $2}' "/proc/$E2E_PID/status"; }
peak_before=$(memory)
for row in "${rows[@]}"; do
  IFS='|' read -r name make pitch <<<"$row"
  rm -rf "$w/acerto.wav"
  make=${make//@F@/$w/acerto.wav}
  make=${make//@P@/${pitch/bell/1000}}
  eval "${make//@W@/$w}" || fail "$name: the file could not be made"
  before=$(bell_count)
  [ "$pitch" = bell ] || cue_sent "$pitch:0.4"
  clicked=$(date +%s%N)
  xdotool mousemove --window "$E2E_WINDOW" $(at_page 360 100) click 1
  want=0
  [ "$pitch" = bell ] && want=1
  # One row every 1.2 s; a bell expected is waited for.
  wait_for_bells $((before + want))
  pause_since "$clicked" 1200
  got=$(($(bell_count) - before))
  [ "$got" = "$want" ] || fail "$name: $got bells, expected $want"
  kill -0 "$E2E_PID" 2>/dev/null || fail "$name: the program ended"
done
stop_recording
peak=$(memory)
echo "peak memory grew by $((peak - peak_before)) KiB"
[ $((peak - peak_before)) -lt 102400 ] || fail "the peak memory grew by $((peak - peak_before)) KiB"
[ "$(xdotool search --onlyvisible --pid "$E2E_PID" 2>/dev/null | wc -l)" = 1 ] || fail "a second window opened"

python3 "$PITCH" check "$w/cues.wav" "$w/plan" || fail "the rows were not heard at their pitches"
finish
