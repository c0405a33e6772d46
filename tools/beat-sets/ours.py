"""Our own songs' exact beats, from their beatmap sources and the catalogue's tempo.

A token's letters add up its ticks (Q 512 ... O 1), 16 ticks are one unit and a unit lasts 30 / SongBpm
seconds, so a beat (two units) lasts 60 / SongBpm seconds and the beats fall at k * 60 / SongBpm from the
first sample on (the rendered audio starts at beatmap time 0). The band's drums strike from beat 0 to the
end of the longer track; a song without drums is silent until its first note, so its beats start at the last
beat at or before that note. The beats end with the longer track (the half-beat fade after it is left out).
A bar is `meter` beats from time 0."""
import csv
import json
import math
import re

TICKS = {"Q": 512, "G": 256, "H": 128, "I": 64, "J": 32, "K": 16, "L": 8, "M": 4, "N": 2, "O": 1}
TOKEN = re.compile(r"^(.*)\[([QGHIJKLMNO]+)\]$")
SILENT = ("empty", "C-99")


def track_notes(periods, key):
    """[(start tick, ticks, name)] of one track, and its length in ticks."""
    notes, at = [], 0
    for period in periods:
        text = period.get(key, "")
        for token in filter(None, text.split(",")):
            m = TOKEN.match(token)
            if not m:
                raise ValueError("bad token %r" % token)
            ticks = sum(TICKS[c] for c in m.group(2))
            notes.append((at, ticks, m.group(1)))
            at += ticks
    return notes, at


def catalogue(path):
    with open(path, newline="") as f:
        return [row for row in csv.DictReader(f)]


def song_beats(source, bpm):
    """(beats [(seconds, downbeat)], notes) of one beatmap source."""
    periods = [p for chapter in source["chapters"] for p in chapter["periods"]]
    main, main_len = track_notes(periods, "main")
    second, second_len = track_notes(periods, "second")
    unit = 30.0 / bpm
    beat = 2 * unit
    seconds = max(main_len, second_len) / 16 * unit
    sounding = [n for n in main + second if n[2] not in SILENT]
    first = min(n[0] for n in sounding) / 16 * unit
    drums = source.get("sound", {}).get("drums", "pulse") != "none"
    meter = int(source.get("meter", 4))
    k0 = 0 if drums else int(math.floor(first / beat + 1e-9))
    beats = []
    k = k0
    while k * beat < seconds - 1e-6:
        beats.append((k * beat, k % meter == 0))
        k += 1
    notes = ["meter %d" % meter, "count-in %.2f s" % first]
    if not drums:
        notes.append("no drums: silent until %.2f s, beats from %.2f s" % (first, k0 * beat))
    if min(n[0] for n in sounding) % 32:
        notes.append("first note off the beat")
    last = max(n[0] + n[1] for n in sounding) / 16 * unit
    if seconds - last > beat:
        notes.append("rests for the last %.1f s" % (seconds - last))
    return beats, "; ".join(notes)
