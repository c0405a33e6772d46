/*
 * Turns property-list XML into a tree of values and reads typed answers from it. The loading
 * function fetches the file's text and hands it to the parser, which finds the top element and
 * converts it recursively, copying all text so nothing refers to the XML document afterwards.
 * Scalars are kept as text with a type tag, and numbers are worked out on each read. Points, sizes
 * and rectangles are read from such text by a shared number scanner.
 */
#include "engine/services/PropertyList.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/services/FileUtils.h"

namespace engine {

namespace {
// Lookups answer references, so a miss needs objects that outlive the call; this also lets chained
// lookups run through absent members.
const PlistValue kNone;
const PlistValue::Dict kEmptyDict;
const PlistValue::Array kEmptyArray;

// Recurses through dictionaries and arrays; an element name not listed here becomes a None value,
// which still takes its place in an array.
PlistValue parseElement(const tinyxml2::XMLElement* e) {
    const char* name = e->Name();
    if (std::strcmp(name, "dict") == 0) {
        PlistValue::Dict dict;
        // A key's value is the element right after it. A last key without one is dropped, and a
        // repeated key keeps its later value.
        for (const auto* k = e->FirstChildElement("key"); k; k = k->NextSiblingElement("key")) {
            const auto* v = k->NextSiblingElement();
            if (!v) break;
            dict[k->GetText() ? k->GetText() : ""] = parseElement(v);
        }
        return PlistValue::makeDict(std::move(dict));
    }
    if (std::strcmp(name, "array") == 0) {
        PlistValue::Array array;
        for (const auto* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) array.push_back(parseElement(c));
        return PlistValue::makeArray(std::move(array));
    }
    // GetText answers null for an empty element, so an empty string element becomes "" rather than
    // None.
    const char* text = e->GetText() ? e->GetText() : "";
    if (std::strcmp(name, "string") == 0) return PlistValue::makeString(text);
    if (std::strcmp(name, "real") == 0) return PlistValue::makeString(text, PlistValue::Type::Real);
    if (std::strcmp(name, "integer") == 0) return PlistValue::makeString(text, PlistValue::Type::Integer);
    if (std::strcmp(name, "true") == 0) return PlistValue::makeString("1", PlistValue::Type::Bool);
    if (std::strcmp(name, "false") == 0) return PlistValue::makeString("0", PlistValue::Type::Bool);
    return PlistValue();
}

// Collects numbers in order and skips everything else without checking braces: "{{1,2},{3,4}}"
// gives 1, 2, 3, 4.
std::vector<float> numbersIn(const std::string& text) {
    std::vector<float> out;
    const char* p = text.c_str();
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            float v = std::strtof(p, &end);
            // A lone sign or dot starts no number; stepping over it keeps the loop from standing
            // still.
            if (end == p) {
                ++p;
                continue;
            }
            out.push_back(v);
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}
}  // namespace

const PlistValue& PlistValue::operator[](const std::string& key) const {
    if (!m_dict) return kNone;
    auto it = m_dict->find(key);
    return it == m_dict->end() ? kNone : it->second;
}

const PlistValue::Dict& PlistValue::asDict() const {
    return m_dict ? *m_dict : kEmptyDict;
}

const PlistValue::Array& PlistValue::asArray() const {
    return m_array ? *m_array : kEmptyArray;
}

std::string PlistValue::asString(const std::string& fallback) const {
    return (m_type == Type::None || m_type == Type::Dict || m_type == Type::Array) ? fallback : m_text;
}

double PlistValue::asDouble(double fallback) const {
    if (m_type == Type::None || m_dict || m_array) return fallback;
    char* end = nullptr;
    double v = std::strtod(m_text.c_str(), &end);
    // Leading digits are enough: "12px" gives 12, while "abc" consumes nothing and gives the
    // fallback.
    return end == m_text.c_str() ? fallback : v;
}

int PlistValue::asInt(int fallback) const {
    // Goes through double, so "3.9" gives 3.
    return static_cast<int>(asDouble(fallback));
}

bool PlistValue::asBool(bool fallback) const {
    if (m_type == Type::Bool) return m_text == "1";
    if (m_type == Type::None) return fallback;
    // The fallback serves None alone; text such as "yes", a dictionary or an array answers false.
    return m_text == "true" || asDouble(0) != 0;
}

PlistValue PlistValue::makeDict(Dict d) {
    PlistValue v;
    v.m_type = Type::Dict;
    // Copies of the value share this one dictionary, so copying a large tree is cheap.
    v.m_dict = std::make_shared<Dict>(std::move(d));
    return v;
}

PlistValue PlistValue::makeArray(Array a) {
    PlistValue v;
    v.m_type = Type::Array;
    v.m_array = std::make_shared<Array>(std::move(a));
    return v;
}

PlistValue PlistValue::makeString(std::string s, Type type) {
    PlistValue v;
    v.m_type = type;
    v.m_text = std::move(s);
    return v;
}

PlistValue parsePropertyList(const std::string& xml, const std::string& nameForLog) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.c_str(), xml.size()) != tinyxml2::XML_SUCCESS) {
        log("plist: \"%s\" is not valid XML: %s", nameForLog.c_str(), doc.ErrorStr());
        return PlistValue();
    }
    const tinyxml2::XMLElement* root = doc.FirstChildElement("plist");
    // A plist wrapper may hold any element; without the wrapper only a bare dict is accepted.
    const tinyxml2::XMLElement* top = root ? root->FirstChildElement() : doc.FirstChildElement("dict");
    if (!top) {
        log("plist: \"%s\" holds no property list", nameForLog.c_str());
        return PlistValue();
    }
    return parseElement(top);
}

PlistValue loadPropertyList(const std::string& path) {
    FileUtils* fu = FileUtils::getInstance();
    if (!fu->isFileExist(path)) {
        log("plist: \"%s\" not found", path.c_str());
        return PlistValue();
    }
    return parsePropertyList(fu->getStringFromFile(path), path);
}

Vec2 plistPoint(const std::string& text) {
    auto n = numbersIn(text);
    return n.size() >= 2 ? Vec2(n[0], n[1]) : Vec2();
}

Size plistSize(const std::string& text) {
    auto n = numbersIn(text);
    return n.size() >= 2 ? Size(n[0], n[1]) : Size();
}

Rect plistRect(const std::string& text) {
    auto n = numbersIn(text);
    // Numbers beyond the first four are ignored; with fewer, none are used.
    return n.size() >= 4 ? Rect(n[0], n[1], n[2], n[3]) : Rect();
}

}  // namespace engine
