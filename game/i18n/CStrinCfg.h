// The loaded string table: every visible text of the game, looked up by key. Loads accumulate, so a key
// the current language lacks keeps the text of an earlier load (the first load is always Chinese).
#pragma once

#include <map>
#include <string>

#include "i18n/CSingleton.h"
#include "i18n/GameGlobals.h"

class CStrinCfg {
public:
    static constexpr int GLOBAL_STEP = GameGlobals::STRINGS;

    /// The file the next loadString() reads; starts as "language/chinese/strMap.xml".
    static void setStringFile(const std::string& fileName);
    static const std::string& getStringFile();

    /// Reads the named table file into the table. A missing or malformed file leaves the table as it was.
    void loadString();
    /// The text of `key`, or `key` itself when the table has none. Valid until the table is loaded again.
    const char* operator[](const char* key) const;
    size_t size() const { return m_strings.size(); }

private:
    friend class CSingleton<CStrinCfg>;
    CStrinCfg();
    /// The global state's teardown: the file of a fresh process.
    static void resetStringFile();

    std::map<std::string, std::string> m_strings;
    static std::string s_fileName;
};

/// The text of a string-table key in the current language, or the key itself. Main thread only.
const char* getLocalString(const char* key);
