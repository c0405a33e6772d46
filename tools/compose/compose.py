#!/usr/bin/env python3
"""Writes the song catalogue (assets/data/song_list.csv) and the beatmap sources
(assets/src/songs/<id>.json) from the songbook below.

Every song is our own arrangement of a public-domain melody, written out note by note.

Melody notation, one bar between "|": tokens PITCH+DURATION, e.g. "e5q", "f#4e.", "bb3h", "rq".
  pitch     scientific pitch names (c4 is middle C), "#" sharp, "b" flat; "r" is a rest
  duration  s sixteenth, e eighth, q quarter, h half, w whole; a trailing "." dots it
Chords, one bar between "|": symbols that share the bar evenly ("C", "Am", "G7", "F#m", "Bb", "Bdim");
  "-" keeps the accompaniment silent for that bar.
Sound: the song's own band and mix (keys of tools/beatmap/SongSound.h: lead, accompaniment, bass, hold and
  attack are General MIDI instruments by name; drums none|pulse|backbeat|four|waltz|shuffle|march|folk|
  habanera|jig; kit; gains, reverb, pans; see docs/formats.md).
Form items: a section name, optionally "^" (melody an octave up), "+N"/"-N" (both tracks transposed by
  N semitones) and "!" (no accompaniment in the first bar); "rest:K" is K bars with both tracks silent.

Run it from anywhere: python3 tools/compose/compose.py [BEATMAP_TOOL]
SongTiles is filled by the beatmap tool (default build/test/tools/beatmap/beatmap), which counts each
song's blocks with the game's own loader; the asset build fills it the same way.
"""
import json
import math
import os
import re
import subprocess
import sys

from songbook import SONGS

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
TICKS = {"s": 8, "e": 16, "q": 32, "h": 64, "w": 128}
LETTERS = [("Q", 512), ("G", 256), ("H", 128), ("I", 64), ("J", 32), ("K", 16), ("L", 8), ("M", 4),
           ("N", 2), ("O", 1)]
NOTE_SEMITONE = {"c": 0, "d": 2, "e": 4, "f": 5, "g": 7, "a": 9, "b": 11}
SHARP_NAMES = ["c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b"]
FLAT_NAMES = ["c", "db", "d", "eb", "e", "f", "gb", "g", "ab", "a", "bb", "b"]
TOKEN = re.compile(r"^(r|[a-g](?:#|b)?\d)([sehqw])(\.?)$")
CHORD = re.compile(r"^([A-G])(#|b)?(m|7|m7|dim)?$")

# Patterns: the step between notes and the chord tones they cycle through
# (B bass root, 3 third, 5 fifth, 8 the root an octave above the bass, 7 the seventh).
PATTERNS = {
    "alberti": (16, ["B", "5", "3", "5"]),
    "arp": (16, ["B", "5", "8", "3"]),
    "bass": (32, ["B", "5", "8", "5"]),
    "waltz": (32, ["B", "3", "5"]),
    "slow": (32, ["B", "5", "8", "3"]),
}


def letters_of(ticks):
    out = ""
    for letter, value in LETTERS:
        while ticks >= value:
            out += letter
            ticks -= value
    return out


def midi_of(name):
    semitone = NOTE_SEMITONE[name[0]]
    rest = name[1:]
    if rest[0] == "#":
        semitone += 1
        rest = rest[1:]
    elif rest[0] == "b" and len(rest) > 1:
        semitone -= 1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + semitone


def name_of(midi, flats):
    names = FLAT_NAMES if flats else SHARP_NAMES
    return "%s%d" % (names[midi % 12], midi // 12 - 1)


def token(name, ticks):
    return "%s[%s]" % (name, letters_of(ticks))


def parse_bars(text):
    bars = []
    for bar in text.split("|"):
        notes = []
        for item in bar.split():
            m = TOKEN.match(item)
            if not m:
                sys.exit("bad melody token %r" % item)
            ticks = TICKS[m.group(2)] * (3 if m.group(3) else 2) // 2
            notes.append((None if m.group(1) == "r" else midi_of(m.group(1)), ticks))
        bars.append(notes)
    return bars


def chord_tones(symbol, shift):
    m = CHORD.match(symbol)
    if not m:
        sys.exit("bad chord %r" % symbol)
    root = NOTE_SEMITONE[m.group(1).lower()] + {"#": 1, "b": -1}.get(m.group(2), 0) + shift
    quality = m.group(3) or ""
    third = 3 if quality in ("m", "m7", "dim") else 4
    fifth = 6 if quality == "dim" else 7
    seventh = 10 if quality in ("7", "m7") else None
    bass = 40 + (root - 40) % 12          # e2 .. d#3
    upper = 55 + (root - 55) % 12         # g3 .. f#4
    tones = {"B": bass, "8": bass + 12, "3": upper + third, "5": upper + fifth}
    tones["7"] = upper + seventh if seventh else upper + 12
    return tones


def accompaniment(chords, bar_ticks, pattern, shift, flats):
    """Second-track tokens of one bar."""
    if chords == ["-"]:
        return [token("empty", bar_ticks)]
    step, cycle = PATTERNS[pattern]
    segment = bar_ticks // len(chords)
    out = []
    for symbol in chords:
        tones = chord_tones(symbol, shift)
        at, k = 0, 0
        while at < segment:
            length = min(step, segment - at)
            out.append(token(name_of(tones[cycle[k % len(cycle)]], flats), length))
            at += length
            k += 1
    return out


def build(song):
    bar_ticks = song.meter * 32
    unit = 30.0 / song.bpm
    bar_seconds = bar_ticks / 16 * unit
    lead_bars = max(1, math.ceil(2.0 / bar_seconds - 1e-9))
    chapters = [{"name": "count-in",
                 "periods": [{"second": token("empty", bar_ticks), "main": token("empty", bar_ticks)}
                             for _ in range(lead_bars)]}]
    after_silence = True
    items = song.form
    for index, item in enumerate(items):
        if item.startswith("rest:"):
            bars = int(item[5:])
            chapters.append({"name": "break", "periods": [
                {"second": token("empty", bar_ticks), "main": token("empty", bar_ticks)} for _ in range(bars)]})
            after_silence = True
            continue
        m = re.match(r"^([A-Za-z]+)(\^?)([+-]\d+)?(!?)$", item)
        if not m:
            sys.exit("bad form item %r" % item)
        name, octave, shift, quiet = m.group(1), m.group(2), int(m.group(3) or 0), m.group(4)
        section = song.sections[name]
        bars = parse_bars(section["melody"])
        chords = [b.split() for b in section["chords"].split("|")] if "chords" in section else None
        seconds = section["second"].split("|") if "second" in section else None
        count = len(chords or seconds)
        if count != len(bars):
            sys.exit("%s %s: %d melody bars, %d accompaniment bars" % (song.title, name, len(bars), count))
        last_before_silence = index + 1 == len(items) or items[index + 1].startswith("rest:")
        periods = []
        for b, notes in enumerate(bars):
            total = sum(t for _, t in notes)
            if total != bar_ticks:
                sys.exit("%s %s bar %d: %d ticks, expected %d" % (song.title, name, b + 1, total, bar_ticks))
            melody_shift = shift + (12 if octave else 0)
            main = [token("empty" if p is None else name_of(p + melody_shift, song.flats), t) for p, t in notes]
            starts_with_rest = notes[0][0] is None
            silent = b == 0 and (quiet or (after_silence and starts_with_rest))
            if seconds:
                second = [token("empty", bar_ticks)] if silent else \
                    [token("empty" if p is None else name_of(p + shift, song.flats), t)
                     for p, t in parse_bars(seconds[b])[0]]
                if not silent and sum(t for _, t in parse_bars(seconds[b])[0]) != bar_ticks:
                    sys.exit("%s %s second bar %d does not fill the bar" % (song.title, name, b + 1))
            elif silent:
                second = [token("empty", bar_ticks)]
            elif b + 1 == len(bars) and last_before_silence:
                # the last bar before a break holds one bass note, so the break is heard (and jumped) as one
                tones = chord_tones(chords[b][0], shift)
                second = [token(name_of(tones["B"], song.flats), bar_ticks)]
            else:
                second = accompaniment(chords[b], bar_ticks, section.get("pattern", song.pattern), shift, song.flats)
            periods.append({"second": ",".join(second), "main": ",".join(main)})
        chapters.append({"name": item, "periods": periods})
        after_silence = False
    return {"title": song.title, "composer": song.author, "meter": song.meter,
            "arrangement": "Korvane original arrangement", "sound": song.sound, "chapters": chapters}


def write_source(song, data):
    path = os.path.join(ROOT, "assets", "src", "songs", "%d.json" % song.id)
    lines = ["{"]
    for key in ("title", "composer", "meter", "arrangement", "sound"):
        lines.append("  %s: %s," % (json.dumps(key), json.dumps(data[key], ensure_ascii=False)))
    lines.append('  "chapters": [')
    for c, chapter in enumerate(data["chapters"]):
        lines.append('    {"name": %s, "periods": [' % json.dumps(chapter["name"]))
        for p, period in enumerate(chapter["periods"]):
            comma = "," if p + 1 < len(chapter["periods"]) else ""
            lines.append('      {"main": %s,\n       "second": %s}%s' % (
                json.dumps(period["main"]), json.dumps(period["second"]), comma))
        lines.append("    ]}" + ("," if c + 1 < len(data["chapters"]) else ""))
    lines.append("  ]")
    lines.append("}")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


CATALOGUE_HEADER = ("SongNum,SongId,SongName,SongVal,SongTiles,SongBpm,SongIcon,SongAuthor,SongManufacturer,"
                    "SongIsDownload,SongIsGet,SongIsHot,SongStar1,SongStar2,SongStar3,SongType")


def write_catalogue(songs, tool):
    rows = [CATALOGUE_HEADER]
    for num, song in enumerate(songs, start=1):
        for text in (song.title, song.author):
            if "," in text or '"' in text:
                sys.exit("catalogue text may not hold commas or quotes: %r" % text)
        stars = song.stars
        rows.append(",".join(str(v) for v in (
            num, song.id, song.title, song.price, 0, song.bpm, num, song.author,
            "Korvane", song.download, 1 if song.price else 0, 0 if song.hot else 1, stars[0], stars[1], stars[2],
            song.type)))
    path = os.path.join(ROOT, "assets", "data", "song_list.csv")
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write("\r\n".join(rows) + "\r\n")
    subprocess.check_call([tool, "catalogue", path, os.path.join(ROOT, "assets", "src", "songs"), path])


def main():
    os.makedirs(os.path.join(ROOT, "assets", "src", "songs"), exist_ok=True)
    os.makedirs(os.path.join(ROOT, "assets", "data"), exist_ok=True)
    tool = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "test", "tools", "beatmap", "beatmap")
    if not os.access(tool, os.X_OK):
        sys.exit("compose: the beatmap tool %s is needed to count the blocks; build it first" % tool)
    for song in SONGS:
        write_source(song, build(song))
    write_catalogue(SONGS, tool)
    print("wrote %d songs" % len(SONGS))


if __name__ == "__main__":
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    main()
