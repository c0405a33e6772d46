"""The synthetic set: clicks and drum patterns synthesised sample by sample, so every stroke starts exactly on
its beat. Each track is a list of strokes; a stroke is (seconds, voice, gain)."""
import math
import random
from array import array
from dataclasses import dataclass

RATE = 44100


def _voice(seconds, fn):
    return array("f", (fn(n / RATE) for n in range(int(seconds * RATE))))


def _voices():
    rng = random.Random("synthetic voices")
    noise = [rng.uniform(-1, 1) for _ in range(int(0.3 * RATE))]

    def kick(t):  # a sine falling from 150 to 50 Hz
        phase = 2 * math.pi * (50 * t + 100 * 0.03 * (1 - math.exp(-t / 0.03)))
        return 0.9 * math.sin(phase) * math.exp(-t / 0.12)

    def snare(t):
        n = noise[int(t * RATE)]
        return (0.55 * n * math.exp(-t / 0.06) + 0.35 * math.sin(2 * math.pi * 190 * t) * math.exp(-t / 0.05))

    def hat(t):
        n = noise[int(t * RATE)] - noise[int(t * RATE) - 1]  # differenced noise: only the highs
        return 0.25 * n * math.exp(-t / 0.015)

    def click(t):
        return 0.7 * math.sin(2 * math.pi * 1000 * t) * math.exp(-t / 0.01)

    def accent(t):
        return 0.8 * math.sin(2 * math.pi * 1500 * t) * math.exp(-t / 0.012)

    return {"kick": _voice(0.3, kick), "snare": _voice(0.25, snare), "hat": _voice(0.08, hat),
            "click": _voice(0.06, click), "accent": _voice(0.06, accent)}


@dataclass
class Track:
    name: str
    seconds: float
    beats: list  # [(seconds, downbeat)]
    strokes: list  # [(seconds, voice, gain)]
    tempo: str
    notes: str
    mp3: bool


def _grid(segments, seconds):
    """Beat times for tempo segments [(from seconds, bpm)]: each segment's beats run on from the last beat of
    the one before."""
    out, t, i = [], 0.0, 0
    while t < seconds - 1e-9:
        while i + 1 < len(segments) and t >= segments[i + 1][0] - 1e-9:
            i += 1
        out.append(t)
        t += 60.0 / segments[i][1]
    return out


def clicks(bpm, seconds=40.0):
    beats = _grid([(0, bpm)], seconds)
    strokes = [(t, "accent" if k % 4 == 0 else "click", 1.0) for k, t in enumerate(beats)]
    return Track("click-%d" % bpm, seconds, [(t, k % 4 == 0) for k, t in enumerate(beats)], strokes, "%d" % bpm,
                 "click on every beat, higher on the bar's first", False)


def drums(name, segments, seconds=40.0, swing=0.5, quiet_until=0.0, notes=""):
    """A rock pattern: kick on 1 and 3 (and the and of 3), snare on 2 and 4, hats on the eighths; `swing` is
    where the off-beat eighth falls in the beat; strokes before `quiet_until` are hats only, 20 dB down."""
    beats = _grid(segments, seconds)
    strokes = []
    for k, t in enumerate(beats):
        ibi = (beats[k + 1] if k + 1 < len(beats) else t + (t - beats[k - 1])) - t
        if t < quiet_until:
            strokes.append((t, "hat", 0.1))
            continue
        strokes.append((t, "hat", 0.8))
        strokes.append((t + swing * ibi, "hat", 0.5))
        strokes.append((t, "kick" if k % 2 == 0 else "snare", 1.0))
        if k % 4 == 2:
            strokes.append((t + swing * ibi, "kick", 0.7))
    tempo = "%g" % segments[0][1] if len(segments) == 1 else ",".join("%g:%g" % s for s in segments)
    return Track(name, seconds, [(t, k % 4 == 0) for k, t in enumerate(beats)], strokes, tempo, notes, True)


def tracks():
    out = []
    for bpm in (60, 100, 140, 180):
        out.append(clicks(bpm))
    for bpm in (80, 120, 160, 200):
        out.append(drums("drums-%d" % bpm, [(0, bpm)], notes="kick, snare and eighth hats"))
    # the change falls on a beat: 20 s at 100 BPM is beat 33 and a third, so it comes at beat 34 (20.4 s)
    out.append(drums("tempo-change", [(0, 100), (20.4, 130)], seconds=44.0,
                     notes="100 BPM, then 130 BPM from 20.4 s"))
    out.append(drums("swing", [(0, 112)], swing=2 / 3, notes="112 BPM, off-beat eighths swung to two thirds"))
    out.append(drums("quiet-intro", [(0, 120)], seconds=48.0, quiet_until=12.0,
                     notes="120 BPM; the first 12 s only hats 20 dB down"))
    return out


def render(track, voices=None):
    """The track's samples, 16-bit mono."""
    voices = voices or _voices()
    buf = array("f", bytes(4 * int(track.seconds * RATE + 0.5 * RATE)))
    for t, name, gain in track.strokes:
        v = voices[name]
        at = int(round(t * RATE))
        end = min(len(buf), at + len(v))
        for n in range(at, end):
            buf[n] += gain * v[n - at]
    return array("h", (max(-32767, min(32767, int(x * 26000))) for x in buf))
