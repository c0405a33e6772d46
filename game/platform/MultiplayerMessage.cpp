/*
 * Builds battle messages from their parts or from JSON text, and writes them as JSON. The text
 * overloads validate first and then end in create(int, value), so received and locally made
 * messages are built the same way. What toJson() writes, create(text) reads back to the same type
 * and value.
 */
#include "platform/MultiplayerMessage.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/base/Log.h"

MultiplayerMessage* MultiplayerMessage::create(int type, const std::string& value) {
    auto* message = engine::autoreleased(new MultiplayerMessage());
    message->m_type = type;
    message->m_value = value;
    return message;
}

MultiplayerMessage* MultiplayerMessage::create(const char* text) {
    // The explicit std::string selects the parsing overload, and the null test comes first because
    // a std::string must not be built from a null pointer.
    return text ? create(std::string(text)) : nullptr;
}

MultiplayerMessage* MultiplayerMessage::create(const std::string& text) {
    if (text.empty()) return nullptr;
    rapidjson::Document doc;
    // Iterative: a message nested a million levels deep costs memory, not the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) return nullptr;
    auto type = doc.FindMember("type");
    auto value = doc.FindMember("value");
    // The end tests guard each dereference. A type of 1.0 is refused because it parses as a
    // double, while additional members are ignored.
    if (type == doc.MemberEnd() || !type->value.IsInt() || value == doc.MemberEnd() || !value->value.IsString()) {
        engine::log("platform/MultiplayerMessage: a battle message without an integer type and a text value");
        return nullptr;
    }
    // Passing the length keeps a value with an escaped zero character whole; a plain C string
    // would end there.
    return create(type->value.GetInt(), std::string(value->value.GetString(), value->value.GetStringLength()));
}

std::string MultiplayerMessage::toJson() const {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("type");
    writer.Int(m_type);
    writer.Key("value");
    // The length is given for the same reason as in create(); the writer escapes quotes and
    // control characters itself.
    writer.String(m_value.data(), static_cast<rapidjson::SizeType>(m_value.size()));
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}
