/*
 * Keeps the list of offered languages and the selected code, and switches the string table, sprite
 * atlas and font region to match. init() reads the list first, then takes the code from the
 * settings store or the device and passes it to loadLanguage(). Selection and availability are
 * separate: any code can be current, but one missing from the list reads the english folder.
 * changeLanguage() does the same load, stores the code and then tells the observers, which read
 * their texts and font back from here and from the string table.
 */
#include "i18n/MultiLanguageManager.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cstring>

#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Application.h"
#include "engine/render/FontRegistry.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "i18n/CStrinCfg.h"
#include "i18n/GameGlobals.h"

namespace {

MultiLanguageManager* s_instance = nullptr;

// Has to agree with the code of "arabic" in parse() and with its position in kFolders.
constexpr int kArabic = 12;

const char* const kAtlasList = "language/chinese/multilanguage.plist";
const char* const kAtlasPicture = "language/chinese/multilanguage.png";

// Indexed by code; codes 16 to 19 have no language and read the english folder.
const char* const kFolders[MultiLanguageManager::kMaxLanguages] = {
    "english", "chinese",  "french",    "italian",    "german",     "spanish",           "dutch",  "russian",
    "korean",  "japanese", "hungarian", "portuguese", "arabic",     "norwegian",         "polish", "turkish",
    "english", "english",  "english",   "english",    "vietnamese", "chinese_tradition", "thai",   "indonesia",
};

}  // namespace

MultiLanguageManager* MultiLanguageManager::getInstance() {
    if (!s_instance) {
        s_instance = new MultiLanguageManager();
        engine::GlobalState::add(GameGlobals::LANGUAGE, "MultiLanguageManager", &MultiLanguageManager::destroyInstance);
    }
    return s_instance;
}

void MultiLanguageManager::destroyInstance() {
    // Drops the reference held since creation instead of deleting, as the object is
    // reference-counted.
    if (s_instance) s_instance->release();
    s_instance = nullptr;
}

MultiLanguageManager::MultiLanguageManager() {
    m_fonts.fill("fonts/arial.ttf");
}

// Compares whole names, case included. An unknown or null name gives 0, the same as "english", so
// a caller cannot tell the two apart.
int MultiLanguageManager::parse(const char* name) {
    // "dutch", "hungarian" and "norwegian" are accepted too: without them a list offering those languages
    // would switch the game to English while showing the row as the current language.
    static const struct {
        const char* name;
        int code;
    } names[] = {
        {"english", 0},  {"chinese", 1},     {"french", 2},
        {"italian", 3},  {"german", 4},      {"spanish", 5},
        {"dutch", 6},    {"russian", 7},     {"korean", 8},
        {"japanese", 9}, {"hungarian", 10},  {"portuguese", 11},
        {"arabic", 12},  {"norwegian", 13},  {"polish", 14},
        {"turkish", 15}, {"vietnamese", 20}, {"chinese_tradition", 21},
        {"thai", 22},    {"indonesia", 23},
    };
    if (!name) return 0;
    for (const auto& entry : names) {
        if (std::strcmp(name, entry.name) == 0) return entry.code;
    }
    return 0;
}

const char* MultiLanguageManager::toString(int code) {
    // Code 0 also leaves here, with the same result as its table entry. For example, 21 gives
    // "chinese_tradition", while -1 and 24 give "english" without touching the table.
    if (code < 1 || code >= kMaxLanguages) return "english";
    return kFolders[code];
}

void MultiLanguageManager::init(const std::string& fileName) {
    readLanguageList(fileName);
    const int deviceLanguage = static_cast<int>(engine::Application::getCurrentLanguage());
    const int code = engine::UserDefault::getInstance()->getIntegerForKey("game_lang", deviceLanguage);
    // The list must be read by now, since loadLanguage() checks the code against it. Nothing is
    // saved, so a player who has not chosen a language keeps following the device's.
    loadLanguage(code, false);
}

// Adds a row for each usable element, starting at m_supportLanguageCount. When the file is missing
// or unusable no row is added, so with an empty list isLanguageSupport() refuses every code and
// the english table is read.
void MultiLanguageManager::readLanguageList(const std::string& fileName) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files->isFileExist(fileName)) {
        engine::log("i18n/MultiLanguageManager: no language list %s; every language reads the english table",
                    fileName.c_str());
        return;
    }
    rapidjson::Document doc;
    const std::string text = files->getStringFromFile(fileName);
    // Iterative: nesting cannot exhaust the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (doc.HasParseError()) {
        engine::log("i18n/MultiLanguageManager: %s is not valid JSON (offset %zu: %s); no language is offered",
                    fileName.c_str(), doc.GetErrorOffset(), rapidjson::GetParseError_En(doc.GetParseError()));
        return;
    }
    if (!doc.IsArray() || doc.Empty()) {
        engine::log("i18n/MultiLanguageManager: %s is not a non-empty array; no language is offered", fileName.c_str());
        return;
    }
    for (rapidjson::SizeType i = 0; i < doc.Size(); ++i) {
        const rapidjson::Value& element = doc[i];
        // Gives null for a non-object element, an absent member or a value that is not a string;
        // the object test comes first because FindMember requires an object. The returned text
        // belongs to doc.
        auto stringMember = [&element](const char* member) -> const char* {
            if (!element.IsObject()) return nullptr;
            auto it = element.FindMember(member);
            return it != element.MemberEnd() && it->value.IsString() ? it->value.GetString() : nullptr;
        };
        const char* type = stringMember("type");
        const char* name = stringMember("name");
        if (!type || !name) {
            engine::log("i18n/MultiLanguageManager: %s element %u lacks a string \"type\" or \"name\"; skipped",
                        fileName.c_str(), i);
            continue;
        }
        // Tested before the write: with 24 rows stored, the next index would be 24, one past the
        // end of m_languages.
        if (m_supportLanguageCount >= kMaxLanguages) {
            engine::log("i18n/MultiLanguageManager: %s offers more than %d languages; the rest are ignored",
                        fileName.c_str(), kMaxLanguages);
            break;
        }
        // The name is copied into the row, so it outlives doc. A type that parse() does not know
        // becomes code 0 and is listed as a row for english.
        m_languages[m_supportLanguageCount] = LanguageInfo{parse(type), name, true};
        ++m_supportLanguageCount;
    }
}

void MultiLanguageManager::loadLanguage(int code, bool save) {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // The atlas has the same path for every language, so its old frames are removed before the
    // list is added again below.
    if (engine::TextureCache::getInstance()->getTextureForKey(kAtlasPicture)) {
        frames->removeSpriteFramesFromFile(kAtlasList);
    }

    // The code is kept as given, even when it is not offered. A stored 30 stays current while the
    // english table is read, which is why getLanguageFont() checks the range.
    m_curLanguageType = code;
    if (save) engine::UserDefault::getInstance()->setIntegerForKey("game_lang", code);

    const bool offered = isLanguageSupport(code);
    const std::string folder = offered ? toString(code) : "english";

    if (engine::FileUtils::getInstance()->isFileExist(kAtlasList)) frames->addSpriteFramesWithFile(kAtlasList);
    // Goes by the folder really read, not by the code: japanese selected but not offered arrives
    // here as "english" and keeps the simplified shapes.
    applyCjkRegion(folder);

    // The table must be fetched before the file name changes. On first use its constructor loads
    // the default Chinese file, and loadString() then lays the chosen language over it; in the
    // other order the Chinese fallback texts would never be loaded.
    CStrinCfg* table = CSingleton<CStrinCfg>::getInstance();
    CStrinCfg::setStringFile("language/" + folder + "/strMap.xml");
    table->loadString();
}

void MultiLanguageManager::applyCjkRegion(const std::string& folder) {
    // Han characters share code points across regions but not shapes; languages without their own Han
    // texts keep the simplified shapes, which is what a key falling back to the Chinese table shows.
    using Region = engine::FontRegistry::CjkRegion;
    Region region = Region::SimplifiedChinese;
    if (folder == "japanese")
        region = Region::Japanese;
    else if (folder == "korean")
        region = Region::Korean;
    else if (folder == "chinese_tradition")
        region = Region::TraditionalChinese;
    engine::FontRegistry::getInstance()->setPreferredCjkRegion(region);
}

void MultiLanguageManager::changeLanguage(int code) {
    loadLanguage(code, true);
    // Posted last, because observers such as MultiLangLabelTTF fetch the font and text during the
    // call and need the new language already in place.
    engine::NotificationCenter::getInstance()->postNotification("notify_language");
}

std::string MultiLanguageManager::getCurLanguageString() const {
    // Names the selected code, not the table in use: with 9 selected but not offered this is
    // "japanese" while the english texts are loaded.
    return toString(m_curLanguageType);
}

bool MultiLanguageManager::isLanguageSupport(int code) const {
    // Rows beyond the count hold default values with code 0, so the loop stops at the count.
    for (int i = 0; i < m_supportLanguageCount; ++i) {
        if (m_languages[i].languageType == code && m_languages[i].isSupported) return true;
    }
    return false;
}

const char* MultiLanguageManager::getLanguageFont() const {
    // The stored code comes from the settings store and may be anything; every entry is the same font.
    if (m_curLanguageType < 0 || m_curLanguageType >= kMaxLanguages) return m_fonts[0];
    return m_fonts[m_curLanguageType];
}

bool MultiLanguageManager::isRightToLeft() const {
    // The table in use decides: a code the list does not offer reads the english table.
    return m_curLanguageType == kArabic && isLanguageSupport(kArabic);
}
