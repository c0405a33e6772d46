#include "data/BeatmapParser.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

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

void readTrack(const TrackText& track, float unitSeconds, float& cursor, std::vector<BlockAttribute*>& out) {
    const char* from = track.data;
    const char* const end = track.data + track.size;
    NoteSpan note;
    while (from < end) {
        const char* stop = readNote(from, end, true, note);
        if (stop != from) {  // empty tokens take no time
            const float length = static_cast<float>(note.ticks) * 0.0625f;
            if (note.nameSize != 5 || std::memcmp(from, "empty", 5) != 0) {
                out.push_back(
                    new BlockAttribute(unitSeconds * cursor, length, from, note.nameSize, unitSeconds * length));
            }
            cursor += length;
        }
        if (stop == end) break;
        from = stop + 1;  // past the comma
    }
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

bool parseBeatmapTracks(std::string jsonText, float unitSeconds, std::vector<BlockAttribute*>& main,
                        std::vector<BlockAttribute*>& second, float* mainUnits, float* secondUnits) {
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
    main.reserve(main.size() + mainBound);
    second.reserve(second.size() + secondBound);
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

std::vector<BlockAttribute*> mergeBeatmapTracks(std::vector<BlockAttribute*>& main,
                                                std::vector<BlockAttribute*>& second, float unitSeconds) {
    std::vector<BlockAttribute*> merged;
    merged.reserve(main.size() + second.size());
    // The span test is made in ticks (1/16 of a unit), whole numbers: in float seconds, rounding decided
    // whether a note on the end of a span rode the main block or stood as a pillar of its own.
    auto ticksAt = [unitSeconds](float seconds) {
        return roundHalfAway(static_cast<double>(seconds) / static_cast<double>(unitSeconds) * 16.0);
    };
    size_t s = 0;
    for (BlockAttribute* m : main) {
        const long long t = ticksAt(m->getBlockTime());
        const long long e = t + roundHalfAway(static_cast<double>(m->getBlockLength()) * 16.0);
        while (s < second.size()) {
            long long tx = ticksAt(second[s]->getBlockTime());
            if (tx < t) {
                merged.push_back(second[s]);
                ++s;
            } else if (tx <= e) {
                // The notes inside the span come in a run: the main block's list grows once for it.
                size_t runEnd = s;
                do {
                    ++runEnd;
                } while (runEnd < second.size() && (tx = ticksAt(second[runEnd]->getBlockTime())) >= t && tx <= e);
                m->reserveSecondAttributes(m->getSecondAttributeCount() + (runEnd - s));
                for (; s < runEnd; ++s) {
                    m->setSecondAttribute(second[s]);
                    second[s]->release();  // the main block holds it now
                }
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

std::vector<BlockAttribute*> parseBeatmapText(const std::string& base64Text, float unitSeconds, bool* ok) {
    std::vector<BlockAttribute*> main;
    std::vector<BlockAttribute*> second;
    const bool parsed = parseBeatmapTracks(tulmParseData(base64Text), unitSeconds, main, second);
    if (ok) *ok = parsed;
    if (!parsed) return {};
    return mergeBeatmapTracks(main, second, unitSeconds);
}

void releaseBlockList(std::vector<BlockAttribute*>& blocks) {
    for (BlockAttribute* block : blocks) {
        if (block) block->release();
    }
    blocks.clear();
}
