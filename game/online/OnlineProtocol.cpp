/*
 * Turns server replies into typed lists and builds the URLs and signed text that requests need.
 * Both public parsers hand their element reader to parseEnvelope(), which checks the envelope once
 * for all services and lets the reader accept or reject each element of "Data". Nothing is kept
 * between calls; the server base is read from the configuration each time a URL is built.
 */
#include "online/OnlineProtocol.h"

#include <rapidjson/document.h>

#include <cstdio>

#include "engine/services/AppConfig.h"
#include "platform/ConfigKeys.h"

namespace {

// Reads the envelope and, for a success with an array "Data", the elements `read` accepts.
template <typename Element>
OnlineReply parseEnvelope(const std::string& body, std::list<Element>& out,
                          bool (*read)(const rapidjson::Value& element, Element& item)) {
    OnlineReply reply;
    // Cleared before any early return, so old entries never survive a rejected reply.
    out.clear();
    rapidjson::Document doc;
    // Iterative: a reply nested a million levels deep costs memory, not the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(body.data(), body.size());
    if (doc.HasParseError() || !doc.IsObject()) return reply;
    auto code = doc.FindMember("Code");
    auto data = doc.FindMember("Data");
    // "Message" must be present although its content is not read.
    if (code == doc.MemberEnd() || data == doc.MemberEnd() || !doc.HasMember("Message")) return reply;
    reply.taken = true;
    // The type counts too: "200" as text or 200.0 gives a taken reply that is no success.
    reply.success = code->value.IsInt() && code->value.GetInt() == 200;
    // A success whose "Data" is not an array, such as null, stays a success with an empty list.
    if (!reply.success || !data->value.IsArray()) return reply;
    for (const rapidjson::Value& element : data->value.GetArray()) {
        Element item;
        if (element.IsObject() && read(element, item)) out.push_back(item);
    }
    return reply;
}

bool readParam(const rapidjson::Value& element, OnlineParamModel& item) {
    auto key = element.FindMember("ParamKey");
    auto value = element.FindMember("ParamValue");
    if (key == element.MemberEnd() || value == element.MemberEnd()) return false;
    if (!key->value.IsString() || !value->value.IsString()) return false;
    // Copied by length, so a zero character inside the text does not cut it short.
    item.key.assign(key->value.GetString(), key->value.GetStringLength());
    item.value.assign(value->value.GetString(), value->value.GetStringLength());
    return true;
}

bool readRecord(const rapidjson::Value& element, WorldBestRecordModel& item) {
    auto type = element.FindMember("Type");
    auto best = element.FindMember("BestRecord");
    if (type == element.MemberEnd() || best == element.MemberEnd()) return false;
    // IsInt also rejects numbers beyond 32 bits: a "BestRecord" of 3000000000 makes the element be
    // skipped, not wrapped.
    if (!type->value.IsInt() || !best->value.IsInt()) return false;
    item.type = type->value.GetInt();
    item.bestRecord = best->value.GetInt();
    return true;
}

}  // namespace

OnlineReply parseOnlineParamsReply(const std::string& body, std::list<OnlineParamModel>& params) {
    return parseEnvelope<OnlineParamModel>(body, params, readParam);
}

OnlineReply parseWorldRecordsReply(const std::string& body, std::list<WorldBestRecordModel>& records) {
    return parseEnvelope<WorldBestRecordModel>(body, records, readRecord);
}

std::string makerServerUrl(const std::string& path) {
    std::string base = engine::AppConfig::getString(ConfigKeys::SERVER_BASE);
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + path;
}

std::string urlQueryEscape(const std::string& text) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that bytes from 128 up give valid table indexes: 0xE9 becomes 14 and 9, hence
    // "%E9". UTF-8 text is escaped byte by byte.
    for (unsigned char c : text) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string worldRecordSignText(const std::string& sn, int type, long record, const std::string& key) {
    // Order and spelling are part of the signature. For "app", 2, 150 and "k" the text is
    // "sn=app&type=2&record=150&key=k".
    return "sn=" + sn + "&type=" + std::to_string(type) + "&record=" + std::to_string(record) + "&key=" + key;
}
