// A parsed XML property list: dictionaries, arrays, strings, numbers and booleans.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

class PlistValue {
public:
    enum class Type { None, Dict, Array, String, Real, Integer, Bool };
    using Dict = std::map<std::string, PlistValue>;
    using Array = std::vector<PlistValue>;

    Type type() const { return m_type; }
    bool isNone() const { return m_type == Type::None; }
    bool isDict() const { return m_type == Type::Dict; }
    bool isArray() const { return m_type == Type::Array; }

    /// Member of a dictionary; a None value when absent or when this is not a dictionary.
    const PlistValue& operator[](const std::string& key) const;
    const Dict& asDict() const;
    const Array& asArray() const;
    /// Strings convert to numbers and back; a None value answers the fallback.
    std::string asString(const std::string& fallback = "") const;
    double asDouble(double fallback = 0) const;
    float asFloat(float fallback = 0) const { return static_cast<float>(asDouble(fallback)); }
    int asInt(int fallback = 0) const;
    bool asBool(bool fallback = false) const;

    static PlistValue makeDict(Dict d);
    static PlistValue makeArray(Array a);
    static PlistValue makeString(std::string s, Type type = Type::String);

private:
    Type m_type = Type::None;
    std::string m_text;
    std::shared_ptr<Dict> m_dict;
    std::shared_ptr<Array> m_array;
};

/// Parses property-list XML; a None value (and one log line naming `nameForLog`) when it is malformed.
PlistValue parsePropertyList(const std::string& xml, const std::string& nameForLog);
/// Reads and parses a property-list file through the file layer.
PlistValue loadPropertyList(const std::string& path);

/// "{x,y}" -> point, "{w,h}" -> size, "{{x,y},{w,h}}" -> rectangle; zeros when malformed.
Vec2 plistPoint(const std::string& text);
Size plistSize(const std::string& text);
Rect plistRect(const std::string& text);

}  // namespace engine
