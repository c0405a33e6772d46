/*
 * Imports songs from the command line and reports each as one line of JSON. Files go through
 * MyMusicLibrary one at a time, and a refused one does not stop those after it; it only turns the
 * exit code to 1.
 */
#include "host/desktop/ImportMode.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/base/Utf8.h"
#include "game/data/MyMusicLibrary.h"

namespace host {

namespace {

// A file name may be any bytes; a JSON line is UTF-8: a byte that is no character shows as U+FFFD.
std::string validUtf8(const std::string& text) {
    std::string out;
    for (char32_t c : engine::utf8ToUtf32(text)) engine::appendUtf8(out, c);
    return out;
}

}  // namespace

int ImportMode::run(const std::vector<std::string>& files, std::FILE* out) {
    int code = 0;
    for (const std::string& file : files) {
        const MyMusicLibrary::Result result = MyMusicLibrary::getInstance()->importNow(file);
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
        w.StartObject();
        w.Key("file");
        w.String(validUtf8(file));
        if (result.ok) {
            w.Key("song");
            w.Int(result.songId);
            w.Key("title");
            w.String(result.title);
            w.Key("artist");
            w.String(result.artist);
            w.Key("bpm");
            // Rounds to one decimal by adding a half and cutting off the rest: 128.46 becomes
            // 1284.6, then 1285.1, then 1285, and is written as 128.5. This rounds correctly for
            // values that are not negative.
            w.Double(static_cast<double>(static_cast<long long>(result.bpm * 10.0 + 0.5)) / 10.0);
            w.Key("pillars");
            w.Int(result.pillars);
            w.Key("seconds");
            w.Double(static_cast<double>(static_cast<long long>(result.seconds * 10.0 + 0.5)) / 10.0);
            if (result.alreadyThere) {
                w.Key("alreadyThere");
                w.Bool(true);
            }
        } else {
            w.Key("error");
            w.String(result.error);
            code = 1;
        }
        w.EndObject();
        std::fprintf(out, "%s\n", buffer.GetString());
        // Flushed per file so that a program reading through a pipe gets each result as soon as
        // that import ends.
        std::fflush(out);
    }
    return code;
}

}  // namespace host
