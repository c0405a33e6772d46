// The arithmetic of spawning a pillar, apart from the nodes: where it lies, how high it starts, how
// long it is held, and which marker its top carries. Random draws stay with the caller (their order is
// part of a seeded run), so every step here is a pure function of its inputs.
#pragma once

class SpawnRules {
public:
    /// Beats are counted in units of 30 / bpm seconds.
    static float unitSeconds(float bpm) { return 30.0f / bpm; }
    /// The gap since the previous event, in units.
    static float beatGap(float eventTime, float lastEventTime, float bpm);
    /// The moment the flight ends: the event's time, but never 0 (a flight needs some time).
    static float flightEnd(float eventTime) { return eventTime == 0 ? 0.1f : eventTime; }

    /// The range the sideways offset from the previous pillar is drawn from, as fractions of the width.
    struct Range {
        float low, high;
    };
    static Range offsetRange(float gapUnits);
    /// The pillar's x as a fraction of the width: `offset` added (direction 0) or taken (1) from the
    /// previous x, flipped to the other side when it would pass 0.95 or 0.05, then clamped.
    static float nextX(float lastX, float offset, int direction);
    static float clampX(float x);

    /// The height above the landing line the pillar starts from: it follows the time before its beat,
    /// never below 0.24 H, never more than 20 under the newest pillar (when there is one), never over 0.4 H.
    static float startHeight(float lead, float lastSpawnTime, float bpm, float H, bool hasNewest, float newestHeight);

    /// The hold of a long-mode pillar in seconds; 0 for an ordinary pillar (every pillar outside long mode).
    static float holdSeconds(float lengthUnits, bool longMode, float bpm);

    enum class Marker { None, Plain, Star, Diamond };
    /// The marker of an ordinary-mode pillar once `spawned` of `blockCount` events are out, given the stars
    /// and diamonds placed so far: a star at a third, two thirds and the end, five diamonds between them.
    static Marker marker(int spawned, int blockCount, float progressFull, int starMarks, int diamondMarks);
};
