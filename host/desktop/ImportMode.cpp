#include "host/desktop/ImportMode.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "game/data/MyMusicLibrary.h"

namespace host {

int ImportMode::run(const std::vector<std::string>& files, std::FILE* out) {
    int code = 0;
    for (const std::string& file : files) {
        const MyMusicLibrary::Result result = MyMusicLibrary::getInstance()->importNow(file);
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
        w.StartObject();
        w.Key("file");
        w.String(file);
        if (result.ok) {
            w.Key("song");
            w.Int(result.songId);
            w.Key("title");
            w.String(result.title);
            w.Key("artist");
            w.String(result.artist);
            w.Key("bpm");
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
        std::fflush(out);
    }
    return code;
}

}  // namespace host
