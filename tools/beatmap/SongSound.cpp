/*
 * Works out a song's arrangement in two layers: the defaults of its type, then whatever keys the
 * source's "sound" object holds. A missing key keeps its default, while a bad one stops the
 * reading with a message. The output is filled with defaults before anything can fail, so a false
 * result may leave it partly overridden.
 */
#include "SongSound.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <map>

namespace {

// Looks a text value up in a table of allowed names. An absent key is a success that leaves `out`
// alone; a value that is not a string gets the same error as an unknown name.
template <typename T>
bool pick(const rapidjson::Value& sound, const char* key, const std::map<std::string, T>& names, T* out,
          std::string* error) {
    auto it = sound.FindMember(key);
    if (it == sound.MemberEnd()) return true;
    if (it->value.IsString()) {
        auto found = names.find(it->value.GetString());
        if (found != names.end()) {
            *out = found->second;
            return true;
        }
    }
    *error = std::string("sound: unknown ") + key;
    return false;
}

// Both limits are allowed, and whole numbers count as numbers. The comparison is made in double:
// 0.6f widens to slightly more than 0.6, so a source that says 0.6 still passes. `out` changes
// only on success.
bool number(const rapidjson::Value& sound, const char* key, float low, float high, float* out, std::string* error) {
    auto it = sound.FindMember(key);
    if (it == sound.MemberEnd()) return true;
    if (!it->value.IsNumber() || it->value.GetDouble() < low || it->value.GetDouble() > high) {
        *error = std::string("sound: ") + key + " must be a number from " + std::to_string(low) + " to " +
                 std::to_string(high);
        return false;
    }
    *out = static_cast<float>(it->value.GetDouble());
    return true;
}

}  // namespace

// Each case changes only what differs from the member defaults, so type 5 keeps the pulse drums
// and an unlisted type gets the saw lead with plucked accompaniment.
SongSound SongSound::ofType(int songType) {
    SongSound s;
    switch (songType) {
        case 3:
            s.lead = s.accompaniment = Voice::Piano;
            s.drums = Drums::Pulse;
            break;
        case 5:
            s.lead = Voice::Hollow;
            s.accompaniment = Voice::Pad;
            s.accompanimentGain = 0.28f;
            s.reverb = 0.3f;
            break;
        case 2:
            s.lead = Voice::Hollow;
            break;
        default:
            break;
    }
    return s;
}

bool SongSound::fromSource(const std::string& json, int songType, SongSound* out, std::string* error) {
    *out = ofType(songType);
    rapidjson::Document doc;
    doc.Parse(json.data(), json.size());
    // Success here means that the type's defaults stand.
    if (doc.HasParseError() || !doc.IsObject()) return true;  // the loader reports a broken source itself
    auto it = doc.FindMember("sound");
    if (it == doc.MemberEnd()) return true;
    if (!it->value.IsObject()) {
        *error = "sound must be an object";
        return false;
    }
    const rapidjson::Value& s = it->value;
    static const std::map<std::string, Voice> kVoices = {{"saw", Voice::Saw},     {"hollow", Voice::Hollow},
                                                         {"piano", Voice::Piano}, {"bell", Voice::Bell},
                                                         {"pluck", Voice::Pluck}, {"pad", Voice::Pad}};
    static const std::map<std::string, Drums> kDrums = {
        {"none", Drums::None},   {"pulse", Drums::Pulse},     {"backbeat", Drums::Backbeat}, {"four", Drums::Four},
        {"waltz", Drums::Waltz}, {"shuffle", Drums::Shuffle}, {"march", Drums::March}};
    // A float because `number` writes floats. It starts at 0, the octave of every arrangement from
    // `ofType`, since the assignment after the checks overwrites the field even when the key is
    // absent.
    float octave = 0;
    // The chain stops at the first failure, so `error` names that key; fields read before it are
    // already changed and later ones keep their defaults.
    const bool ok =
        pick(s, "lead", kVoices, &out->lead, error) && pick(s, "accompaniment", kVoices, &out->accompaniment, error) &&
        pick(s, "drums", kDrums, &out->drums, error) && number(s, "leadGain", 0, 1, &out->leadGain, error) &&
        number(s, "accompanimentGain", 0, 1, &out->accompanimentGain, error) &&
        number(s, "drumGain", 0, 2, &out->drumGain, error) && number(s, "reverb", 0, 0.6f, &out->reverb, error) &&
        number(s, "leadPan", -1, 1, &out->leadPan, error) &&
        number(s, "accompanimentPan", -1, 1, &out->accompanimentPan, error) &&
        number(s, "accompanimentOctave", -1, 1, &octave, error);
    // The cast drops the fraction, so 0.5 becomes 0 and only -1 and 1 move the track.
    out->accompanimentOctave = static_cast<int>(octave);
    // Tested on the merged result and only after the other checks passed, so an earlier message is
    // not replaced. A pad remains allowed as accompaniment.
    if (ok && out->lead == Voice::Pad) {
        *error = "sound: a pad cannot carry the melody (its slow attack hides the beat)";
        return false;
    }
    return ok;
}
