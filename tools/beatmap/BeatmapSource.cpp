/*
 * Both directions go through a full RapidJSON parse and rewrite, so the layout of the input text
 * is lost and only its content survives. Encoding hands the minified text to tulmSaveData;
 * decoding starts with tulmParseData and ends in a pretty print. No state is kept between calls:
 * failures come back as false, an empty string or a default value.
 */
#include "BeatmapSource.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/writer.h>

#include <fstream>
#include <sstream>

#include "data/TextCoding.h"

// Leaves `text` as it was when the file cannot be opened; an empty file counts as read. Binary
// mode keeps line endings as they are on disk.
bool readTextFile(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    *text = buffer.str();
    return true;
}

bool writeTextFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

std::string encodeBeatmapSource(const std::string& json, std::string* error) {
    rapidjson::Document doc;
    doc.Parse(json.data(), json.size());
    // Well-formed JSON can still fail here: `[1]` parses but has an array as its root.
    if (doc.HasParseError() || !doc.IsObject()) {
        if (error) {
            *error = doc.HasParseError() ? std::string("JSON error at offset ") + std::to_string(doc.GetErrorOffset()) +
                                               ": " + rapidjson::GetParseError_En(doc.GetParseError())
                                         : "the root is not an object";
        }
        return std::string();
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    return tulmSaveData(reinterpret_cast<const unsigned char*>(buffer.GetString()),
                        static_cast<unsigned int>(buffer.GetSize()));
}

std::string decodeBeatmapAsset(const std::string& base64, std::string* error) {
    const std::string json = tulmParseData(base64);
    rapidjson::Document doc;
    doc.Parse(json.data(), json.size());
    if (doc.HasParseError()) {
        if (error)
            *error = std::string("decoded text is not JSON: ") + rapidjson::GetParseError_En(doc.GetParseError());
        return std::string();
    }
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 2);
    doc.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

std::string beatmapJsonOf(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && text[first] == '{') return text;
    // Text that is all white space gives an empty substring here; substr would throw if it were
    // passed npos.
    return tulmParseData(text.substr(first == std::string::npos ? text.size() : first));
}

int beatsPerBarOf(const std::string& json) {
    rapidjson::Document doc;
    doc.Parse(json.data(), json.size());
    if (doc.HasParseError() || !doc.IsObject()) return 4;
    auto it = doc.FindMember("meter");
    // A meter of 3 is returned as it is; 0, 13 and 3.0 (a double to RapidJSON) all give 4.
    if (it == doc.MemberEnd() || !it->value.IsInt() || it->value.GetInt() < 1 || it->value.GetInt() > 12) return 4;
    return it->value.GetInt();
}
