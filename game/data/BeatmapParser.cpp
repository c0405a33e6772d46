#include "data/BeatmapParser.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cmath>

#include "data/TextCoding.h"
#include "engine/base/Log.h"

namespace {

BlockAttribute* newRecord(float time, float length, const std::string& name, float lengthTime) {
    auto* record = new BlockAttribute();
    record->setBlockTime(time);
    record->setBlockLength(length);
    record->setBlockStr(name);
    record->setBlockLengthTime(lengthTime);
    return record;
}

void readTrack(const std::string& track, float unitSeconds, float& cursor, std::vector<BlockAttribute*>& out) {
    if (track.empty()) return;
    for (const std::string& token : split(track, ",")) {
        if (token.empty()) continue;
        const NoteToken note = readNoteToken(token);
        const float length = static_cast<float>(note.ticks) * 0.0625f;
        if (note.name != "empty") {
            out.push_back(newRecord(unitSeconds * cursor, length, note.name, unitSeconds * length));
        }
        cursor += length;
    }
}

// Periods outside the format (missing or non-string tracks) are read with the missing track empty, so
// one bad period costs its own notes and not the song.
std::string trackOf(const rapidjson::Value& period, const char* key, int chapter, int index) {
    auto it = period.FindMember(key);
    if (it != period.MemberEnd() && it->value.IsString()) {
        return std::string(it->value.GetString(), it->value.GetStringLength());
    }
    engine::log("data/BeatmapParser: chapter %d period %d has no \"%s\" string; read as empty", chapter, index, key);
    return std::string();
}

}  // namespace

int durationTicks(char letter) {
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

NoteToken readNoteToken(const std::string& token) {
    enum class State { Name, Durations, Ignoring };
    NoteToken note;
    State state = State::Name;
    for (char c : token) {
        switch (state) {
            case State::Name:
                if (c == '[') {
                    state = State::Durations;
                } else {
                    note.name.push_back(c);
                }
                break;
            case State::Durations:
                if (c == ']') {
                    state = State::Ignoring;
                } else {
                    note.ticks += durationTicks(c);
                }
                break;
            case State::Ignoring:
                if (c == '[') state = State::Durations;
                break;
        }
    }
    return note;
}

bool parseBeatmapTracks(const std::string& jsonText, float unitSeconds, std::vector<BlockAttribute*>& main,
                        std::vector<BlockAttribute*>& second, float* mainUnits, float* secondUnits) {
    if (!(unitSeconds > 0.0f) || !std::isfinite(unitSeconds)) {
        engine::log("data/BeatmapParser: unit length %g s is not usable (tempo 0?); no blocks", unitSeconds);
        return false;
    }
    rapidjson::Document doc;
    doc.Parse(jsonText.data(), jsonText.size());
    if (doc.HasParseError()) {
        engine::log("data/BeatmapParser: JSON error at offset %zu: %s", doc.GetErrorOffset(),
                    rapidjson::GetParseError_En(doc.GetParseError()));
        return false;
    }
    if (!doc.IsObject()) {
        engine::log("data/BeatmapParser: the root is not an object");
        return false;
    }
    float mainCursor = 0.0f;
    float secondCursor = 0.0f;
    auto chapters = doc.FindMember("chapters");
    if (chapters != doc.MemberEnd() && chapters->value.IsArray()) {
        int chapterIndex = 0;
        for (const rapidjson::Value& chapter : chapters->value.GetArray()) {
            ++chapterIndex;
            if (!chapter.IsObject()) {
                engine::log("data/BeatmapParser: chapter %d is not an object; skipped", chapterIndex);
                continue;
            }
            auto periods = chapter.FindMember("periods");
            if (periods == chapter.MemberEnd() || !periods->value.IsArray()) continue;
            int periodIndex = 0;
            for (const rapidjson::Value& period : periods->value.GetArray()) {
                ++periodIndex;
                if (!period.IsObject()) {
                    engine::log("data/BeatmapParser: chapter %d period %d is not an object; skipped", chapterIndex,
                                periodIndex);
                    continue;
                }
                readTrack(trackOf(period, "second", chapterIndex, periodIndex), unitSeconds, secondCursor, second);
                readTrack(trackOf(period, "main", chapterIndex, periodIndex), unitSeconds, mainCursor, main);
            }
        }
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
        return std::llround(static_cast<double>(seconds) / static_cast<double>(unitSeconds) * 16.0);
    };
    size_t s = 0;
    for (BlockAttribute* m : main) {
        const long long t = ticksAt(m->getBlockTime());
        const long long e = t + std::llround(static_cast<double>(m->getBlockLength()) * 16.0);
        while (s < second.size()) {
            BlockAttribute* x = second[s];
            const long long tx = ticksAt(x->getBlockTime());
            if (t <= tx && tx <= e) {
                m->setSecondAttribute(x);
                x->release();  // the main block holds it now
                ++s;
            } else if (tx < t) {
                merged.push_back(x);
                ++s;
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
