/*
 * Turns a beatmap's JSON source into the settings its song is played with. fromSource starts from
 * the plain arrangement ofType gives, then lays the keys of the "sound" object over it one at a
 * time through two small readers, one for names and one for numbers. An absent key keeps the
 * type's value, while a bad one stops the reading with an error. Instrument names and program
 * numbers come from the single table in instruments(), and the ranges in speaksSlowly refer to the
 * same numbers.
 */
#include "SongSound.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <map>

namespace {

// Looks a string value up in a table of allowed names. A missing key counts as success and leaves
// `out` at its default; a value that is not a string fails just as an unknown name does. `error`
// is written without a null check, so callers must pass a real string.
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

// The ordered list as a map for lookups by name, built once on first use. Since emplace keeps the
// first entry, a name listed twice would keep its earlier program.
const std::map<std::string, int>& instrumentMap() {
    static const std::map<std::string, int> names = [] {
        std::map<std::string, int> m;
        for (const auto& [name, program] : SongSound::instruments()) m.emplace(name, program);
        return m;
    }();
    return names;
}

}  // namespace

// The one table of names a source may use. Lookups go by name, so the order of entries does not
// matter, but a new program must also be weighed against the ranges in speaksSlowly.
const std::vector<std::pair<std::string, int>>& SongSound::instruments() {
    // General MIDI program numbers, counted from 0.
    static const std::vector<std::pair<std::string, int>> list = {
        {"piano", 0},         {"brightpiano", 1},  {"honkytonk", 3},     {"epiano", 4},      {"harpsichord", 6},
        {"clavinet", 7},      {"celesta", 8},      {"glockenspiel", 9},  {"musicbox", 10},   {"vibraphone", 11},
        {"marimba", 12},      {"xylophone", 13},   {"tubularbells", 14}, {"dulcimer", 15},   {"organ", 16},
        {"churchorgan", 19},  {"reedorgan", 20},   {"accordion", 21},    {"harmonica", 22},  {"bandoneon", 23},
        {"nylonguitar", 24},  {"steelguitar", 25}, {"jazzguitar", 26},   {"bass", 32},       {"fingerbass", 33},
        {"violin", 40},       {"viola", 41},       {"cello", 42},        {"contrabass", 43}, {"tremolo", 44},
        {"pizzicato", 45},    {"harp", 46},        {"timpani", 47},      {"strings", 48},    {"slowstrings", 49},
        {"choir", 52},        {"voice", 53},       {"trumpet", 56},      {"trombone", 57},   {"tuba", 58},
        {"mutedtrumpet", 59}, {"horn", 60},        {"brass", 61},        {"sopranosax", 64}, {"altosax", 65},
        {"tenorsax", 66},     {"oboe", 68},        {"englishhorn", 69},  {"bassoon", 70},    {"clarinet", 71},
        {"piccolo", 72},      {"flute", 73},       {"recorder", 74},     {"panflute", 75},   {"whistle", 78},
        {"shakuhachi", 77},   {"ocarina", 79},     {"sitar", 104},       {"banjo", 105},     {"shamisen", 106},
        {"koto", 107},        {"kalimba", 108},    {"bagpipe", 109},     {"fiddle", 110},    {"shanai", 111},
        {"steeldrums", 114},
    };
    return list;
}

// The gaps between the ranges are deliberate cases: 45 to 47 (pizzicato, harp, timpani) are
// plucked or struck and answer false, as does the kalimba at 108, while its neighbours bagpipe,
// fiddle and shanai, 109 to 111, answer true.
bool SongSound::speaksSlowly(int program) {
    return (program >= 16 && program <= 23) || (program >= 40 && program <= 44) || (program >= 48 && program <= 79) ||
           program == 109 || program == 110 || program == 111;
}

// Sets just what differs from the member initialisers in the header; gains, pans and kit keep
// those values for every type.
SongSound SongSound::ofType(int songType) {
    SongSound s;
    switch (songType) {
        case 3:  // the piano tab
            s.lead = s.accompaniment = 0;
            s.drums = Drums::None;
            break;
        // Flute 73 lies in the slow range, so this type brings its own harp double (46); without
        // it fromSource would reject a "sound" object that leaves lead and attack unset.
        case 5:  // long notes: a flute over strings
            s.lead = 73;
            s.attack = 46;
            s.accompaniment = 48;
            s.reverb = 0.3f;
            break;
        case 2:
            s.lead = 24;
            s.accompaniment = 0;
            break;
        default:
            s.lead = 0;
            s.accompaniment = 46;
            break;
    }
    return s;
}

// `out` is overwritten with the type's defaults before anything can fail, so it is usable whenever
// this returns true. After a false return it may hold a mix of defaults and the keys read before
// the bad one.
bool SongSound::fromSource(const std::string& json, int songType, SongSound* out, std::string* error) {
    *out = ofType(songType);
    rapidjson::Document doc;
    doc.Parse(json.data(), json.size());
    if (doc.HasParseError() || !doc.IsObject()) return true;  // the loader reports a broken source itself
    auto it = doc.FindMember("sound");
    if (it == doc.MemberEnd()) return true;
    if (!it->value.IsObject()) {
        *error = "sound must be an object";
        return false;
    }
    const rapidjson::Value& s = it->value;
    static const std::map<std::string, Drums> kDrums = {{"none", Drums::None},         {"pulse", Drums::Pulse},
                                                        {"backbeat", Drums::Backbeat}, {"four", Drums::Four},
                                                        {"waltz", Drums::Waltz},       {"shuffle", Drums::Shuffle},
                                                        {"march", Drums::March},       {"folk", Drums::Folk},
                                                        {"habanera", Drums::Habanera}, {"jig", Drums::Jig}};
    static const std::map<std::string, int> kKits = {{"standard", 0}, {"room", 8},   {"power", 16},
                                                     {"jazz", 32},    {"brush", 40}, {"orchestra", 48}};
    // A copy of the instrument table with "none" added as -1. It serves bass and attack, the parts
    // that may be left out; lead, accompaniment and hold use the plain table and so refuse "none".
    std::map<std::string, int> optional = instrumentMap();
    optional.emplace("none", -1);
    float octave = 0;
    // The chain stops at the first failure, so `error` names the first bad key in this order, not
    // in the order of the source.
    const bool ok =
        pick(s, "lead", instrumentMap(), &out->lead, error) &&
        pick(s, "accompaniment", instrumentMap(), &out->accompaniment, error) &&
        pick(s, "bass", optional, &out->bass, error) && pick(s, "hold", instrumentMap(), &out->hold, error) &&
        pick(s, "attack", optional, &out->attack, error) && pick(s, "drums", kDrums, &out->drums, error) &&
        pick(s, "kit", kKits, &out->kit, error) && number(s, "leadGain", 0, 1, &out->leadGain, error) &&
        number(s, "accompanimentGain", 0, 1, &out->accompanimentGain, error) &&
        number(s, "bassGain", 0, 1, &out->bassGain, error) && number(s, "drumGain", 0, 2, &out->drumGain, error) &&
        number(s, "reverb", 0, 0.6f, &out->reverb, error) && number(s, "leadPan", -1, 1, &out->leadPan, error) &&
        number(s, "accompanimentPan", -1, 1, &out->accompanimentPan, error) &&
        number(s, "accompanimentOctave", -1, 1, &octave, error);
    // The octave is read as a float and the cast drops any fraction toward zero: -1 stays -1 and
    // 0.5 becomes 0.
    out->accompanimentOctave = static_cast<int>(octave);
    // Checked on the merged result, not on the source's keys alone. For type 5, a lead of "violin"
    // passes because the type's attack 46 still stands, but adding "attack": "none" makes it -1
    // and fails.
    if (ok && speaksSlowly(out->lead) && out->attack < 0) {
        *error = "sound: a slowly speaking lead needs an attack double (its onset would come late to the landing)";
        return false;
    }
    return ok;
}
