// Checks that a beatmap can be played as the run will build it: every pillar can be jumped to in time,
// the first one can be seen coming, every note is in the synthesiser's range. Reports what it finds.
#pragma once

#include <array>
#include <string>
#include <vector>

struct ValidationOptions {
    int bpm = 100;
    bool longMode = false;
    /// Song length bounds in seconds; 0 turns a bound off.
    double minSeconds = 0.0;
    double maxSeconds = 0.0;
    /// Every jump arc class must occur (songs that jump, that is outside long mode).
    bool requireAllArcs = false;
};

struct ValidationReport {
    bool parsed = false;
    int events = 0;
    int mainNotes = 0;
    int secondNotes = 0;
    int secondBlocks = 0;   // second-track notes that became pillars of their own
    int droppedSecond = 0;  // second-track notes after the last main block, never seen in play
    int heldBlocks = 0;     // long mode only
    double seconds = 0.0;   // end of the longer track
    double firstEventTime = 0.0;
    double shortestGapSeconds = 0.0;
    std::array<int, 6> arcClasses{};     // jump arcs: < 1.2, < 2.2, < 4.2, < 8.2, < 12.2, >= 12.2 units
    std::array<int, 3> offsetClasses{};  // sideways offsets: < 1.9, < 3.9, >= 3.9 units
    int lowestMidi = 0;
    int highestMidi = 0;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;

    bool ok() const { return parsed && errors.empty(); }
    std::string text() const;
};

class BeatmapValidator {
public:
    /// A pillar jumped to sooner than this after the previous landing cannot be followed: the final drop
    /// of a jump is min(gap / 4, 0.1 s) and must last one 1/60 s frame, and the jump is set up from the
    /// previous landing's callback, which may run one frame late: 4 + 1 frames.
    static constexpr double kMinGapSeconds = 5.0 / 60.0;
    /// The first pillar is spawned at the first touch and flies for as long as its beat is away.
    static constexpr double kMinFirstEventSeconds = 1.5;

    static ValidationReport validate(const std::string& json, const ValidationOptions& options);
};
