/*
 * Checks how the game picks a language, loads its text table and falls back when something is
 * missing. A test writes a language list and XML tables into its scratch folder, stores a language
 * code or leaves it out, and calls init, which reads the list and loads the table for that code.
 * Lookups then go through the global text function, so the results show the manager and the string
 * table working together. The settings store, the notification centre and the search path are
 * shared singletons, which is why several loops reset them between rounds.
 */
#include <cstdlib>
#include <string>

#include "I18nFixture.h"

namespace {

const char* const kList = "data/language_support.json";

// Only the Chinese table holds onlyChinese, which makes fallback visible. The list order differs
// from the numeric codes: russian is 7 and dutch is 6, yet russian comes first.
class LanguageManager : public I18nFixture {
protected:
    void SetUp() override {
        I18nFixture::SetUp();
        writeTable("chinese", R"(<item key="title" value="标题"/><item key="onlyChinese" value="只有中文"/>)");
        writeTable("english", R"(<item key="title" value="Title"/>)");
        writeTable("russian", R"(<item key="title" value="Заголовок"/>)");
        writeTable("dutch", R"(<item key="title" value="Titel"/>)");
        write(kList, R"([{"type": "english", "name": "English"}, {"type": "chinese", "name": "简体中文"},
                         {"type": "russian", "name": "Русский"}, {"type": "dutch", "name": "Nederlands"}])");
    }

    static MultiLanguageManager* manager() { return MultiLanguageManager::getInstance(); }
    static void storeLanguage(int code) { engine::UserDefault::getInstance()->setIntegerForKey("game_lang", code); }
};

TEST_F(LanguageManager, StoredLanguageWithAnEntryLoadsItsTable) {
    storeLanguage(7);
    manager()->init(kList);
    EXPECT_EQ(manager()->getCurLanguageType(), 7);
    EXPECT_EQ(manager()->getCurLanguageString(), "russian");
    EXPECT_EQ(CStrinCfg::getStringFile(), "language/russian/strMap.xml");
    EXPECT_EQ(text("title"), "Заголовок");
}

TEST_F(LanguageManager, LanguageWithoutAnEntryReadsEnglishButKeepsItsCode) {
    // 9 and 16 have no entry in the list, and 42 and -3 belong to no language. The stored code is
    // kept in each case, and only the text and font fall back.
    for (int code : {9, 16, 42, -3}) {
        storeLanguage(code);
        manager()->init(kList);
        EXPECT_EQ(manager()->getCurLanguageType(), code);
        EXPECT_EQ(text("title"), "Title") << code;
        EXPECT_STREQ(manager()->getLanguageFont(), "fonts/arial.ttf") << code;
        resetSingletons();
        engine::FileUtils::getInstance()->setSearchPaths({m_root.string() + "/"});
    }
}

TEST_F(LanguageManager, NoStoredLanguageFollowsTheDevice) {
    const char* saved = std::getenv("LC_ALL");
    // The value is copied because a later setenv may invalidate the pointer that getenv returned.
    const std::string previous = saved ? saved : "";
    ::setenv("LC_ALL", "ru_RU.UTF-8", 1);
    manager()->init(kList);
    EXPECT_EQ(manager()->getCurLanguageType(), 7);
    EXPECT_EQ(text("title"), "Заголовок");
    // LC_ALL belongs to the whole process, so it is restored for later tests. The checks above use
    // EXPECT, which does not leave the function, so this code runs even when they fail.
    if (saved)
        ::setenv("LC_ALL", previous.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
}

TEST_F(LanguageManager, KeysFallBackToChineseThenToThemselves) {
    storeLanguage(0);
    manager()->init(kList);
    // English, Russian and Dutch have no onlyChinese item and must reach the Chinese table; with
    // code 1 it is the current table. A key found nowhere comes back as its own text.
    for (int code : {0, 7, 6, 1}) {
        manager()->changeLanguage(code);
        EXPECT_EQ(text("onlyChinese"), "只有中文") << code;
        EXPECT_EQ(text("nowhere at all"), "nowhere at all") << code;
    }
    EXPECT_STREQ(getLocalString(nullptr), "");
}

TEST_F(LanguageManager, ChangeLanguageStoresThePickAndTellsObservers) {
    storeLanguage(0);
    manager()->init(kList);
    int heard = 0;
    std::string textWhenHeard;
    int token = 0;
    // The address of token serves only to identify the observer. The text is read inside the
    // callback, which shows that the new table is loaded before observers are told, so they can
    // refresh their labels right there.
    engine::NotificationCenter::getInstance()->addObserver(
        &token,
        [&](engine::Ref*) {
            ++heard;
            textWhenHeard = text("title");
        },
        "notify_language");

    manager()->changeLanguage(7);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(textWhenHeard, "Заголовок");
    // Dropping the settings object forces the next read to come from the saved file, and the
    // default of -1 would show up if nothing had been written.
    engine::UserDefault::destroyInstance();
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("game_lang", -1), 7);

    // loadLanguage without saving neither stores nor notifies.
    manager()->loadLanguage(0, false);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("game_lang", -1), 7);
    // The callback captures locals by reference, so it must be removed before they go out of
    // scope.
    engine::NotificationCenter::getInstance()->removeAllObservers(&token);
}

TEST_F(LanguageManager, ListKeepsTheFileOrderAndNames) {
    manager()->init(kList);
    ASSERT_EQ(manager()->getSupportLanguageCount(), 4);
    const auto& list = manager()->getDisplayNameList();
    EXPECT_EQ(list[1].languageType, 1);
    EXPECT_EQ(list[1].displayName, "简体中文");
    EXPECT_EQ(list[3].languageType, 6);
    EXPECT_EQ(list[3].displayName, "Nederlands");
    EXPECT_TRUE(list[3].isSupported);
    // The list can be read past its count, and the slot after the last entry is marked as not
    // supported, so a reader must go by the count or by this flag.
    EXPECT_FALSE(list[4].isSupported);
    EXPECT_TRUE(manager()->isLanguageSupport(6));
    EXPECT_FALSE(manager()->isLanguageSupport(9));
}

// Both functions are static and need no files, so no fixture is used. Names must match exactly,
// including case: "Dutch" and "indonesian" both give 0. Since 0 is also English, a caller cannot
// tell an unknown name from "english".
TEST(LanguageCodes, ParseAndFolderNames) {
    const struct {
        const char* name;
        int code;
    } names[] = {{"english", 0},
                 {"chinese", 1},
                 {"dutch", 6},
                 {"russian", 7},
                 {"hungarian", 10},
                 {"norwegian", 13},
                 {"turkish", 15},
                 {"vietnamese", 20},
                 {"chinese_tradition", 21},
                 {"indonesia", 23},
                 {"Dutch", 0},
                 {"indonesian", 0},
                 {"", 0}};
    for (const auto& n : names) EXPECT_EQ(MultiLanguageManager::parse(n.name), n.code) << n.name;
    EXPECT_EQ(MultiLanguageManager::parse(nullptr), 0);

    const struct {
        int code;
        const char* folder;
    } folders[] = {{0, "english"},  {1, "chinese"},  {6, "dutch"},       {13, "norwegian"},         {15, "turkish"},
                   {16, "english"}, {19, "english"}, {20, "vietnamese"}, {21, "chinese_tradition"}, {23, "indonesia"},
                   {24, "english"}, {-1, "english"}};
    // Codes without a folder of their own, such as 16, 19, 24 and -1, give the English folder and
    // not a null pointer.
    for (const auto& f : folders) EXPECT_STREQ(MultiLanguageManager::toString(f.code), f.folder) << f.code;
}

TEST_F(LanguageManager, UnusableListOffersNothingAndReadsEnglish) {
    const char* lists[] = {
        nullptr,                                     // no file
        "[{\"type\": \"russian\", \"name\": \"R\"",  // cut short
        "{\"type\": \"russian\", \"name\": \"R\"}",  // not an array
        "[]",
        "[{\"type\": \"russian\", \"name\": \"R\"},]",  // strict syntax: no trailing comma
    };
    for (const char* list : lists) {
        // The list from SetUp or the previous round is deleted first, so the null entry really
        // runs without a file.
        std::filesystem::remove(m_root / kList);
        if (list) write(kList, list);
        storeLanguage(7);
        manager()->init(kList);
        EXPECT_EQ(manager()->getSupportLanguageCount(), 0) << (list ? list : "(missing)");
        // The Russian table is on disk and its code stays current, but without a usable list it is
        // not loaded and the English text appears.
        EXPECT_EQ(manager()->getCurLanguageType(), 7);
        EXPECT_EQ(text("title"), "Title") << (list ? list : "(missing)");
        resetSingletons();
        engine::FileUtils::getInstance()->setSearchPaths({m_root.string() + "/"});
    }
}

TEST_F(LanguageManager, ListSkipsElementsWithoutTypeOrNameAndStopsAtTwentyFour) {
    write(kList, R"([{"type": "russian"}, {"name": "X"}, {"type": 7, "name": "Y"}, 3,
                     {"type": "dutch", "name": "Nederlands", "flag": "nl"}])");
    manager()->init(kList);
    // Of the five elements, only the last has both a type and a name as strings. Its extra "flag"
    // member does no harm.
    ASSERT_EQ(manager()->getSupportLanguageCount(), 1);
    EXPECT_EQ(manager()->getDisplayNameList()[0].languageType, 6);

    resetSingletons();
    engine::FileUtils::getInstance()->setSearchPaths({m_root.string() + "/"});
    std::string many = "[";
    // Thirty identical entries show that duplicates are each counted and that the limit cuts off
    // the rest.
    for (int i = 0; i < 30; ++i) many += std::string(i ? "," : "") + R"({"type": "english", "name": "E"})";
    write(kList, many + "]");
    manager()->init(kList);
    EXPECT_EQ(manager()->getSupportLanguageCount(), MultiLanguageManager::kMaxLanguages);
}

TEST_F(LanguageManager, BrokenTableLeavesTheTextsAsTheyWere) {
    storeLanguage(0);
    manager()->init(kList);
    const char* tables[] = {
        "<string><item key=\"title\" value=\"Broken\"/>",  // never closed
        "<strings><item key=\"title\" value=\"Wrong root\"/></strings>",
        "not xml at all",
        "",
    };
    for (const char* table : tables) {
        write("language/russian/strMap.xml", table);
        // English is already loaded, so a table that fails to parse must leave "Title" in place
        // and not an empty or half-read set. The return to code 0 below gives the next round the
        // same start.
        manager()->changeLanguage(7);
        EXPECT_EQ(text("title"), "Title") << table;
        manager()->changeLanguage(0);
    }
    std::filesystem::remove(m_root / "language/russian/strMap.xml");
    manager()->changeLanguage(7);
    EXPECT_EQ(text("title"), "Title");
}

TEST_F(LanguageManager, TableItemsApplyInOrderAndSkipHalfEntries) {
    writeTable("russian", R"(
        <item key="title" value="first"/>
        <other key="title" value="not an item"/>
        <item key="title"/>
        <item value="orphan"/>
        <item key="title" value="  second &amp; last  "/>
        <item key="empty" value=""/>)");
    storeLanguage(7);
    manager()->init(kList);
    // Items apply from top to bottom and the later value wins, while the item without a value
    // between them does not erase the first. Entities are decoded and the outer spaces are kept.
    EXPECT_EQ(text("title"), "  second & last  ");
    // An empty value counts as a translation, so the lookup returns it and does not fall back to
    // the key.
    EXPECT_EQ(text("empty"), "");
    EXPECT_EQ(text("orphan"), "orphan");
}

}  // namespace

namespace {

// A list nested a million deep would exhaust the stack of a recursive parser.
TEST_F(LanguageManager, AListNestedAMillionDeepOffersNoLanguage) {
    const size_t depth = 1000000;
    // The first text is a properly closed array and the second breaks off after the opening
    // brackets. Neither holds an object with a type and a name, so both must give a count of 0.
    for (const std::string& text : {std::string(depth, '[') + std::string(depth, ']'), std::string(depth, '[')}) {
        write(kList, text);
        manager()->init(kList);
        EXPECT_EQ(manager()->getSupportLanguageCount(), 0);
        // The next round starts with a new manager, so its count cannot be left over from this
        // one.
        MultiLanguageManager::destroyInstance();
    }
}

}  // namespace
