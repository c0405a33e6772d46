#include <gtest/gtest.h>

#include <string>

#include "BeatmapValidator.h"

namespace {

// One chapter of one period, at 100 bpm (a unit is 0.3 s).
std::string beatmap(const std::string& main, const std::string& second = "") {
    return "{\"chapters\":[{\"periods\":[{\"main\":\"" + main + "\",\"second\":\"" + second + "\"}]}]}";
}

bool hasError(const ValidationReport& r, const std::string& part) {
    for (const std::string& e : r.errors) {
        if (e.find(part) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

TEST(BeatmapValidate, FlagsUnplayableSpots) {
    ValidationOptions options;
    options.bpm = 100;
    const struct {
        std::string json;
        bool ok;
        const char* error;
    } cases[] = {
        {beatmap("empty[H],c4[J],d4[K],e4[J]"), true, ""},
        // 1/64 of a beat is 9 ms: no jump fits
        {beatmap("empty[H],c4[O],d4[J]"), false, "too close"},
        // a token with no length stacks two pillars on the same moment
        {beatmap("empty[H],c4,d4[J]"), false, "too close"},
        // a second-track note just before a main note is a pillar of its own, just as close
        {beatmap("empty[H],empty[K],c4[J]", "empty[H],empty[LMN],g3[O]"), false, "too close"},
        {beatmap("empty[K],c4[J]"), false, "seen coming"},
        {beatmap("empty[H],c4[J],h4[J],c9[J]"), false, "not a pitch"},
        {beatmap(""), false, "no events"},
        {"{\"chapters\": [}", false, "does not parse"},
    };
    for (const auto& c : cases) {
        const ValidationReport report = BeatmapValidator::validate(c.json, options);
        EXPECT_EQ(report.ok(), c.ok) << c.json << "\n" << report.text();
        if (!c.ok) {
            EXPECT_TRUE(hasError(report, c.error)) << c.json << "\n" << report.text();
        }
    }
}

TEST(BeatmapValidate, LongModeWaitsOutHoldsAndCountsThem) {
    ValidationOptions options;
    options.bpm = 100;
    options.longMode = true;
    // legato held notes: each next pillar is judged as the hold before it ends, which long mode allows
    const ValidationReport legato = BeatmapValidator::validate(beatmap("empty[H],c4[I],d4[J],e4[K],f4[H]"), options);
    EXPECT_TRUE(legato.ok()) << legato.text();
    EXPECT_EQ(legato.heldBlocks, 3);
    options.longMode = false;
    EXPECT_EQ(BeatmapValidator::validate(beatmap("empty[H],c4[I],d4[J]"), options).heldBlocks, 0);
}

TEST(BeatmapValidate, ReportsArcClassesAndEnforcesThemOnRequest) {
    ValidationOptions options;
    options.bpm = 100;
    options.requireAllArcs = true;
    // gaps in units: 8 (from the start), 1, 2, 4, 8, 10, 16
    const std::string all = beatmap("empty[H],c4[K],d4[J],e4[I],f4[H],g4[HJ],a4[H],empty[H],b4[J]");
    const ValidationReport report = BeatmapValidator::validate(all, options);
    EXPECT_TRUE(report.ok()) << report.text();
    EXPECT_EQ(report.arcClasses, (std::array<int, 6>{1, 1, 1, 2, 1, 1}));
    EXPECT_EQ(report.offsetClasses, (std::array<int, 3>{1, 1, 5}));

    const ValidationReport missing = BeatmapValidator::validate(beatmap("empty[H],c4[J],d4[J]"), options);
    EXPECT_TRUE(hasError(missing, "arc class 1"));
    EXPECT_TRUE(hasError(missing, "arc class 6"));
    options.minSeconds = 90;
    EXPECT_TRUE(hasError(BeatmapValidator::validate(all, options), "under 90"));
}
