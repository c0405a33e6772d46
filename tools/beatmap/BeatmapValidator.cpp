/*
 * Parses both tracks, checks their note names, merges them into one block list and walks that list
 * to measure the jump before each pillar. Findings are gathered in the report without ending the
 * check, except for a bad tempo or a failed parse, which return at once. Times are in seconds,
 * while jumps are classed in units of 30 / bpm seconds, half a beat. The merged blocks are
 * released after the walk, and what follows works from the numbers in the report.
 */
#include "BeatmapValidator.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "Pitch.h"
#include "data/BeatmapParser.h"
#include "data/TextCoding.h"

namespace {

// Counts are passed as doubles too, so they need %.0f and not %d. Arguments beyond those the
// format uses are ignored, and text past 255 characters is cut.
std::string format(const char* fmt, double a, double b = 0.0, double c = 0.0) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, fmt, a, b, c);
    return buffer;
}

int arcClassOf(double units) {
    const double limits[] = {1.2, 2.2, 4.2, 8.2, 12.2};
    int k = 0;
    while (k < 5 && units >= limits[k]) ++k;
    return k;
}

int offsetClassOf(double units) {
    return units < 1.9 ? 0 : (units < 3.9 ? 1 : 2);
}

// This name is no pitch and midiOfNoteName gives -1 for it, so without the exemption it would be
// reported as out of range.
bool isSpecialName(const std::string& name) {
    return name == "C-99";
}

}  // namespace

std::string ValidationReport::text() const {
    std::string out;
    out += format("events %.0f (main %.0f, second %.0f", events, mainNotes, secondNotes);
    out += format(", second-track pillars %.0f, dropped %.0f)\n", secondBlocks, droppedSecond);
    out += format("duration %.1f s, first pillar at %.2f s, shortest gap %.3f s\n", seconds, firstEventTime,
                  shortestGapSeconds);
    out += "arc classes (<1.2 <2.2 <4.2 <8.2 <12.2 >=12.2 units):";
    for (int n : arcClasses) out += " " + std::to_string(n);
    out += "\noffset classes (<1.9 <3.9 >=3.9 units):";
    for (int n : offsetClasses) out += " " + std::to_string(n);
    out += format("\nheld blocks %.0f, pitch range midi %.0f..%.0f\n", heldBlocks, lowestMidi, highestMidi);
    for (const std::string& w : warnings) out += "warning: " + w + "\n";
    for (const std::string& e : errors) out += "error: " + e + "\n";
    return out;
}

ValidationReport BeatmapValidator::validate(const std::string& json, const ValidationOptions& options) {
    ValidationReport report;
    if (options.bpm <= 0) {
        report.errors.push_back("tempo must be positive");
        return report;
    }
    const float unit = 30.0f / static_cast<float>(options.bpm);

    std::vector<BlockAttribute*> main;
    std::vector<BlockAttribute*> second;
    float mainUnits = 0.0f;
    float secondUnits = 0.0f;
    if (!parseBeatmapTracks(json, unit, main, second, &mainUnits, &secondUnits)) {
        report.errors.push_back("the beatmap does not parse");
        return report;
    }
    report.parsed = true;
    report.mainNotes = static_cast<int>(main.size());
    report.secondNotes = static_cast<int>(second.size());
    report.seconds = unit * std::max(mainUnits, secondUnits);

    // A set, so a bad name used fifty times gives one error.
    std::set<std::string> outOfRange;
    // Both start outside the pitch range, so the first valid note replaces them; a highest still
    // at -1 after the loop means that no valid note was found.
    report.lowestMidi = 1000;
    report.highestMidi = -1;
    for (const auto* track : {&main, &second}) {
        for (const BlockAttribute* note : *track) {
            const std::string name = note->getBlockStr();
            if (isSpecialName(name)) continue;
            const int midi = midiOfNoteName(name);
            if (midi < kLowestMidi || midi > kHighestMidi) {
                outOfRange.insert(name);
                continue;
            }
            report.lowestMidi = std::min(report.lowestMidi, midi);
            report.highestMidi = std::max(report.highestMidi, midi);
        }
    }
    for (const std::string& name : outOfRange) {
        report.errors.push_back("note \"" + name + "\" is not a pitch from c2 to c7");
    }
    if (report.highestMidi < 0) report.lowestMidi = report.highestMidi = 0;

    const size_t secondCount = second.size();
    std::vector<BlockAttribute*> blocks = mergeBeatmapTracks(main, second, unit);
    size_t attached = 0;
    for (const BlockAttribute* b : blocks) attached += b->getSecondAttribute().size();
    report.events = static_cast<int>(blocks.size());
    // Second-track notes that neither hang on a block nor became one. With 10 main notes, 6 second
    // notes, 3 of them attached, and 11 blocks, 6 - 3 - 1 = 2 were dropped.
    report.droppedSecond = static_cast<int>(secondCount - attached) -
                           static_cast<int>(blocks.size() - static_cast<size_t>(report.mainNotes));
    report.secondBlocks = report.events - report.mainNotes;
    if (report.droppedSecond > 0) {
        report.warnings.push_back(
            format("%.0f second-track notes follow the last main note and are dropped", report.droppedSecond));
    }

    if (blocks.empty()) report.errors.push_back("no events: the run would end at once");
    double previous = 0.0;   // the first jump is set up at the start of the run
    double readyAt = 0.0;    // when the jump to the next pillar is set up
    bool afterHold = false;  // long mode waits out a hold and then only waits for the beat: no drop to fit
    report.shortestGapSeconds = 1e9;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const double t = blocks[i]->getBlockTime();
        const double gap = t - readyAt;
        // Measured from the previous landing even after a hold, unlike `gap`. At 100 bpm a unit is
        // 0.3 s: a block at 3.0 s held for 4 units sets readyAt to 4.2 s, so a pillar at 4.2 s has
        // a gap of 0 but a jump of 4 units.
        const double units = (t - previous) / unit;
        if (i == 0) {
            report.firstEventTime = t;
            if (t < kMinFirstEventSeconds) {
                report.errors.push_back(format("the first pillar lands at %.2f s; it needs %.1f s to be seen coming", t,
                                               kMinFirstEventSeconds));
            }
        } else if (gap < (afterHold ? -1e-4 : kMinGapSeconds)) {
            // After a hold a gap of zero is accepted, and the slightly negative limit leaves room
            // for rounding.
            report.errors.push_back(
                format("pillars at %.3f s and %.3f s are %.3f s apart: too close to jump", previous, t, gap));
        }
        // The first pillar takes part too, with its distance from the start of the run.
        report.shortestGapSeconds = std::min(report.shortestGapSeconds, gap);
        report.arcClasses[arcClassOf(units)]++;
        report.offsetClasses[offsetClassOf(units)]++;
        readyAt = t;
        afterHold = false;
        const float length = blocks[i]->getBlockLength();
        if (options.longMode && length > 1.0f) {
            afterHold = true;
            report.heldBlocks++;
            readyAt = t + length * unit;  // a held block sets up the next jump when its hold ends
        }
        previous = t;
    }
    if (blocks.empty()) report.shortestGapSeconds = 0.0;
    releaseBlockList(blocks);

    if (options.minSeconds > 0 && report.seconds < options.minSeconds) {
        report.errors.push_back(format("the song lasts %.1f s, under %.0f s", report.seconds, options.minSeconds));
    }
    if (options.maxSeconds > 0 && report.seconds > options.maxSeconds) {
        report.errors.push_back(format("the song lasts %.1f s, over %.0f s", report.seconds, options.maxSeconds));
    }
    if (options.requireAllArcs && !options.longMode) {
        for (int k = 0; k < 6; ++k) {
            // Classes are indexed from 0 but numbered from 1 in the message, so k = 2 is reported
            // as class 3.
            if (report.arcClasses[k] == 0) report.errors.push_back(format("no jump of arc class %.0f", k + 1));
        }
    }
    if (options.longMode && report.heldBlocks == 0) report.warnings.push_back("a long-mode song without held blocks");
    return report;
}
