/*
 * Turns an analysed song into pillars, and those into beatmap text. place() takes the ticks of the
 * chosen difficulty, drops those too close together and makes holds where a note is held;
 * beatmap() writes the pillars as notes and rests, and chart() runs both. Positions come from
 * toTick(), minimum distances from ticksOf(), and the rest is whole-tick arithmetic. The merging
 * loops move forward once, so beats, onsets and sustains are expected in time order. Ticks mean a
 * time only together with the bpm they were quantised at.
 */
#include "data/MyMusicCharter.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>

#include "data/TextCoding.h"

using engine::analysis::AudioAnalysis;

namespace {

using Pillar = MyMusicCharter::Pillar;

// Counts pillars, not rests, so a period can hold up to 32 entries.
constexpr int kTokensPerPeriod = 16;

// Rounds up, unlike toTick(), because the results serve as minimum distances: 5/60 s at 120 bpm is
// 5.33 ticks and becomes 6. The 1e-9 keeps a product that should be whole, but lands a hair above,
// from gaining a tick.
long long ticksOf(double seconds, int bpm) {
    return static_cast<long long>(std::ceil(seconds * bpm * MyMusicCharter::kTicksPerUnit / 30.0 - 1e-9));
}

// Strengths are compared as integers in thousandths, so a tie breaks the same way everywhere.
int level(float strength) {
    return static_cast<int>(std::lround(std::clamp(strength, 0.0f, 1.0f) * 1000.0f));
}

// The strength a beat must reach to count as strong: the median of the song's beats.
int strongLevel(const AudioAnalysis& analysis) {
    std::vector<int> levels;
    for (const auto& beat : analysis.beats) levels.push_back(level(beat.strength));
    if (levels.empty()) return 0;
    // An even count yields the upper of the two middle values: 200, 400, 600, 800 gives 600.
    std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
    return levels[levels.size() / 2];
}

struct Candidate {
    long long tick;
    bool beat;
};

// Beats in the song (the first far enough in to be seen coming), quantised, one per tick.
std::vector<std::pair<long long, size_t>> beatTicks(const AudioAnalysis& analysis, int bpm) {
    // The tick, and the beat's index in analysis.beats, which easyTicks() uses to look up the
    // strength and to measure spacing in beats.
    std::vector<std::pair<long long, size_t>> ticks;
    const long long first = ticksOf(MyMusicCharter::kFirstPillarSeconds, bpm);
    const long long end = MyMusicCharter::toTick(analysis.seconds, bpm);
    for (size_t i = 0; i < analysis.beats.size(); ++i) {
        const long long tick = MyMusicCharter::toTick(analysis.beats[i].time, bpm);
        if (tick < first || tick > end) continue;
        // Keeps the ticks strictly ascending: of two beats rounded to one tick, the first stays.
        if (!ticks.empty() && tick <= ticks.back().first) continue;
        ticks.emplace_back(tick, i);
    }
    return ticks;
}

std::vector<long long> easyTicks(const AudioAnalysis& analysis, int bpm) {
    const int strong = strongLevel(analysis);
    std::vector<long long> out;
    // Far enough back that the first beat in range passes `since >= 4` and is taken whatever its
    // strength.
    long long lastIndex = -1000;
    for (const auto& [tick, index] : beatTicks(analysis, bpm)) {
        const auto& beat = analysis.beats[index];
        const long long since = static_cast<long long>(index) - lastIndex;
        // At most one every second beat; a strong beat where there is one, any beat after four without.
        if (since < 2) continue;
        if (!(beat.downbeat || level(beat.strength) >= strong || since >= 4)) continue;
        out.push_back(tick);
        lastIndex = static_cast<long long>(index);
    }
    return out;
}

std::vector<long long> normalTicks(const AudioAnalysis& analysis, int bpm) {
    std::vector<long long> out;
    for (const auto& entry : beatTicks(analysis, bpm)) out.push_back(entry.first);
    return out;
}

// Beats, and the strong onsets between them that leave every neighbour a quarter beat (and at least
// 0.15 s) of room.
std::vector<long long> hardTicks(const AudioAnalysis& analysis, int bpm) {
    std::vector<long long> beats = normalTicks(analysis, bpm);
    // At 120 bpm a quarter beat is 8 ticks and 0.15 s rounds up to 10, so 10 holds; at 60 bpm 0.15
    // s is only 5, so 8 holds.
    const long long room = std::max<long long>(MyMusicCharter::kTicksPerBeat / 4, ticksOf(0.15, bpm));
    const long long first = ticksOf(MyMusicCharter::kFirstPillarSeconds, bpm);
    const long long end = MyMusicCharter::toTick(analysis.seconds, bpm);
    constexpr int kStrongOnset = 500;
    std::vector<long long> out;
    size_t next = 0;  // the first beat at or after the onset
    // Lets an onset ahead of the first beat pass the room test below.
    long long last = -room;
    for (const auto& onset : analysis.onsets) {
        if (level(onset.strength) < kStrongOnset) continue;
        const long long tick = MyMusicCharter::toTick(onset.time, bpm);
        if (tick < first || tick > end) continue;
        // Earlier beats go out first, so `out` stays ascending and `last` is the nearest pillar
        // before the onset, be it a beat or another onset.
        while (next < beats.size() && beats[next] < tick) {
            out.push_back(beats[next]);
            last = beats[next];
            ++next;
        }
        // With no beat left, end + room lets any onset up to `end` pass. An onset on a beat's own
        // tick has a distance of 0 and is dropped, so no tick appears twice.
        const long long following = next < beats.size() ? beats[next] : end + room;
        if (tick - last >= room && following - tick >= room) {
            out.push_back(tick);
            last = tick;
        }
    }
    while (next < beats.size()) out.push_back(beats[next++]);
    return out;
}

}  // namespace

int MyMusicCharter::songBpm(const AudioAnalysis& analysis) {
    double bpm = analysis.bpm;
    if (!(bpm > 0) && analysis.beats.size() >= 2) {
        std::vector<double> gaps;
        for (size_t i = 1; i < analysis.beats.size(); ++i)
            gaps.push_back(analysis.beats[i].time - analysis.beats[i - 1].time);
        // The median shrugs off a missed beat: gaps of 0.5, 0.5 and 1.0 s give 120 bpm, where
        // their mean would give 90.
        std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
        if (gaps[gaps.size() / 2] > 0) bpm = 60.0 / gaps[gaps.size() / 2];
    }
    // The negated test also catches NaN. Infinity has to stop here, since halving it below would
    // never end. After that, 300 becomes 150 and 30 becomes 60.
    if (!(bpm > 0) || !std::isfinite(bpm)) return 0;
    while (bpm < 40.0) bpm *= 2.0;
    while (bpm > 240.0) bpm /= 2.0;
    return static_cast<int>(std::lround(bpm));
}

long long MyMusicCharter::toTick(double seconds, int bpm) {
    return std::llround(seconds * bpm * kTicksPerUnit / 30.0);
}

// The inverse of toTick() up to rounding: tick 32 at 120 bpm is 0.5 s. bpm must not be 0.
double MyMusicCharter::toSeconds(long long tick, int bpm) {
    return static_cast<double>(tick) * 30.0 / (static_cast<double>(bpm) * kTicksPerUnit);
}

std::vector<MyMusicCharter::Pillar> MyMusicCharter::place(const AudioAnalysis& analysis, int bpm,
                                                          Difficulty difficulty) {
    if (bpm <= 0) return {};
    std::vector<long long> ticks = difficulty == Easy     ? easyTicks(analysis, bpm)
                                   : difficulty == Normal ? normalTicks(analysis, bpm)
                                                          : hardTicks(analysis, bpm);
    // A tracker's stray double beat must not ask for a jump the ball cannot make.
    const long long minGap = ticksOf(kMinGapSeconds, bpm);
    std::vector<Pillar> pillars;
    // Measured from the last pillar kept, so of two that are too close the earlier stays.
    for (long long tick : ticks) {
        if (!pillars.empty() && tick - pillars.back().tick < minGap) continue;
        pillars.push_back({tick, 0});
    }

    // A note held from (about) a pillar's beat for a beat or more becomes a hold: the pillars it covers go,
    // and it ends a quarter beat before the next one so the jump after it has room.
    const long long margin = std::max<long long>(kTicksPerBeat / 4, minGap);
    const long long near = std::max<long long>(kTicksPerBeat / 8, ticksOf(0.06, bpm));
    std::vector<Pillar> out;
    size_t sustain = 0;
    for (size_t i = 0; i < pillars.size(); ++i) {
        Pillar pillar = pillars[i];
        // A sustain that began more than `near` ticks before this pillar cannot fit a later one
        // either, so the index never goes back.
        while (sustain < analysis.sustains.size() && toTick(analysis.sustains[sustain].start, bpm) < pillar.tick - near)
            ++sustain;
        if (sustain < analysis.sustains.size()) {
            const auto& held = analysis.sustains[sustain];
            const long long start = toTick(held.start, bpm);
            long long end = std::min(toTick(held.end, bpm), pillar.tick + kMaxHoldBeats * kTicksPerBeat);
            if (start <= pillar.tick + near && end - pillar.tick >= kTicksPerBeat) {
                // At 120 bpm the margin is 8. A pillar at 96 with a note held to 170 swallows
                // those at 128 and 160 (below 178), keeps the one at 192 and gets holdTicks 74.
                size_t j = i + 1;
                while (j < pillars.size() && pillars[j].tick < end + margin) ++j;
                if (j < pillars.size()) end = std::min(end, pillars[j].tick - margin);
                if (end - pillar.tick > kTicksPerUnit) {
                    pillar.holdTicks = end - pillar.tick;
                    out.push_back(pillar);
                    // The loop's ++i then lands on j, the first pillar not swallowed.
                    i = j - 1;
                    ++sustain;
                    continue;
                }
            }
        }
        out.push_back(pillar);
    }
    return out;
}

std::string MyMusicCharter::durationLetters(long long ticks) {
    static const struct {
        char letter;
        long long ticks;
    } kLetters[] = {{'Q', 512}, {'G', 256}, {'H', 128}, {'I', 64}, {'J', 32},
                    {'K', 16},  {'L', 8},   {'M', 4},   {'N', 2},  {'O', 1}};
    std::string letters;
    // Greedy from the largest: 74 is 64 + 8 + 2, "ILN". Each value is half the one before, so only
    // Q can repeat. Zero or less gives an empty string.
    for (const auto& entry : kLetters) {
        while (ticks >= entry.ticks) {
            letters += entry.letter;
            ticks -= entry.ticks;
        }
    }
    return letters;
}

std::string MyMusicCharter::beatmap(const std::vector<Pillar>& pillars) {
    std::vector<std::string> periods;
    std::string main;
    int tokens = 0;
    long long cursor = 0;
    // `cursor` is the absolute tick written so far and runs on across periods, so a rest is the
    // distance from it to the next pillar. Pillars at 96 and 128 give
    // "empty[IJ],c5[K],empty[K],c5[K]".
    auto add = [&](const std::string& name, long long ticks) {
        if (ticks <= 0) return;
        if (!main.empty()) main += ',';
        main += name + "[" + durationLetters(ticks) + "]";
        cursor += ticks;
    };
    for (size_t i = 0; i < pillars.size(); ++i) {
        add("empty", pillars[i].tick - cursor);
        const long long next = i + 1 < pillars.size() ? pillars[i + 1].tick : pillars[i].tick + kTicksPerUnit;
        // An ordinary pillar lasts at most one unit (more would make it a hold); a rest fills the gap.
        const long long length = pillars[i].holdTicks > kTicksPerUnit
                                     ? pillars[i].holdTicks
                                     : std::min<long long>(kTicksPerUnit, next - pillars[i].tick);
        add(pillars[i].holdTicks > kTicksPerUnit ? "g4" : "c5", length);
        if (++tokens == kTokensPerPeriod) {
            periods.push_back(main);
            main.clear();
            tokens = 0;
        }
    }
    if (!main.empty()) periods.push_back(main);

    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("chapters");
    writer.StartArray();
    writer.StartObject();
    writer.Key("periods");
    writer.StartArray();
    // With no pillars the array stays empty, but the document around it is still written.
    for (const std::string& period : periods) {
        writer.StartObject();
        writer.Key("second");
        writer.String("");
        writer.Key("main");
        writer.String(period.c_str(), static_cast<rapidjson::SizeType>(period.size()));
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    writer.EndArray();
    writer.EndObject();
    return tulmSaveData(reinterpret_cast<const unsigned char*>(buffer.GetString()),
                        static_cast<unsigned int>(buffer.GetSize()));
}

// `bpm` must be the tempo the song is played at, as the text holds tick lengths and no tempo. A
// bpm of 0 gives no pillars and a beatmap without periods.
MyMusicCharter::Chart MyMusicCharter::chart(const AudioAnalysis& analysis, int bpm, Difficulty difficulty) {
    Chart chart;
    chart.pillars = place(analysis, bpm, difficulty);
    chart.beatmap = beatmap(chart.pillars);
    return chart;
}
