/*
 * Fills a table of texts from an XML file and looks them up by key. The constructor runs the first
 * load from whatever file name is set at that moment; later loads write into the same map,
 * replacing texts key by key. The file name is static and separate from the table, so setting it
 * changes no text until loadString() runs again.
 */
#include "i18n/CStrinCfg.h"

#include <tinyxml2.h>

#include "engine/base/Log.h"
#include "engine/services/FileUtils.h"

namespace {
const char* const kFirstStringFile = "language/chinese/strMap.xml";
}

std::string CStrinCfg::s_fileName = kFirstStringFile;

void CStrinCfg::setStringFile(const std::string& fileName) {
    // Registered here, apart from the table's own step, because the name can be set without a
    // table having been made.
    engine::GlobalState::add(GameGlobals::STRING_FILE, "CStrinCfg file", &CStrinCfg::resetStringFile);
    s_fileName = fileName;
}

void CStrinCfg::resetStringFile() {
    s_fileName = kFirstStringFile;
}

const std::string& CStrinCfg::getStringFile() {
    return s_fileName;
}

CStrinCfg::CStrinCfg() {
    loadString();
}

void CStrinCfg::loadString() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files->isFileExist(s_fileName)) return;

    const std::string text = files->getStringFromFile(s_fileName);
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        engine::log("i18n/CStrinCfg: %s is not well-formed XML (%s); the table keeps its texts", s_fileName.c_str(),
                    doc.ErrorStr());
        return;
    }
    const tinyxml2::XMLElement* table = doc.FirstChildElement("string");
    if (!table) {
        engine::log("i18n/CStrinCfg: %s has no <string> element; the table keeps its texts", s_fileName.c_str());
        return;
    }
    for (const tinyxml2::XMLElement* item = table->FirstChildElement("item"); item;
         item = item->NextSiblingElement("item")) {
        const char* key = item->Attribute("key");
        const char* value = item->Attribute("value");
        if (!key || !value) {
            // An entry without both halves cannot be looked up or shown; the rest of the file still counts.
            engine::log("i18n/CStrinCfg: %s line %d: <item> without key or value skipped", s_fileName.c_str(),
                        item->GetLineNum());
            continue;
        }
        // A key that occurs twice in one file ends up with its last value.
        m_strings[key] = value;
    }
}

const char* CStrinCfg::operator[](const char* key) const {
    if (!key) return "";
    auto it = m_strings.find(key);
    // A missing key returns the caller's own pointer, which lives only as long as the caller's
    // string; a found one points into the map.
    return it == m_strings.end() ? key : it->second.c_str();
}

const char* getLocalString(const char* key) {
    return (*CSingleton<CStrinCfg>::getInstance())[key];
}
