#include "data/BeatmapParser.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

#include "data/TextCoding.h"
#include "engine/base/Log.h"

namespace {

// A track's notes as they lie in the parsed document (parsed in place, so no copy).
struct TrackText {
    const char* data = "";
    size_t size = 0;
};

struct PeriodTracks {
    TrackText second;
    TrackText main;
};

constexpr int ticksOf(char letter) {
    switch (letter) {
        case 'G':
            return 256;
        case 'H':
            return 128;
        case 'I':
            return 64;
        case 'J':
            return 32;
        case 'K':
            return 16;
        case 'L':
            return 8;
        case 'M':
            return 4;
        case 'N':
            return 2;
        case 'O':
            return 1;
        case 'P':
            return 0;
        case 'Q':
            return 512;
        default:
            return 0;
    }
}

constexpr std::array<short, 256> makeTickTable() {
    std::array<short, 256> table{};
    for (int byte = 0; byte < 256; ++byte) table[byte] = static_cast<short>(ticksOf(static_cast<char>(byte)));
    return table;
}
constexpr std::array<short, 256> kTicks = makeTickTable();

struct NoteSpan {
    size_t nameSize = 0;
    long long ticks = 0;
};

// The three-state reader over one token, from `from` up to `end` or (in a track) the next comma; answers
// where it stopped. The name runs up to the first "[".
const char* readNote(const char* from, const char* end, bool inTrack, NoteSpan& note) {
    const char* c = from;
    while (c < end && *c != '[' && !(inTrack && *c == ',')) ++c;
    note.nameSize = static_cast<size_t>(c - from);
    note.ticks = 0;
    if (c == end || *c != '[') return c;
    bool durations = true;
    for (++c; c < end && !(inTrack && *c == ','); ++c) {
        if (durations) {
            if (*c == ']') {
                durations = false;
            } else {
                note.ticks += kTicks[static_cast<unsigned char>(*c)];
            }
        } else if (*c == '[') {
            durations = true;
        }
    }
    return c;
}

size_t tokenBound(const TrackText& track) {
    return track.size == 0 ? 0 : static_cast<size_t>(std::count(track.data, track.data + track.size, ',')) + 1;
}

// std::llround's answer without its library call (which was a third of the merge): exact for every
// double, and the library's own answer where a cast to long long could not hold the value.
long long roundHalfAway(double x) {
    if (!(std::fabs(x) < 4.0e18)) return std::llround(x);
    const auto whole = static_cast<long long>(x);  // toward zero, exact: |x| < 2^52 or x is whole
    const double rest = x - static_cast<double>(whole);
    if (rest >= 0.5) return whole + 1;
    if (rest <= -0.5) return whole - 1;
    return whole;
}

// The span test is made in ticks (1/16 of a unit), whole numbers: in float seconds, rounding decided
// whether a note on the end of a span rode the main block or stood as a pillar of its own.
long long ticksAt(float seconds, float unitSeconds) {
    return roundHalfAway(static_cast<double>(seconds) / static_cast<double>(unitSeconds) * 16.0);
}

// Where a record starts and ends in ticks, taken from its own time and length as the merge needs them.
struct TickSpan {
    long long start = 0;
    long long end = 0;
};

TickSpan spanOf(float time, float length, float unitSeconds) {
    const long long start = ticksAt(time, unitSeconds);
    return {start, start + roundHalfAway(static_cast<double>(length) * 16.0)};
}

// The same span straight from the track's cursor (in units) and the note's ticks, without the division.
// While the cursor is a whole number N of ticks below 2^22 and the unit a normal float, time = unit * cursor
// is off by at most N * 2^-24 ticks after the division, below one half, so the rounding gives N back; a
// length of fewer than 2^22 ticks is exact in float. Anything else takes the general path.
// Written field by field into its slot: built whole and copied in, it went through the stack and the
// store-to-load stall there was most of the time spent reading a track.
void spanAt(float cursor, long long noteTicks, float time, float length, float unitSeconds, TickSpan& span) {
    constexpr float kExact = 4194304.0f;  // 2^22
    const float cursorTicks = cursor * 16.0f;
    if (cursorTicks >= 0.0f && cursorTicks < kExact && noteTicks < 4194304 && unitSeconds >= 1.0e-6f &&
        unitSeconds <= 1.0e6f) {
        const auto start = static_cast<long long>(cursorTicks);
        if (static_cast<float>(start) == cursorTicks) {
            span.start = start;
            span.end = start + noteTicks;
            return;
        }
    }
    const TickSpan general = spanOf(time, length, unitSeconds);
    span.start = general.start;
    span.end = general.end;
}

// A track's records with their spans beside them, so the merge reads neither the records nor a clock.
struct TrackRecords {
    std::vector<BlockAttribute*>& blocks;
    std::vector<TickSpan>* spans;
};

void readTrack(const TrackText& track, float unitSeconds, float& cursor, TrackRecords out) {
    const char* from = track.data;
    const char* const end = track.data + track.size;
    NoteSpan note;
    while (from < end) {
        const char* stop = readNote(from, end, true, note);
        if (stop != from) {  // empty tokens take no time
            const float length = static_cast<float>(note.ticks) * 0.0625f;
            if (note.nameSize != 5 || std::memcmp(from, "empty", 5) != 0) {
                const float time = unitSeconds * cursor;
                out.blocks.push_back(new BlockAttribute(time, length, from, note.nameSize, unitSeconds * length));
                if (out.spans) {
                    out.spans->emplace_back();
                    spanAt(cursor, note.ticks, time, length, unitSeconds, out.spans->back());
                }
            }
            cursor += length;
        }
        if (stop == end) break;
        from = stop + 1;  // past the comma
    }
}

// Periods outside the format (missing or non-string tracks) are read with the missing track empty, so
// one bad period costs its own notes and not the song.
TrackText trackOf(const rapidjson::Value& period, const char* key, int chapter, int index) {
    auto it = period.FindMember(key);
    if (it != period.MemberEnd() && it->value.IsString()) return {it->value.GetString(), it->value.GetStringLength()};
    engine::log("data/BeatmapParser: chapter %d period %d has no \"%s\" string; read as empty", chapter, index, key);
    return {};
}

// Every period's tracks in file order, with a log line for each part outside the format.
std::vector<PeriodTracks> periodsOf(const rapidjson::Document& doc) {
    std::vector<PeriodTracks> periods;
    auto chapters = doc.FindMember("chapters");
    if (chapters == doc.MemberEnd() || !chapters->value.IsArray()) return periods;
    int chapterIndex = 0;
    for (const rapidjson::Value& chapter : chapters->value.GetArray()) {
        ++chapterIndex;
        if (!chapter.IsObject()) {
            engine::log("data/BeatmapParser: chapter %d is not an object; skipped", chapterIndex);
            continue;
        }
        auto chapterPeriods = chapter.FindMember("periods");
        if (chapterPeriods == chapter.MemberEnd() || !chapterPeriods->value.IsArray()) continue;
        periods.reserve(periods.size() + chapterPeriods->value.Size());
        int periodIndex = 0;
        for (const rapidjson::Value& period : chapterPeriods->value.GetArray()) {
            ++periodIndex;
            if (!period.IsObject()) {
                engine::log("data/BeatmapParser: chapter %d period %d is not an object; skipped", chapterIndex,
                            periodIndex);
                continue;
            }
            periods.push_back({trackOf(period, "second", chapterIndex, periodIndex),
                               trackOf(period, "main", chapterIndex, periodIndex)});
        }
    }
    return periods;
}

}  // namespace

int durationTicks(char letter) {
    return ticksOf(letter);
}

NoteToken readNoteToken(const std::string& token) {
    NoteSpan note;
    readNote(token.data(), token.data() + token.size(), false, note);
    return {token.substr(0, note.nameSize), note.ticks};
}

namespace {

bool parseTracks(std::string jsonText, float unitSeconds, TrackRecords main, TrackRecords second, float* mainUnits,
                 float* secondUnits) {
    if (!(unitSeconds > 0.0f) || !std::isfinite(unitSeconds)) {
        engine::log("data/BeatmapParser: unit length %g s is not usable (tempo 0?); no blocks", unitSeconds);
        return false;
    }
    // RapidJSON skips the bytes of a UTF-8 byte order mark (each on its own) when it reads from memory,
    // but not in place; skipped here too, so every file reads as it always did.
    char* text = &jsonText[0];
    static const unsigned char kByteOrderMark[] = {0xEF, 0xBB, 0xBF};
    for (unsigned char mark : kByteOrderMark) {
        if (static_cast<unsigned char>(*text) == mark) ++text;
    }
    // A song's document fits in this buffer; a larger one takes the rest from the heap.
    char poolBuffer[16 * 1024];
    rapidjson::MemoryPoolAllocator<> pool(poolBuffer, sizeof poolBuffer);
    rapidjson::Document doc(&pool);
    // In place: the tracks are read where they lie. Iterative: nesting cannot exhaust the stack.
    doc.ParseInsitu<rapidjson::kParseIterativeFlag>(text);
    if (doc.HasParseError()) {
        engine::log("data/BeatmapParser: JSON error at offset %zu: %s",
                    doc.GetErrorOffset() + static_cast<size_t>(text - jsonText.data()),
                    rapidjson::GetParseError_En(doc.GetParseError()));
        return false;
    }
    if (!doc.IsObject()) {
        engine::log("data/BeatmapParser: the root is not an object");
        return false;
    }
    const std::vector<PeriodTracks> periods = periodsOf(doc);
    size_t mainBound = 0;
    size_t secondBound = 0;
    for (const PeriodTracks& period : periods) {
        mainBound += tokenBound(period.main);
        secondBound += tokenBound(period.second);
    }
    main.blocks.reserve(main.blocks.size() + mainBound);
    second.blocks.reserve(second.blocks.size() + secondBound);
    if (main.spans) main.spans->reserve(mainBound);
    if (second.spans) second.spans->reserve(secondBound);
    float mainCursor = 0.0f;
    float secondCursor = 0.0f;
    for (const PeriodTracks& period : periods) {
        readTrack(period.second, unitSeconds, secondCursor, second);
        readTrack(period.main, unitSeconds, mainCursor, main);
    }
    if (mainUnits) *mainUnits = mainCursor;
    if (secondUnits) *secondUnits = secondCursor;
    return true;
}

// Both spans lists run beside their tracks.
std::vector<BlockAttribute*> mergeTracks(std::vector<BlockAttribute*>& main, const std::vector<TickSpan>& mainSpans,
                                         std::vector<BlockAttribute*>& second,
                                         const std::vector<TickSpan>& secondSpans) {
    std::vector<BlockAttribute*> merged;
    merged.reserve(main.size() + second.size());
    size_t s = 0;
    for (size_t i = 0; i < main.size(); ++i) {
        BlockAttribute* m = main[i];
        const long long t = mainSpans[i].start;
        const long long e = mainSpans[i].end;
        while (s < second.size()) {
            long long tx = secondSpans[s].start;
            if (tx < t) {
                merged.push_back(second[s]);
                ++s;
            } else if (tx <= e) {
                // The notes inside the span come in a run: the main block's list grows once for it.
                size_t runEnd = s;
                do {
                    ++runEnd;
                } while (runEnd < second.size() && (tx = secondSpans[runEnd].start) >= t && tx <= e);
                m->reserveSecondAttributes(m->getSecondAttributeCount() + (runEnd - s));
                for (; s < runEnd; ++s) m->adoptSecondAttribute(second[s]);
            } else {
                break;
            }
        }
        merged.push_back(m);
    }
    for (; s < second.size(); ++s) second[s]->release();
    main.clear();
    second.clear();
    return merged;
}

std::vector<TickSpan> spansOf(const std::vector<BlockAttribute*>& blocks, float unitSeconds) {
    std::vector<TickSpan> spans;
    spans.reserve(blocks.size());
    for (const BlockAttribute* block : blocks) {
        spans.push_back(spanOf(block->getBlockTime(), block->getBlockLength(), unitSeconds));
    }
    return spans;
}

}  // namespace

bool parseBeatmapTracks(std::string jsonText, float unitSeconds, std::vector<BlockAttribute*>& main,
                        std::vector<BlockAttribute*>& second, float* mainUnits, float* secondUnits) {
    return parseTracks(std::move(jsonText), unitSeconds, {main, nullptr}, {second, nullptr}, mainUnits, secondUnits);
}

std::vector<BlockAttribute*> mergeBeatmapTracks(std::vector<BlockAttribute*>& main,
                                                std::vector<BlockAttribute*>& second, float unitSeconds) {
    return mergeTracks(main, spansOf(main, unitSeconds), second, spansOf(second, unitSeconds));
}

std::vector<BlockAttribute*> parseBeatmapText(const std::string& base64Text, float unitSeconds, bool* ok) {
    std::vector<BlockAttribute*> main;
    std::vector<BlockAttribute*> second;
    std::vector<TickSpan> mainSpans;
    std::vector<TickSpan> secondSpans;
    const bool parsed = parseTracks(tulmParseData(base64Text), unitSeconds, {main, &mainSpans}, {second, &secondSpans},
                                    nullptr, nullptr);
    if (ok) *ok = parsed;
    if (!parsed) return {};
    return mergeTracks(main, mainSpans, second, secondSpans);
}

void releaseBlockList(std::vector<BlockAttribute*>& blocks) {
    for (BlockAttribute* block : blocks) {
        if (block) block->release();
    }
    blocks.clear();
}
