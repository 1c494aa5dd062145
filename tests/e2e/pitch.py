#!/usr/bin/env python3
"""What a recording holds, 50 ms window by window: the pitch among those given, silence, or other.

  pitch.py runs RECORDING.wav F1 F2 ...    one line per run of like windows: LABEL COUNT
  pitch.py heard RECORDING.wav F1 F2 ...   the runs of pitches only, as check compares them
                                           (F "bell": the theme's bell too)
  pitch.py check RECORDING.wav PLAN        compares the runs with the cues a PLAN sent

LABEL is a frequency from the list, "-" for silence, "?" for anything else. In a PLAN, the
part "bell:0.05" is the default sound, the freedesktop theme's bell (bell.oga): no pure
pitch, but its strike puts most of a window's energy between 780 and 860 Hz (measured: 80 %),
so its first window or two are labelled "bell"; its fading tail is "?". The recording is
16-bit mono (parecord --format=s16le --channels=1 --rate=8000); the frequencies are multiples of
20 Hz, so a window holds whole periods and pure tones do not leak into each other's bins.

The sound output keeps its stream open, so the recording holds the silence between cues;
the times of the recording are still not compared with those of the plan, only counts and order.

A PLAN line is one cue: "START_NS PART..." where each PART is FREQ:SECONDS, the cue's pitches in
order. Each cue is heard from its start for the shorter of its length and the time to the next
cue; check prints what it expected and what it heard and exits 1 when they differ: the runs of
each pitch must come in the same order, each within TOLERANCE windows (2) of its expected count.
"""
import math
import struct
import sys
import wave

WINDOW = 0.05
SILENT_RMS = 0.01  # of full scale
TONE_SHARE = 0.5  # of a window's energy in one pitch
LATE_WINDOWS = 3  # of silence inside a run: a stream late on a loaded machine


BELL_BAND = range(780, 861, 20)


def windows(path, freqs, bell=None):
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2 or w.getnchannels() != 1:
            sys.exit(f"pitch.py: {path} is not 16-bit mono")
        rate = w.getframerate()
        data = w.readframes(w.getnframes())
    samples = struct.unpack(f"<{len(data) // 2}h", data)
    n = int(rate * WINDOW)
    coeffs = [2 * math.cos(2 * math.pi * f / rate) for f in freqs]
    labels = []
    for start in range(0, len(samples) - n + 1, n):
        block = [s / 32768.0 for s in samples[start:start + n]]
        energy = sum(x * x for x in block)
        if math.sqrt(energy / n) < SILENT_RMS:
            labels.append("-")
            continue
        best, share = "?", 0.0
        for f, c in zip(freqs, coeffs):
            s1 = s2 = 0.0
            for x in block:
                s1, s2 = x + c * s1 - s2, s1
            power = s1 * s1 + s2 * s2 - c * s1 * s2
            # A pure tone filling the window: power = energy * n / 2.
            if power / (energy * n / 2) > share:
                best, share = str(f), power / (energy * n / 2)
        if bell and share <= TONE_SHARE:
            band = 0.0
            for f in BELL_BAND:
                c = 2 * math.cos(2 * math.pi * f / rate)
                s1 = s2 = 0.0
                for x in block:
                    s1, s2 = x + c * s1 - s2, s1
                band += (s1 * s1 + s2 * s2 - c * s1 * s2) / (energy * n / 2)
            if band > TONE_SHARE:
                best, share = bell, band
        labels.append(best if share > TONE_SHARE else "?")
    return labels


def runs(labels):
    out = []
    for label in labels:
        if out and out[-1][0] == label:
            out[-1][1] += 1
        else:
            out.append([label, 1])
    return out


def heard(path, freqs, other=None):
    """The runs of pitches as heard: silence parts them, other windows (where one cue gives
    way to the next) are left out. Up to three silent windows inside a run are a stream that
    came late on a loaded machine (its samples follow after the gap), not two cues: the run
    goes on, without those windows. Cues of one pitch that follow each other must leave more
    silence between them than that. With OTHER, the bell's windows are labelled so."""
    kept = [r for r in runs(windows(path, freqs, other)) if r[0] != "?"]
    merged = []
    for label, count in kept:
        if merged and merged[-1][0] == label:
            merged[-1][1] += count
        else:
            merged.append([label, count])
    joined = []
    for i, (label, count) in enumerate(merged):
        if (label == "-" and count <= LATE_WINDOWS and 0 < i < len(merged) - 1
                and merged[i - 1][0] == merged[i + 1][0]):
            continue
        if joined and joined[-1][0] == label:
            joined[-1][1] += count
        else:
            joined.append([label, count])
    return [r for r in joined if r[0] != "-"]


def expected(plan):
    cues = []
    for line in open(plan):
        fields = line.split()
        if fields:
            parts = [(p.split(":")[0], float(p.split(":")[1])) for p in fields[1:]]
            cues.append((int(fields[0]) / 1e9, parts))
    timeline = []  # [label, seconds, start, end] of each part heard
    for i, (start, parts) in enumerate(cues):
        end = cues[i + 1][0] if i + 1 < len(cues) else math.inf
        t = start
        for label, length in parts:
            length = min(length, end - t)
            if length <= 0:
                break
            timeline.append([label, length, t, t + length])
            t += length
    # A part shorter than a window cannot be told apart from the cues around it; like pitches
    # that follow each other with less than two windows between them make one run.
    out = []
    for label, seconds, start, end in timeline:
        if seconds < WINDOW:
            continue
        if out and out[-1][0] == label and start - out[-1][3] < 2 * WINDOW:
            out[-1][1] += seconds
            out[-1][3] = end
        else:
            out.append([label, seconds, start, end])
    return [[label, round(seconds / WINDOW)] for label, seconds, _, _ in out]


def check(path, plan, tolerance=2):
    want = expected(plan)
    freqs = sorted({int(label) for label, _ in want if label != "bell"})
    got = heard(path, freqs, "bell" if any(label == "bell" for label, _ in want) else None)
    print("expected:", " ".join(f"{l}x{c}" for l, c in want))
    print("heard:   ", " ".join(f"{l}x{c}" for l, c in got))
    if [l for l, _ in want] != [l for l, _ in got]:
        print(f"pitch.py: {len(got)} runs heard, {len(want)} expected, or not in order")
        return 1
    bad = [i for i, (w, g) in enumerate(zip(want, got)) if abs(w[1] - g[1]) > tolerance]
    for i in bad:
        print(f"pitch.py: run {i + 1} ({want[i][0]} Hz): {got[i][1]} windows, expected {want[i][1]}")
    return 1 if bad else 0


if __name__ == "__main__":
    if len(sys.argv) >= 4 and sys.argv[1] == "runs":
        for label, count in runs(windows(sys.argv[2], [int(f) for f in sys.argv[3:]])):
            print(label, count)
    elif len(sys.argv) >= 4 and sys.argv[1] == "heard":
        freqs = [int(f) for f in sys.argv[3:] if f != "bell"]
        for label, count in heard(sys.argv[2], freqs, "bell" if "bell" in sys.argv[3:] else None):
            print(label, count)
    elif len(sys.argv) == 4 and sys.argv[1] == "check":
        sys.exit(check(sys.argv[2], sys.argv[3]))
    else:
        sys.exit(__doc__)
