// Which interface languages the build offers, which one is selected (stored as "game_lang"), where each
// language's string table lies, and the "notify_language" broadcast after a change.
//
// One per process, created on first use; destroyInstance() lets tests start fresh. Main thread only.
#pragma once

#include <array>
#include <string>

#include "engine/base/Ref.h"

/// One row of the language list: a language code, its name in its own language, offered or not.
struct LanguageInfo {
    int languageType = 0;
    std::string displayName;
    bool isSupported = false;
};

class MultiLanguageManager : public engine::Ref {
public:
    static constexpr int kMaxLanguages = 24;
    using LanguageList = std::array<LanguageInfo, kMaxLanguages>;

    static MultiLanguageManager* getInstance();
    static void destroyInstance();

    /// Reads the language list file (JSON) and loads the stored language, or the device's when none is stored.
    void init(const std::string& fileName);

    /// The code of a language list "type" name; 0 for a name it does not know.
    static int parse(const char* name);
    /// The folder name of a code; "english" for codes without a folder of their own.
    static const char* toString(int code);

    /// Makes `code` current and loads its string table (the english one when the list does not offer it).
    void loadLanguage(int code, bool save);
    /// loadLanguage with saving, then posts "notify_language".
    void changeLanguage(int code);

    std::string getCurLanguageString() const;
    bool isLanguageSupport(int code) const;
    /// The font file of the current language.
    const char* getLanguageFont() const;
    /// Whether the texts now loaded read right to left, so screens mirror their rows.
    bool isRightToLeft() const;
    /// The first getSupportLanguageCount() entries are valid, in the order of the list file.
    const LanguageList& getDisplayNameList() const { return m_languages; }

    ~MultiLanguageManager() override = default;
    virtual int getCurLanguageType() const { return m_curLanguageType; }
    virtual void setCurLanguageType(int code) { m_curLanguageType = code; }
    virtual int getSupportLanguageCount() const { return m_supportLanguageCount; }
    virtual void setSupportLanguageCount(int count) { m_supportLanguageCount = count; }

private:
    MultiLanguageManager();
    void readLanguageList(const std::string& fileName);
    /// Tells the font chain which regional Han shapes the texts of the table in `folder` want.
    static void applyCjkRegion(const std::string& folder);

    int m_curLanguageType = 0;
    int m_supportLanguageCount = 0;
    std::array<const char*, kMaxLanguages> m_fonts;
    LanguageList m_languages;
};
