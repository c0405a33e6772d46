// One message of the two-player battle service: a type and a text value, sent as the compact JSON
// object {"type":N,"value":"..."} (exactly these two members, in this order).
#pragma once

#include <string>

#include "engine/base/Ref.h"

/// Type 0 starts the game (the value is the start number), 2 says the sender left; 1 carries game data.
enum MULTIPLAYER_TYPE { MULTIPLAYER_TYPE_START = 0, MULTIPLAYER_TYPE_DATA = 1, MULTIPLAYER_TYPE_LEAVE = 2 };

class MultiplayerMessage : public engine::Ref {
public:
    /// A message (autoreleased).
    static MultiplayerMessage* create(int type, const std::string& value);
    /// The message in `text`, autoreleased; nullptr for an empty text, text that is not JSON, a root that
    /// is not an object, or members that are missing or of another type ("type" an integer, "value" a string).
    static MultiplayerMessage* create(const std::string& text);
    static MultiplayerMessage* create(const char* text);

    int getType() const { return m_type; }
    void setType(int type) { m_type = type; }
    const std::string& getValue() const { return m_value; }
    void setValue(const std::string& value) { m_value = value; }

    /// The wire form.
    std::string toJson() const;

private:
    MultiplayerMessage() = default;
    int m_type = 0;
    std::string m_value;
};
