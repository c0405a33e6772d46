// beatmap: the song tool. Sub-commands:
//   encode SOURCE.json ASSET          source JSON -> one line of Base64 (the "cvsong/<id>" asset)
//   decode ASSET [OUT.json]           asset -> pretty JSON
//   inspect FILE (--bpm N | --catalogue CSV [--id ID])
//                                     the block list exactly as the game's loader builds it, as JSON
//   validate FILE --catalogue CSV [--id ID] [--length MIN:MAX] [--all-arcs] [--quiet]
//                                     playability report (--quiet: only when it fails); exit status 1
//                                     on an unplayable spot
//   synth FILE --catalogue CSV [--id ID] --out OUT.mp3 [--wav OUT.wav] [--cache DIR --renderer-key FILE]
//                                     renders the song at the catalogue tempo (or copies it from the cache
//                                     when nothing that shapes it changed)
//   sfx NAME OUT.mp3 | sfx --all DIR  renders the interface sound effects
//   catalogue SOURCE.csv SONGS_DIR OUT.csv
//                                     the catalogue with SongTiles filled from each song's beatmap, counted
//                                     by the game's loader (OUT may be SOURCE)
// FILE is a source or an asset; ID defaults to the digits of FILE's name.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BeatmapSource.h"
#include "BeatmapValidator.h"
#include "BlockListJson.h"
#include "CatalogueTiles.h"
#include "Mp3Encoder.h"
#include "SongCache.h"
#include "SongCatalogue.h"
#include "SongRenderer.h"
#include "SoundEffects.h"
#include "SoundFontRenderer.h"
#include "data/BeatmapParser.h"

namespace {

constexpr int kSongKbps = 160;
constexpr int kEffectKbps = 128;

struct Arguments {
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;  // "--name" -> value ("" for flags)
    bool has(const std::string& name) const { return options.count(name) > 0; }
    std::string get(const std::string& name) const {
        auto it = options.find(name);
        return it == options.end() ? std::string() : it->second;
    }
};

Arguments parseArguments(int argc, char** argv) {
    static const char* kFlags[] = {"--all-arcs", "--all", "--quiet"};
    Arguments args;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("--", 0) == 0) {
            bool flag = false;
            for (const char* f : kFlags) flag = flag || a == f;
            args.options[a] = (!flag && i + 1 < argc) ? argv[++i] : "";
        } else {
            args.positional.push_back(a);
        }
    }
    return args;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "beatmap: %s\n", message.c_str());
    return 1;
}

int idOf(const Arguments& args, const std::string& file) {
    if (args.has("--id")) return std::atoi(args.get("--id").c_str());
    return std::atoi(std::filesystem::path(file).stem().string().c_str());
}

bool loadJson(const std::string& file, std::string* json) {
    std::string text;
    if (!readTextFile(file, &text)) return false;
    *json = beatmapJsonOf(text);
    return true;
}

// The catalogue row of the song named by the arguments; prints why when there is none.
const CatalogueSong* songOf(const Arguments& args, const std::string& file, SongCatalogue& catalogue) {
    if (!catalogue.load(args.get("--catalogue"))) {
        fail("cannot read the catalogue " + args.get("--catalogue"));
        return nullptr;
    }
    const CatalogueSong* song = catalogue.find(idOf(args, file));
    if (!song) fail("song " + std::to_string(idOf(args, file)) + " is not in the catalogue");
    return song;
}

int encode(const Arguments& args) {
    if (args.positional.size() != 2) return fail("usage: encode SOURCE.json ASSET");
    std::string json, error;
    if (!readTextFile(args.positional[0], &json)) return fail("cannot read " + args.positional[0]);
    const std::string asset = encodeBeatmapSource(json, &error);
    if (asset.empty()) return fail(args.positional[0] + ": " + error);
    return writeTextFile(args.positional[1], asset) ? 0 : fail("cannot write " + args.positional[1]);
}

int decode(const Arguments& args) {
    if (args.positional.empty()) return fail("usage: decode ASSET [OUT.json]");
    std::string text, error;
    if (!readTextFile(args.positional[0], &text)) return fail("cannot read " + args.positional[0]);
    const std::string json = decodeBeatmapAsset(text, &error);
    if (json.empty()) return fail(args.positional[0] + ": " + error);
    if (args.positional.size() > 1) return writeTextFile(args.positional[1], json) ? 0 : fail("cannot write");
    std::fputs(json.c_str(), stdout);
    return 0;
}

int inspect(const Arguments& args) {
    if (args.positional.size() != 1) return fail("usage: inspect FILE (--bpm N | --catalogue CSV [--id ID])");
    const std::string& file = args.positional[0];
    std::string text;
    if (!readTextFile(file, &text)) return fail("cannot read " + file);
    int bpm = 0;
    if (args.has("--bpm")) {
        bpm = std::atoi(args.get("--bpm").c_str());
    } else {
        SongCatalogue catalogue;
        const CatalogueSong* song = songOf(args, file, catalogue);
        if (!song) return 1;
        bpm = song->bpm;
    }
    if (bpm <= 0) return fail("the tempo must be positive");
    // A source goes through the same Base64 wrapping as the asset, so the game's loader sees the same bytes.
    std::string asset = text;
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && text[first] == '{') {
        std::string error;
        asset = encodeBeatmapSource(text, &error);
        if (asset.empty()) return fail(file + ": " + error);
    }
    bool ok = false;
    std::vector<BlockAttribute*> blocks = parseBeatmapText(asset, 30.0f / static_cast<float>(bpm), &ok);
    if (!ok) return fail(file + ": the loader rejects this beatmap");
    std::fputs(blockListToJson(blocks).c_str(), stdout);
    releaseBlockList(blocks);
    return 0;
}

int validate(const Arguments& args) {
    if (args.positional.size() != 1) return fail("usage: validate FILE --catalogue CSV [--id ID]");
    const std::string& file = args.positional[0];
    SongCatalogue catalogue;
    const CatalogueSong* song = songOf(args, file, catalogue);
    if (!song) return 1;
    std::string json;
    if (!loadJson(file, &json)) return fail("cannot read " + file);
    ValidationOptions options;
    options.bpm = song->bpm;
    options.longMode = song->type == 5;
    options.requireAllArcs = args.has("--all-arcs");
    if (args.has("--length")) {
        const std::string range = args.get("--length");
        options.minSeconds = std::atof(range.c_str());
        const size_t colon = range.find(':');
        if (colon != std::string::npos) options.maxSeconds = std::atof(range.c_str() + colon + 1);
    }
    const ValidationReport report = BeatmapValidator::validate(json, options);
    if (report.ok() && args.has("--quiet")) return 0;
    std::printf("%s: song %d \"%s\", type %d, %d bpm\n%s", file.c_str(), song->id, song->name.c_str(), song->type,
                song->bpm, report.text().c_str());
    return report.ok() ? 0 : 1;
}

int synth(const Arguments& args) {
    if (args.positional.size() != 1 || !args.has("--out"))
        return fail("usage: synth FILE --catalogue CSV --out OUT.mp3");
    const std::string& file = args.positional[0];
    SongCatalogue catalogue;
    const CatalogueSong* song = songOf(args, file, catalogue);
    if (!song) return 1;
    std::string json, error;
    if (!loadJson(file, &json)) return fail("cannot read " + file);
    std::string key;
    std::unique_ptr<SongCache> cache;
    if (args.has("--cache") && !args.has("--wav")) {
        std::string rendererKey;
        if (!readTextFile(args.get("--renderer-key"), &rendererKey)) return fail("cannot read the renderer key");
        cache = std::make_unique<SongCache>(args.get("--cache"), rendererKey);
        key = cache->keyOf(json, song->bpm, song->type, SoundFontRenderer::defaultSoundFont());
        if (cache->fetch(key, args.get("--out"))) return 0;
    }
    StereoBuffer buffer;
    if (!SongRenderer::render(json, song->bpm, song->type, &buffer, &error)) return fail(file + ": " + error);
    if (args.has("--wav") && !Mp3Encoder::writeWav(buffer, args.get("--wav"))) return fail("cannot write the WAV");
    if (!Mp3Encoder::encode(buffer, args.get("--out"), kSongKbps, &error)) return fail(error);
    if (cache) cache->store(key, args.get("--out"));
    return 0;
}

int sfx(const Arguments& args) {
    std::vector<std::pair<std::string, std::string>> jobs;  // name, output
    if (args.has("--all") && args.positional.size() == 1) {
        for (const std::string& name : SoundEffects::names()) jobs.emplace_back(name, args.positional[0] + "/" + name);
    } else if (args.positional.size() == 2) {
        jobs.emplace_back(args.positional[0], args.positional[1]);
    } else {
        return fail("usage: sfx NAME OUT.mp3 | sfx --all DIR");
    }
    for (const auto& [name, path] : jobs) {
        StereoBuffer buffer;
        if (!SoundEffects::render(name, &buffer)) return fail("no effect named " + name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::string error;
        if (!Mp3Encoder::encode(buffer, path, kEffectKbps, &error)) return fail(name + ": " + error);
    }
    return 0;
}

int catalogue(const Arguments& args) {
    if (args.positional.size() != 3) return fail("usage: catalogue SOURCE.csv SONGS_DIR OUT.csv");
    std::string csv, filled, error;
    if (!readTextFile(args.positional[0], &csv)) return fail("cannot read " + args.positional[0]);
    if (!fillSongTiles(csv, args.positional[1], &filled, &error)) return fail(args.positional[0] + ": " + error);
    // An unchanged catalogue is left untouched, so the songs that depend on it are not rendered again.
    std::string before;
    if (readTextFile(args.positional[2], &before) && before == filled) return 0;
    return writeTextFile(args.positional[2], filled) ? 0 : fail("cannot write " + args.positional[2]);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    const Arguments args = parseArguments(argc, argv);
    if (command == "encode") return encode(args);
    if (command == "decode") return decode(args);
    if (command == "inspect") return inspect(args);
    if (command == "validate") return validate(args);
    if (command == "synth") return synth(args);
    if (command == "sfx") return sfx(args);
    if (command == "catalogue") return catalogue(args);
    return fail(
        "usage: beatmap encode|decode|inspect|validate|synth|sfx|catalogue ... (see the top of "
        "tools/beatmap/main.cpp)");
}
