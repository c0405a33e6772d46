/*
 * Computes a pillar's placement, timing and marker from plain numbers. A beat gap selects the
 * offset range, the caller draws from it, and nextX turns the draw into a position; the marker
 * depends on counts the caller must raise after each star or diamond.
 */
#include "gameplay/SpawnRules.h"

#include <algorithm>

float SpawnRules::beatGap(float eventTime, float lastEventTime, float bpm) {
    return (eventTime - lastEventTime) / unitSeconds(bpm);
}

SpawnRules::Range SpawnRules::offsetRange(float gapUnits) {
    if (gapUnits < 1.9f) return {0.08f, 0.15f};
    if (gapUnits < 3.9f) return {0.15f, 0.25f};
    return {0.25f, 0.40f};
}

float SpawnRules::nextX(float lastX, float offset, int direction) {
    const float c = direction == 0 ? lastX + offset : lastX - offset;
    float x;
    // From 0.9 with offset 0.2 and direction 0, c is 1.1, so the pillar goes to 0.7 instead.
    if (c > 0.95f) {
        x = lastX - offset;
    } else if (c < 0.05f) {
        x = lastX + offset;
    } else {
        x = c;
    }
    return clampX(x);
}

float SpawnRules::clampX(float x) {
    return std::min(0.95f, std::max(0.05f, x));
}

float SpawnRules::startHeight(float lead, float lastSpawnTime, float bpm, float H, bool hasNewest, float newestHeight) {
    float h = (lead - lastSpawnTime) / unitSeconds(bpm) * 0.06f * H;
    if (h < 0.24f * H) h = 0.24f * H;
    if (hasNewest && h < newestHeight) h = newestHeight - 20;
    if (h > 0.4f * H) h = 0.4f * H;
    return h;
}

float SpawnRules::holdSeconds(float lengthUnits, bool longMode, float bpm) {
    if (!(lengthUnits > 1 && longMode)) return 0;
    // Four units at 120 bpm last 1 second.
    return lengthUnits * 30.0f / bpm;
}

SpawnRules::Marker SpawnRules::marker(int spawned, int blockCount, float progressFull, int starMarks,
                                      int diamondMarks) {
    if (blockCount < 1) return Marker::None;
    const float P = static_cast<float>(spawned) / static_cast<float>(blockCount) * progressFull;
    const bool star = (starMarks == 0 && P >= progressFull / 3) || (starMarks == 1 && P >= progressFull * 2 / 3) ||
                      (starMarks == 2 && P >= progressFull);
    // A star wins when a diamond is due as well; the diamond count stays put, so a later pillar
    // takes it.
    if (star) return Marker::Star;
    static const float kDiamondAt[5] = {0.2f, 0.4f, 0.6f, 0.75f, 0.9f};
    // The bounds check keeps a sixth diamond from reading past the table.
    if (diamondMarks >= 0 && diamondMarks < 5 && P >= kDiamondAt[diamondMarks] * progressFull) return Marker::Diamond;
    return Marker::Plain;
}
