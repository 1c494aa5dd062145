#!/bin/sh
# Generates Zendrilo's sound effects with sox into content/:
#   acerto.wav  bright rising chime (correct answer), ~0.7 s
#   erro.wav    low buzz (wrong answer), ~0.6 s
#   letra.wav   short bell (a letter is revealed), ~0.3 s
# All are 16-bit PCM, 44100 Hz, mono, levelled by level() below so the
# three play at about the same loudness.
# Usage: tools/make_sounds.sh   (from anywhere inside the repository)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out=$(cd "$here/.." && pwd)/content
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fmt="-r 44100 -c 1 -b 16"
# Same dither noise on every run, so regenerating gives identical files.
SOX_OPTS="-R"
export SOX_OPTS

# Levelling: peak-normalise to -3 dBFS, then turn down any sound whose RMS
# is above -16 dBFS so that the dense buzz does not sound much louder
# than the chime and the bell (never turned up, so no peak exceeds -3 dBFS).
# $1 input, $2 output
level() {
    sox "$1" "$tmp/peak.wav" gain -n -3
    rms=$(sox "$tmp/peak.wav" -n stat 2>&1 | awk '/^RMS +amplitude/ { print $3 }')
    cut=$(awk -v r="$rms" 'BEGIN { d = 20 * log(0.158489 / r) / log(10); if (d > 0) d = 0; printf "%.2f", d }')
    sox "$tmp/peak.wav" $fmt "$2" gain "$cut"
}

# One chime note: fundamental plus a soft octave, quick attack, long fade.
# $1 file, $2 frequency (Hz), $3 delay before the note (s)
note() {
    sox -n $fmt "$tmp/f.wav" synth 0.46 sine "$2" fade q 0.004 0.46 0.42
    sox -n $fmt "$tmp/o.wav" synth 0.46 sine "$(awk "BEGIN { print $2 * 2 }")" fade q 0.004 0.30 0.28 vol 0.35
    sox -m "$tmp/f.wav" "$tmp/o.wav" "$tmp/n.wav"
    sox "$tmp/n.wav" "$1" pad "$3" 0
}

# acerto: C6 - E6 - G6 arpeggio, then a touch of room.
note "$tmp/a1.wav" 1046.50 0.00
note "$tmp/a2.wav" 1318.51 0.11
note "$tmp/a3.wav" 1567.98 0.22
sox -m "$tmp/a1.wav" "$tmp/a2.wav" "$tmp/a3.wav" "$tmp/a.wav"
sox -V1 "$tmp/a.wav" "$tmp/ar.wav" pad 0 0.1 reverb 20 50 40 trim 0 0.70 fade t 0 0.70 0.06
level "$tmp/ar.wav" "$out/acerto.wav"

# erro: two detuned low saw/square tones beating against each other.
sox -n $fmt "$tmp/e1.wav" synth 0.6 sawtooth 98
sox -n $fmt "$tmp/e2.wav" synth 0.6 square 103.5 vol 0.6
sox -m "$tmp/e1.wav" "$tmp/e2.wav" "$tmp/e.wav"
sox "$tmp/e.wav" "$tmp/er.wav" lowpass 1400 fade t 0.01 0.6 0.12
level "$tmp/er.wav" "$out/erro.wav"

# letra: small bell: a fading tone plus quickly dying inharmonic partials.
sox -n $fmt "$tmp/l1.wav" synth 0.3 sine 1760 fade t 0.002 0.3 0.29
sox -n $fmt "$tmp/l2.wav" synth 0.3 sine 4752 fade l 0.002 0.18 0.17 vol 0.3
sox -n $fmt "$tmp/l3.wav" synth 0.3 sine 9504 fade l 0.002 0.08 0.07 vol 0.12
sox -m "$tmp/l1.wav" "$tmp/l2.wav" "$tmp/l3.wav" "$tmp/l.wav"
level "$tmp/l.wav" "$out/letra.wav"

for f in acerto erro letra; do
    printf '%s.wav: %s s\n' "$f" "$(soxi -D "$out/$f.wav")"
done
