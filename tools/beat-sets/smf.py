"""A Standard MIDI File (format 1) written from notes and a tempo map, and the seconds of any tick under that
map: each tempo holds, in whole microseconds per quarter note, from its tick to the next tempo's.

A player anchors each tempo change at the moment its callback reaches it, so a long run of changes (a ramp)
drifts by milliseconds from the map. For rendering, `write(flat=True)` writes the same music at one tempo with
each event at its exact time under the map, a quarter of a millisecond a tick."""
import struct

PPQ = 480  # ticks per quarter note
FLAT_PPQ, FLAT_USPQ = 2000, 500_000  # the flat file's tick: a quarter of a millisecond


def _varint(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


class Song:
    def __init__(self, name, numerator=4):
        self.name = name
        self.numerator = numerator
        self.tempi = []  # (tick, microseconds per quarter), in tick order
        self.events = {}  # channel -> [(tick, order, bytes)]
        self.last_tick = 0

    # --- building ---------------------------------------------------------------------------------------------
    def tempo(self, tick, bpm):
        uspq = int(round(60_000_000 / bpm))
        self.tempi = [t for t in self.tempi if t[0] != tick] + [(tick, uspq)]
        self.tempi.sort()

    def program(self, channel, program, volume=100, pan=64):
        events = self.events.setdefault(channel, [])
        events.append((0, 0, bytes([0xC0 | channel, program])))
        events.append((0, 0, bytes([0xB0 | channel, 7, volume])))
        events.append((0, 0, bytes([0xB0 | channel, 10, pan])))

    def note(self, channel, tick, length, key, velocity):
        key = max(0, min(127, int(key)))
        velocity = max(1, min(127, int(round(velocity))))
        tick, length = int(round(tick)), max(1, int(round(length)))
        events = self.events.setdefault(channel, [])
        # note-offs sort before note-ons at the same tick, so a repeated pitch strikes again
        events.append((tick, 2, bytes([0x90 | channel, key, velocity])))
        events.append((tick + length, 1, bytes([0x80 | channel, key, 0])))
        self.last_tick = max(self.last_tick, tick + length)

    def drum(self, tick, key, velocity):
        self.note(9, tick, PPQ // 8, key, velocity)

    # --- time -------------------------------------------------------------------------------------------------
    def seconds(self, tick):
        """Seconds from the start to `tick` under the tempo map."""
        total, at, uspq = 0.0, 0, 500_000
        for t, u in self.tempi:
            if t >= tick:
                break
            total += (t - at) * uspq / PPQ / 1e6
            at, uspq = t, u
        return total + (tick - at) * uspq / PPQ / 1e6

    def bpm_at(self, tick):
        uspq = 500_000
        for t, u in self.tempi:
            if t > tick:
                break
            uspq = u
        return 60_000_000 / uspq

    # --- writing ----------------------------------------------------------------------------------------------
    def _track(self, events):
        body, now = bytearray(), 0
        for tick, _, data in sorted(events, key=lambda e: (e[0], e[1])):
            body += _varint(tick - now) + data
            now = tick
        body += b"\x00\xff\x2f\x00"
        return b"MTrk" + struct.pack(">I", len(body)) + bytes(body)

    def write(self, path, flat=False):
        meta = [(0, 0, b"\xff\x03" + _varint(len(self.name)) + self.name.encode("ascii"))]
        if flat:
            tempi = [(0, FLAT_USPQ)]
            at = {}  # tick -> flat tick, memoised: seconds() walks the map

            def move(events):
                for e in events:
                    if e[0] not in at:
                        at[e[0]] = int(round(self.seconds(e[0]) * 1e6 * FLAT_PPQ / FLAT_USPQ))
                return [(at[e[0]],) + e[1:] for e in events]
        else:
            meta.append((0, 0, bytes([0xFF, 0x58, 4, self.numerator, 2, 24, 8])))
            tempi = self.tempi

            def move(events):
                return events
        for tick, uspq in tempi:
            meta.append((tick, 1, b"\xff\x51\x03" + uspq.to_bytes(3, "big")))
        tracks = [self._track(meta)] + [self._track(move(self.events[c])) for c in sorted(self.events)]
        with open(path, "wb") as f:
            f.write(b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), FLAT_PPQ if flat else PPQ))
            for t in tracks:
                f.write(t)
