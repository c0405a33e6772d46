"""The hard set: pieces written for the bench, each with what trips a beat tracker on real music (held pads,
syncopation, accents off the beat, tempo that moves, drums that stop, three beats to the bar, a pickup, a
quiet start). Every melody is generated here from chord tones by a seeded generator: our own music.

Each piece is a function returning a Piece; its beats are quarter notes from `first_beat` (a tick) on, while
the music sounds; its bars start at `bar_origin` + k * numerator quarter notes."""
import random
from dataclasses import dataclass

from smf import PPQ, Song

Q, E, S = PPQ, PPQ // 2, PPQ // 4  # quarter, eighth, sixteenth

# General MIDI programs and drum keys
PIANO, EPIANO, CLAV, VIBES, ORGAN, NYLON, CLEAN_GUITAR, AC_BASS, FINGER_BASS, SYNTH_BASS = 0, 4, 7, 11, 16, 24, 27, 32, 33, 38
STRINGS, SLOW_STRINGS, HARP, TRUMPET, BRASS, ALTO_SAX, FLUTE, SAW_LEAD, WARM_PAD, CHOIR_PAD = 48, 49, 46, 56, 61, 65, 73, 81, 89, 91
KICK, RIM, SNARE, CLAP, BRUSH, HAT, PEDAL_HAT, OPEN_HAT, CRASH, RIDE, TAMB = 36, 37, 38, 39, 40, 42, 44, 46, 49, 51, 54

CHORDS = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "maj7": (0, 4, 7, 11), "m7": (0, 3, 7, 10),
          "sus": (0, 5, 7)}
ROOTS = {"C": 0, "C#": 1, "Db": 1, "D": 2, "Eb": 3, "E": 4, "F": 5, "F#": 6, "G": 7, "Ab": 8, "A": 9, "Bb": 10,
         "B": 11}


def chord(name):
    """("Am7") -> (root pitch class, intervals)."""
    root = name[:2] if name[:2] in ROOTS else name[:1]
    return ROOTS[root], CHORDS[name[len(root):]]


def voicing(name, low=52):
    """The chord's notes from the first of its root at or above `low`."""
    root, intervals = chord(name)
    base = low + (root - low) % 12
    return [base + i for i in intervals]


def bass_note(name, low=36):
    root, _ = chord(name)
    return low + (root - low) % 12


@dataclass
class Piece:
    name: str
    song: Song
    first_beat: int
    bar_origin: int
    notes: str


class Writer:
    """A piece under construction: the song, a seeded generator, and helpers that play one bar of a part."""

    def __init__(self, name, bpm, numerator=4):
        self.song = Song(name, numerator)
        self.song.tempo(0, bpm)
        self.numerator = numerator
        self.bar = numerator * Q
        self.rng = random.Random(name)

    def pad(self, ch, tick, length, name, vel, low=52):
        for key in voicing(name, low):
            self.song.note(ch, tick, length, key, vel)

    def melody(self, ch, tick, name, rhythm, vel, low=67, legato=0.9):
        """One bar of melody over `name`: `rhythm` is a list of (offset, length) in ticks; pitches step through
        the chord's tones and the scale between them, as a singer would."""
        root, intervals = chord(name)
        scale = sorted({(root + i) % 12 for i in intervals} | {0, 2, 4, 5, 7, 9, 11})
        keys = [k for k in range(low, low + 15) if k % 12 in scale]
        at = getattr(self, "_melody_at", len(keys) // 2)
        for n, (offset, length) in enumerate(rhythm):
            at = max(0, min(len(keys) - 1, at + self.rng.choice((-2, -1, -1, 1, 1, 2, 0))))
            key = keys[at]
            if n == 0:  # the bar's first note lands on a chord tone
                key = min(voicing(name, low), key=lambda k: abs(k - key))
            accent = 12 if offset % self.bar == 0 else 0
            self.song.note(ch, tick + offset, int(length * legato), key, vel + accent)
        self._melody_at = at


def _bars(progression, count):
    return [progression[i % len(progression)] for i in range(count)]


def pads():
    w = Writer("pads", 92)
    s = w.song
    s.program(0, WARM_PAD, 100)
    s.program(1, SLOW_STRINGS, 90)
    s.program(2, HARP, 70)
    s.program(3, AC_BASS, 90)
    for b, c in enumerate(_bars(["C", "Am", "F", "G", "Em", "Am", "Dm", "G"], 28)):
        t = b * w.bar
        w.pad(0, t, w.bar, c, 80)
        w.pad(1, t, w.bar, c, 70, low=64)
        s.note(3, t, 2 * Q, bass_note(c), 80)
        for k, key in enumerate((voicing(c, 60) * 2)[:8]):  # a soft harp arpeggio under the swells
            s.note(2, t + k * E, E, key + (12 if k >= 4 else 0), 56)
    return Piece("pads", s, 0, 0, "sustained pads and strings, a soft harp in eighths, no drums; 92 BPM")


def syncopation():
    w = Writer("syncopation", 104)
    s = w.song
    s.program(0, CLAV, 100)
    s.program(1, FINGER_BASS, 110)
    s.program(2, EPIANO, 90)
    for b, c in enumerate(_bars(["Dm7", "Dm7", "G7", "G7", "Am7", "Am7", "G7", "C"], 32)):
        t = b * w.bar
        for off in (0, 3 * S, 6 * S, 10 * S, 14 * S):  # the bass pushes ahead of the beat
            s.note(1, t + off, S * 2, bass_note(c, 33) + (7 if off == 10 * S else 0), 100)
        for off in (2 * S, 7 * S, 11 * S, 14 * S):  # chords stabbed on the sixteenths between beats
            w.pad(0, t + off, S, c, 96, low=60)
        if b % 2 == 1:
            w.melody(2, t, c, [(0, E), (3 * S, E), (7 * S, S * 3), (11 * S, E), (14 * S, E)], 84, low=69)
        for k in range(16):
            s.drum(t + k * S, HAT, 70 if k % 2 else 50)
        for off in (0, 3 * S, 10 * S):
            s.drum(t + off, KICK, 105)
        for off in (4 * S, 12 * S):
            s.drum(t + off, SNARE, 90)
        s.drum(t + 7 * S, SNARE, 40)
    return Piece("syncopation", s, 0, 0, "funk: bass and chords on the sixteenths between beats; 104 BPM")


def offbeat():
    w = Writer("offbeat", 150)
    s = w.song
    s.program(0, CLEAN_GUITAR, 115)
    s.program(1, ORGAN, 90)
    s.program(2, FINGER_BASS, 90)
    s.program(3, TRUMPET, 95)
    for b, c in enumerate(_bars(["C", "Am", "F", "G"], 40)):
        t = b * w.bar
        for k in range(4):
            w.pad(0, t + k * Q + E, S, c, 120, low=60)  # the skank: loud chords off the beat
            w.pad(1, t + k * Q + E, E, c, 90, low=55)
            s.drum(t + k * Q + E, OPEN_HAT if k == 3 else HAT, 100)
            s.note(2, t + k * Q, E, bass_note(c, 36) + (0, 7, 12, 7)[k], 70)
        s.drum(t + 2 * Q, KICK, 70)
        s.drum(t + 2 * Q, RIM, 75)
        if b % 4 in (1, 2):
            w.melody(3, t, c, [(E, E), (Q + E, Q), (3 * Q, E)], 80, low=67)
    return Piece("offbeat", s, 0, 0, "ska: guitar, organ and hats only off the beat, a soft kick on 3; 150 BPM")


def ritardando():
    w = Writer("ritardando", 100)
    s = w.song
    s.program(0, PIANO, 110)
    bars = 24
    slow_from = 16
    for b in range(slow_from, bars + 1):  # eases from 100 to 56 BPM over the last eight bars, an eighth at a time
        for k in range(8):
            x = ((b - slow_from) * 8 + k) / ((bars - slow_from) * 8)
            s.tempo(b * w.bar + k * E, 100 - 44 * min(1.0, x) ** 1.3)
    for b, c in enumerate(_bars(["C", "F", "G", "C", "Am", "Dm", "G", "C"], bars)):
        t = b * w.bar
        lo = voicing(c, 48)
        for k, key in enumerate([lo[0], lo[2], lo[1], lo[2]] * 2):  # an Alberti bass
            s.note(0, t + k * E, E, key, 62 if k % 2 else 74)
        last = b == bars - 1
        rhythm = [(0, 4 * Q)] if last else [(0, Q), (Q, E), (Q + E, E), (2 * Q, Q), (3 * Q, Q)]
        w.melody(0, t, c, rhythm, 88, low=67)
    return Piece("ritardando", s, 0, 0, "solo piano, 100 BPM slowing to 56 over the last eight bars")


def ramp():
    w = Writer("ramp", 88)
    s = w.song
    s.program(0, STRINGS, 90)
    s.program(1, FINGER_BASS, 105)
    s.program(2, BRASS, 95)
    bars = 40
    for k in range(bars * 4 * 2):  # 88 to 144 BPM, evenly in tempo, an eighth at a time
        s.tempo(k * E, 88 + 56 * k / (bars * 8 - 1))
    for b, c in enumerate(_bars(["Am", "F", "C", "G"], bars)):
        t = b * w.bar
        w.pad(0, t, w.bar, c, 70, low=57)
        for k in range(8):
            s.note(1, t + k * E, E - 20, bass_note(c) + (12 if k % 4 == 3 else 0), 95)
            s.drum(t + k * E, HAT, 60)
        for k in range(4):
            s.drum(t + k * Q, SNARE if k % 2 else KICK, 100)
        if b % 2 == 0:
            w.melody(2, t, c, [(0, Q), (Q, Q), (2 * Q, E), (2 * Q + E, E), (3 * Q, Q)], 86)
    return Piece("ramp", s, 0, 0, "backbeat band accelerating evenly from 88 to 144 BPM")


def nodrums():
    w = Writer("nodrums", 120)
    s = w.song
    s.program(0, PIANO, 105)
    s.program(1, STRINGS, 80)
    s.program(2, FINGER_BASS, 100)
    for b, c in enumerate(_bars(["G", "D", "Em", "C"], 36)):
        t = b * w.bar
        drums = not 12 <= b < 24
        w.melody(0, t, c, [(0, Q + E), (Q + E, E), (2 * Q, Q), (3 * Q, E), (3 * Q + E, E)], 92, low=67)
        if drums:
            for k in range(4):
                w.pad(0, t + k * Q, E, c, 70, low=55)
                s.drum(t + k * Q, SNARE if k % 2 else KICK, 100)
                s.drum(t + k * Q, HAT, 70)
                s.drum(t + k * Q + E, HAT, 55)
                s.note(2, t + k * Q, Q - 40, bass_note(c), 95)
        else:  # the break: held strings and bass, the piano's chords once a bar
            w.pad(1, t, w.bar, c, 75, low=55)
            w.pad(0, t, w.bar, c, 60, low=55)
            s.note(2, t, w.bar, bass_note(c), 80)
    return Piece("nodrums", s, 0, 0, "pop at 120 BPM whose drums stop for bars 13 to 24 (held strings and piano)")


def waltz():
    w = Writer("waltz", 156, numerator=3)
    s = w.song
    s.program(0, FLUTE, 100)
    s.program(1, STRINGS, 85)
    s.program(2, AC_BASS, 100)
    for b, c in enumerate(_bars(["C", "C", "G7", "G7", "G7", "G7", "C", "C", "F", "F", "C", "A7", "Dm", "G7", "C", "C"],
                                48)):
        t = b * w.bar
        s.note(2, t, Q, bass_note(c, 40), 100)  # oom
        w.pad(1, t + Q, E + S, c, 70, low=55)  # pah
        w.pad(1, t + 2 * Q, E + S, c, 66, low=55)  # pah
        rhythm = [(0, 2 * Q), (2 * Q, Q)] if b % 2 else [(0, Q), (Q, Q), (2 * Q, Q)]
        w.melody(0, t, c, rhythm, 88, low=72)
    return Piece("waltz", s, 0, 0, "orchestral waltz in 3/4 at 156 BPM, no drums")


def ballad():
    w = Writer("ballad", 64)
    s = w.song
    s.program(0, PIANO, 100)
    s.program(1, SLOW_STRINGS, 75)
    s.program(2, AC_BASS, 85)
    for b, c in enumerate(_bars(["D", "A", "Bm", "G", "D", "A", "G", "A"], 16)):
        t = b * w.bar
        for k, key in enumerate((voicing(c, 50) + [voicing(c, 62)[0]]) * 2):
            s.note(0, t + k * E, Q, key, 56)
        w.pad(1, t, w.bar, c, 60, low=62)
        s.note(2, t, 2 * Q, bass_note(c, 38), 75)
        s.note(2, t + 2 * Q, 2 * Q, bass_note(c, 38) + 7, 65)
        w.melody(0, t, c, [(0, Q + E), (Q + E, E), (2 * Q, 2 * Q)], 82, low=69)
        s.drum(t + Q, BRUSH, 45)
        s.drum(t + 3 * Q, BRUSH, 45)
    return Piece("ballad", s, 0, 0, "slow ballad at 64 BPM: piano in eighths, strings, brushes on 2 and 4")


def dance():
    w = Writer("dance", 128)
    s = w.song
    s.program(0, SYNTH_BASS, 105)
    s.program(1, SAW_LEAD, 85)
    s.program(2, WARM_PAD, 70)
    for b, c in enumerate(_bars(["Am", "Am", "F", "G"], 36)):
        t = b * w.bar
        w.pad(2, t, w.bar, c, 60, low=57)
        for k in range(4):
            s.drum(t + k * Q, KICK, 112)
            s.drum(t + k * Q + E, OPEN_HAT, 80)
            if k % 2:
                s.drum(t + k * Q, CLAP, 95)
            s.note(0, t + k * Q + E, E - 30, bass_note(c, 33), 105)
        if b >= 8:
            w.melody(1, t, c, [(0, E), (E, E), (Q + E, E), (2 * Q + E, E), (3 * Q, E), (3 * Q + E, E)], 90, low=69)
    return Piece("dance", s, 0, 0, "dance at 128 BPM: four on the floor, bass and hats off the beat")


def swing():
    w = Writer("swing", 132)
    s = w.song
    s.program(0, ALTO_SAX, 100)
    s.program(1, PIANO, 85)
    s.program(2, AC_BASS, 110)
    late = Q * 2 // 3  # the swung eighth falls two thirds into the beat
    for b, c in enumerate(_bars(["Dm7", "G7", "Cmaj7", "A7"], 36)):
        t = b * w.bar
        _, intervals = chord(c)
        walk = [bass_note(c, 36) + i for i in (0, intervals[1], intervals[2], 10 if len(intervals) > 3 else 9)]
        for k in range(4):
            s.note(2, t + k * Q, Q - 30, walk[k], 95)
            s.drum(t + k * Q, RIDE, 80 if k % 2 else 64)
            if k % 2:
                s.drum(t + k * Q, PEDAL_HAT, 70)
                s.drum(t + k * Q + late, RIDE, 58)
        w.pad(1, t + Q + late, E, c, 78, low=55)  # comping pushes the swung eighths
        w.pad(1, t + 3 * Q + late, Q, c, 70, low=55)
        if b >= 4:
            w.melody(0, t, c, [(0, late), (late, Q - late), (Q, late), (Q + late, Q), (3 * Q, late),
                               (3 * Q + late, Q - late)], 88, low=65)
    return Piece("swing", s, 0, 0, "jazz swing at 132 BPM: ride, walking bass, comping on the swung eighths")


def pickup():
    # The melody begins three eighths before its first bar, so the first note is off the beat; bar 1 starts
    # at tick 3E, the beats at E + k Q.
    w = Writer("pickup", 108)
    s = w.song
    s.program(0, TRUMPET, 105)
    s.program(1, PIANO, 85)
    s.program(2, FINGER_BASS, 100)
    start = 3 * E
    for k, key in enumerate((67, 69, 71)):
        s.note(0, k * E, E - 20, key, 96)
    for b, c in enumerate(_bars(["C", "F", "G", "C", "Am", "F", "G7", "C"], 30)):
        t = start + b * w.bar
        w.melody(0, t, c, [(0, Q), (Q, E), (Q + E, E), (2 * Q, Q + E), (3 * Q + E, E)], 92, low=67)
        for k in range(4):
            w.pad(1, t + k * Q + E, E, c, 66, low=55)
            s.drum(t + k * Q, SNARE if k % 2 else KICK, 95)
            s.drum(t + k * Q + E, HAT, 60)
        s.note(2, t, 2 * Q, bass_note(c), 95)
        s.note(2, t + 2 * Q, 2 * Q, bass_note(c) + 7, 90)
    return Piece("pickup", s, E, start, "three-eighth pickup (first note off the beat) into 4/4 at 108 BPM")


def quiet_intro():
    w = Writer("quiet-intro", 116)
    s = w.song
    s.program(0, PIANO, 100)
    s.program(1, WARM_PAD, 80)
    s.program(2, FINGER_BASS, 105)
    s.program(3, BRASS, 95)
    intro = 8
    for b, c in enumerate(_bars(["F", "C", "Dm", "Bb"], 36)):
        t = b * w.bar
        if b < intro:  # near silence: a soft pad and a piano chord a beat
            w.pad(1, t, w.bar, c, 22, low=53)
            for k in range(4):
                w.pad(0, t + k * Q, Q, c, 18, low=53)
            continue
        w.pad(1, t, w.bar, c, 65, low=53)
        for k in range(4):
            w.pad(0, t + k * Q + E, E, c, 70, low=55)
            s.drum(t + k * Q, SNARE if k % 2 else KICK, 100)
            s.drum(t + k * Q, HAT, 70)
            s.drum(t + k * Q + E, HAT, 55)
        s.note(2, t, Q + E, bass_note(c), 100)
        s.note(2, t + Q + E, E, bass_note(c), 80)
        s.note(2, t + 2 * Q, 2 * Q, bass_note(c) + 7, 95)
        w.melody(3, t, c, [(0, Q), (Q, Q), (2 * Q, E), (2 * Q + E, E), (3 * Q, Q)], 92, low=65)
    return Piece("quiet-intro", s, 0, 0, "eight bars near silence (soft pad and piano), then the band; 116 BPM")


def halftime():
    w = Writer("halftime", 140)
    s = w.song
    s.program(0, FINGER_BASS, 105)
    s.program(1, STRINGS, 75)
    s.program(2, EPIANO, 85)
    for b, c in enumerate(_bars(["Em", "C", "G", "D"], 40)):
        t = b * w.bar
        w.pad(1, t, w.bar, c, 60, low=55)
        s.drum(t, KICK, 110)
        s.drum(t + 2 * Q + E, KICK, 80)
        s.drum(t + 2 * Q, SNARE, 110)
        for k in range(8):
            s.drum(t + k * E, HAT, 64 if k % 2 else 78)
        s.note(0, t, Q + E, bass_note(c, 33), 100)
        s.note(0, t + 2 * Q + E, Q + E, bass_note(c, 33), 90)
        if b % 2:
            w.melody(2, t, c, [(0, Q), (Q, Q), (2 * Q, Q), (3 * Q, Q)], 80, low=67)
    return Piece("halftime", s, 0, 0, "half-time feel at 140 BPM: snare on 3, eighth hats; beats are quarters")


PIECES = [pads, syncopation, offbeat, ritardando, ramp, nodrums, waltz, ballad, dance, swing, pickup, quiet_intro,
          halftime]


def beats(piece):
    """The quarter-note beats from the piece's first beat while any note sounds: [(seconds, downbeat)]."""
    song = piece.song
    out, tick = [], piece.first_beat
    bar = song.numerator * Q
    while tick < song.last_tick:
        out.append((song.seconds(tick), tick >= piece.bar_origin and (tick - piece.bar_origin) % bar == 0))
        tick += Q
    return out


def tempo_text(piece):
    """The tempo, or its map as "seconds:bpm" pairs wherever it changes."""
    song = piece.song
    if len(song.tempi) == 1:
        return "%g" % round(song.bpm_at(0), 3)
    return ",".join("%.3f:%.2f" % (song.seconds(t), 60_000_000 / u) for t, u in song.tempi)
