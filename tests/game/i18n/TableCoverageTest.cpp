// Checks the shipped language files themselves: every key the game asks for is in every table, the
// texts draw with the configured fonts, the texts fit the boxes the screens give them, and wrapped texts
// break their lines only where the language allows.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/GlobalState.h"
#include "engine/base/Utf8.h"
#include "engine/render/TextRasterizer.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "i18n/MultiLanguageManager.h"

namespace {

namespace fs = std::filesystem;
using Table = std::map<std::string, std::string>;

// The tests below walk this list, and ListOffersEveryFolderOnce compares it with the language list
// the game ships. A new language has to be added in both places and needs its own strMap.xml.
const char* const kFolders[] = {"english", "chinese",   "french", "italian",  "german",     "spanish",
                                "dutch",   "russian",   "korean", "japanese", "hungarian",  "portuguese",
                                "arabic",  "norwegian", "polish", "turkish",  "vietnamese", "chinese_tradition",
                                "thai",    "indonesia"};

// Reads the bytes unchanged, so line ends stay as they are in the file. A file that can't be
// opened gives an empty string rather than an error, and callers have to notice that themselves.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// The table as the file holds it; a malformed file fails the calling test.
Table readTable(const std::string& folder) {
    Table table;
    const fs::path path = fs::path(KORVANE_ASSET_DIR) / "language" / folder / "strMap.xml";
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    const std::string text = readText(path);
    // EXPECT is used because the ASSERT macros can't be used in a function that returns a value. A
    // missing file arrives as empty text and fails here, as an empty document doesn't parse.
    EXPECT_EQ(doc.Parse(text.data(), text.size()), tinyxml2::XML_SUCCESS) << path;
    const tinyxml2::XMLElement* root = doc.FirstChildElement("string");
    EXPECT_NE(root, nullptr) << path;
    // The check above only records the failure, so the null root still has to be stopped here
    // before the loop uses it.
    if (!root) return table;
    for (auto* item = root->FirstChildElement("item"); item; item = item->NextSiblingElement("item")) {
        const char* key = item->Attribute("key");
        const char* value = item->Attribute("value");
        EXPECT_TRUE(key && value) << path << " line " << item->GetLineNum();
        if (!key || !value) continue;
        // For a repeated key emplace keeps the first value and returns false in second, which
        // fails the test.
        EXPECT_TRUE(table.emplace(key, value).second) << path << ": key \"" << key << "\" twice";
        EXPECT_FALSE(std::string(value).empty()) << path << ": \"" << key << "\" is empty";
    }
    return table;
}

/// Keys the screens name: the committed list, plus literal keys in the game's sources.
std::set<std::string> keysTheGameUses() {
    std::set<std::string> keys;
    std::istringstream list(readText(fs::path(KORVANE_SOURCE_DIR) / "assets/i18n/keys.txt"));
    for (std::string line; std::getline(list, line);) {
        // Blank lines and lines starting with # are not keys.
        if (!line.empty() && line[0] != '#') keys.insert(line);
    }
    // Finds a string literal as the first argument of these three calls and captures its contents:
    // updateView( "Store" gives Store. Escapes are kept as written. Keys passed in variables are
    // not seen and belong in keys.txt, while a literal given to a plain label's updateView counts
    // as a key too. The raw string needs its own delimiter because the pattern itself contains a
    // bracket followed by a quote.
    const std::regex use(R"re((?:getLocalString|MultiLangLabelTTF::create|updateView)\s*\(\s*"((?:[^"\\]|\\.)*)")re");
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(KORVANE_SOURCE_DIR) / "game")) {
        // Only .cpp files are searched, so a key named in a header has to be in the committed
        // list.
        if (entry.path().extension() != ".cpp") continue;
        const std::string source = readText(entry.path());
        // The default-constructed iterator marks the end. The iterators point into source, which
        // is why it is a named variable and not a temporary.
        for (std::sregex_iterator it(source.begin(), source.end(), use), end; it != end; ++it) keys.insert((*it)[1]);
    }
    return keys;
}

// Titles and artists are kept apart because the rows draw them at different sizes and widths. As
// sets they hold an artist with several songs only once.
struct CatalogueKeys {
    std::set<std::string> titles, artists;
};

/// Titles and artists of the catalogue (columns 2 and 7), which the song rows show as keys.
CatalogueKeys catalogueKeys() {
    CatalogueKeys keys;
    std::istringstream csv(readText(fs::path(KORVANE_ASSET_DIR) / "data/song_list.csv"));
    std::string line;
    std::getline(csv, line);  // header
    while (std::getline(csv, line)) {
        // The file is read in binary, so a Windows line end leaves a carriage return that would
        // otherwise become part of the last cell.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> cells;
        std::stringstream row(line);
        // Cells are split at each comma with no quoting, so the columns are right only while the
        // texts before them contain no comma.
        for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
        // Column 7 needs at least eight cells; shorter rows are skipped.
        if (cells.size() > 7) {
            keys.titles.insert(cells[2]);
            keys.artists.insert(cells[7]);
        }
    }
    return keys;
}

TEST(LanguageFiles, ListOffersEveryFolderOnce) {
    engine::FileUtils::getInstance()->setSearchPaths({std::string(KORVANE_ASSET_DIR) + "/"});
    engine::UserDefault::setDatabasePath((fs::temp_directory_path() / "korvane_i18n_list.sqlite").string());
    MultiLanguageManager* manager = MultiLanguageManager::getInstance();
    manager->init("data/language_support.json");
    ASSERT_EQ(manager->getSupportLanguageCount(), 20);
    std::set<std::string> folders;
    for (int i = 0; i < 20; ++i) {
        const LanguageInfo& info = manager->getDisplayNameList()[i];
        EXPECT_FALSE(info.displayName.empty());
        folders.insert(MultiLanguageManager::toString(info.languageType));
    }
    EXPECT_EQ(folders, std::set<std::string>(std::begin(kFolders), std::end(kFolders)));
    engine::GlobalState::shutdown();
}

TEST(LanguageFiles, EveryTableHoldsEveryKeyTheGameUses) {
    const std::set<std::string> keys = keysTheGameUses();
    // Guards against an empty key set, for example when the committed list can't be read: the
    // loops below would then have nothing to check and would pass.
    ASSERT_GT(keys.size(), 20u);
    for (const char* folder : kFolders) {
        const Table table = readTable(folder);
        for (const auto& key : keys) EXPECT_TRUE(table.count(key)) << folder << " lacks \"" << key << "\"";
    }
}

TEST(LanguageFiles, FormatsHoldExactlyTheirNumbersAndNothingElseHasAPercentSign) {
    // The texts the game fills in with numbers (never through printf), and how many each takes.
    const std::map<std::string, size_t> formats = {{"code3", 1}, {"download_size", 2}};
    for (const char* folder : kFolders) {
        for (const auto& [key, value] : readTable(folder)) {
            // The accuracy's per cent sign is a sign, not a conversion: its number is a "{n}" mark.
            if (key == "result_accuracy") continue;
            size_t conversions = 0, numbers = 0;
            for (size_t i = value.find('%'); i != std::string::npos; i = value.find('%', i + 2)) {
                ++conversions;
                if (value.compare(i, 2, "%d") == 0) ++numbers;
            }
            const auto format = formats.find(key);
            const size_t wanted = format == formats.end() ? 0 : format->second;
            EXPECT_EQ(numbers, wanted) << folder << ": " << key << " = " << value;
            EXPECT_EQ(conversions, wanted) << folder << ": " << key << " = " << value;
        }
    }
}

// The result's landings put their number where the translation's one "{n}" stands.
TEST(LanguageFiles, LandingCountsHaveExactlyOneNumberMark) {
    for (const char* folder : kFolders) {
        Table table = readTable(folder);
        for (const char* key : {"result_perfect", "result_good", "result_miss", "result_streak", "result_accuracy"}) {
            const std::string& value = table[key];
            const size_t first = value.find("{n}");
            EXPECT_NE(first, std::string::npos) << folder << ": " << key;
            EXPECT_EQ(value.find("{n}", first + 1), std::string::npos) << folder << ": " << key;
        }
    }
}

/// Lays a text out in the current language's font as a label would, without drawing it.
engine::TextBitmap measure(const std::string& text, float size, float wrapWidth = 0) {
    engine::TextStyle style;
    // The font is that of the manager's current language, so useLanguage has to run before a text
    // is measured.
    style.fontName = MultiLanguageManager::getInstance()->getLanguageFont();
    style.fontSize = size;
    style.dimensions = engine::Size(wrapWidth, 0);
    return engine::TextRasterizer::render(text, style, false);
}

/// Sets up the font chain the way the game does for the language, then measures texts with it.
class ShippedText : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setSearchPaths({std::string(KORVANE_ASSET_DIR) + "/"});
        engine::UserDefault::setDatabasePath((fs::temp_directory_path() / "korvane_i18n_text.sqlite").string());
        MultiLanguageManager::getInstance()->init("data/language_support.json");
    }
    void TearDown() override { engine::GlobalState::shutdown(); }
    static void useLanguage(const std::string& folder) {
        for (int code = 0; code < MultiLanguageManager::kMaxLanguages; ++code) {
            if (folder == MultiLanguageManager::toString(code) &&
                MultiLanguageManager::getInstance()->isLanguageSupport(code)) {
                MultiLanguageManager::getInstance()->changeLanguage(code);
                return;
            }
        }
        FAIL() << folder << " is not offered";
    }
};

TEST_F(ShippedText, EveryStringDrawsWithTheConfiguredFonts) {
    for (const char* folder : kFolders) {
        useLanguage(folder);
        for (const auto& [key, value] : readTable(folder)) {
            // Every text is laid out in its own language's font chain; one character without a
            // glyph is enough to fail, and the message names the key.
            EXPECT_EQ(measure(value, 40).missingGlyphs, 0) << folder << ": " << key << " = " << value;
        }
    }
}

/// The song list's tab labels, left to right: each fits its touch area, and neighbours (centres 142 apart)
/// keep a gap of at least 6 between them.
void expectTabLabelsApart(const std::string& folder, Table& table) {
    const struct {
        const char* key;
        float size;
        float area;
    } tabs[] = {
        {"Vell", 36, 142}, {"Shoot", 36, 142}, {"Smash", 33, 172}, {"Piano", 33, 172}, {"collection_Page", 33, 172}};
    float widths[5];
    for (int i = 0; i < 5; ++i) {
        // A key the table lacks is measured as an empty text and passes here.
        widths[i] = measure(table[tabs[i].key], tabs[i].size).contentSize.width;
        EXPECT_LE(widths[i], tabs[i].area) << folder << ": " << tabs[i].key << " = " << table[tabs[i].key];
    }
    for (int i = 0; i + 1 < 5; ++i) {
        // Labels are centred, so each reaches half its width towards its neighbour. Widths of 130
        // and 140 need 135 + 6 = 141 and pass; 140 and 142 need 147 and fail, although each fits
        // its own area.
        EXPECT_LE((widths[i] + widths[i + 1]) / 2 + 6, 142)
            << folder << ": " << table[tabs[i].key] << " | " << table[tabs[i + 1].key];
    }
}

TEST_F(ShippedText, TextsFitTheirBoxes) {
    // Widest single line, or (with a wrap width) most lines, from the layouts of the screens that show them.
    const struct {
        const char* key;
        float size;
        float maxWidth;
        float wrapWidth;
        int maxLines;
    } boxes[] = {
        {"please_earphone", 40, 680, 0, 1},
        {"songs_Pag", 43, 250, 0, 1},
        {"Store", 43, 250, 0, 1},
        {"Start the Game", 35, 380, 0, 1},  // on the first pillar, 393 wide
        {"Continue", 45, 340, 0, 1},
        {"Continue", 62, 340, 0, 1},
        {"game_over", 45, 340, 0, 1},
        {"play_Button", 36, 110, 0, 1},
        {"not_giveup", 72, 680, 0, 1},
        {"last_chance", 72, 680, 0, 1},
        {"language", 40, 370, 0, 1},
        {"language", 46, 400, 0, 1},
        {"setting_sound", 40, 340, 0, 1},
        {"Expectancy", 31, 430, 430, 2},
        {"No_Diamond", 31, 430, 430, 2},
        {"Progress cannot be saved on this device", 31, 430, 430, 2},  // the splash's toast
        {"lose_progress", 36, 450, 450, 3},
        {"Download speed is slow, please wait a moment!", 38, 520, 520, 3},
        {"code1", 38, 520, 520, 3},
        {"code2", 38, 520, 520, 3},
        {"download_clock", 38, 520, 520, 3},
        {"download_failed", 38, 520, 520, 3},
        {"Retry", 38, 204, 0, 1},  // the Retry button between its round ends
    };
    for (const char* folder : kFolders) {
        useLanguage(folder);
        Table table = readTable(folder);
        // The code line as the download layer shows it under the words: the format with one number, then
        // another.
        std::string code3 = table["code3"];
        code3.replace(code3.find("%d"), 2, "-3");
        table["code3 shown"] = code3 + "22";
        for (const auto& box : boxes) {
            const engine::TextBitmap text = measure(table[box.key], box.size, box.wrapWidth);
            EXPECT_LE(text.contentSize.width, box.maxWidth) << folder << ": " << box.key << " = " << table[box.key];
            EXPECT_LE(text.lineCount, box.maxLines) << folder << ": " << box.key << " = " << table[box.key];
        }
        EXPECT_LE(measure(table["code3 shown"], 26, 0).contentSize.width, 680)
            << folder << ": " << table["code3 shown"];
        expectTabLabelsApart(folder, table);
    }
}

TEST_F(ShippedText, EveryTableNamesEverySongAndArtistWithinTheRow) {
    if (!fs::exists(fs::path(KORVANE_ASSET_DIR) / "data/song_list.csv"))
        GTEST_SKIP() << "no catalogue in the asset tree";
    const CatalogueKeys keys = catalogueKeys();
    ASSERT_FALSE(keys.titles.empty());
    // A row's title (40) runs from 168 left of the row's centre to the category badge, its artist (26) to the edge.
    const struct {
        // A reference to one of the sets in keys, which therefore has to outlive this array.
        const std::set<std::string>& keys;
        float size;
        // A title of the full 430 starts 168 left of the row's centre and ends 430 - 168 = 262
        // right of it.
        float maxWidth;
    } lines[] = {{keys.titles, 40, 430}, {keys.artists, 26, 480}};
    for (const char* folder : kFolders) {
        useLanguage(folder);
        const Table table = readTable(folder);
        for (const auto& line : lines) {
            for (const auto& key : line.keys) {
                auto it = table.find(key);
                if (it == table.end()) {
                    // Records the failure and goes on, so one run lists all the missing names
                    // instead of stopping at the first.
                    ADD_FAILURE() << folder << " lacks \"" << key << "\"";
                    continue;
                }
                EXPECT_LE(measure(it->second, line.size).contentSize.width, line.maxWidth)
                    << folder << ": " << key << " = " << it->second;
            }
        }
    }
}

/// How a language's lines may break.
enum class Breaking {
    BetweenWords,       // at spaces (and after a hyphen inside a word), never before closing punctuation
    BetweenCharacters,  // Chinese and Japanese: between characters, but not before closing punctuation or
                        // a small kana, after an opening bracket, or inside a number or a Latin word
    ThaiWords,          // at spaces and between the words of kThaiWords
};

Breaking breakingOf(const std::string& folder) {
    if (folder == "chinese" || folder == "chinese_tradition" || folder == "japanese")
        return Breaking::BetweenCharacters;
    return folder == "thai" ? Breaking::ThaiWords : Breaking::BetweenWords;
}

/// The Thai texts that wrap, with the boundaries of their words ('|'), checked by hand.
const std::map<std::string, std::string> kThaiWords = {
    {"Expectancy", "เร็วๆ นี้!"},
    {"No_Diamond", "ทอง|ไม่|พอ!"},
    {"Progress cannot be saved on this device", "ไม่|สามารถ|บันทึก|ความ|คืบ|หน้า|บน|อุปกรณ์|นี้|ได้"},
    {"lose_progress", "ถ้า|ยอม|แพ้|ตอน|นี้ ความ|คืบ|หน้า|จะ|หาย|ไป!"},
    {"Download speed is slow, please wait a moment!", "ดาวน์โหลด|ช้า โปรด|รอ|สัก|ครู่!"},
    {"code1", "ไม่|มี|การ|เชื่อม|ต่อ|เครือข่าย โปรด|ตรวจสอบ|การ|เชื่อม|ต่อ แล้ว|ลอง|อีก|ครั้ง"},
    {"code2", "ไม่|สามารถ|ดาวน์โหลด|เพลง|นี้|ได้|ใน|ขณะ|นี้ โปรด|ลอง|อีก|ครั้ง|ภายหลัง"},
    {"download_failed", "ดาวน์โหลด|ล้มเหลว โปรด|ลอง|อีก|ครั้ง|ภายหลัง"},
    {"download_clock", "ตรวจสอบ|เวลา|ไม่|ได้ โปรด|ตรวจสอบ|วัน|ที่|และ|เวลา|ของ|อุปกรณ์ แล้ว|ลอง|อีก|ครั้ง"},
};

bool isOneOf(char32_t c, const char32_t* set) {
    return std::u32string_view(set).find(c) != std::u32string_view::npos;
}

bool isAsciiLetterOrDigit(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

/// Why no line may start at character `at` of `text` in a language that breaks so; empty when one may.
std::string whyNoBreakAt(const std::u32string& text, size_t at, Breaking breaking, const std::set<size_t>& thaiWords) {
    const char32_t before = text[at - 1], after = text[at];
    if (isOneOf(after, U"!?:;»")) return "before closing punctuation";
    switch (breaking) {
        case Breaking::BetweenWords:
            if (before == ' ') return "";
            if (before == '-' && at >= 2 && !isOneOf(text[at - 2], U"0123456789 ") && !isOneOf(after, U"0123456789"))
                return "";
            return "inside a word";
        case Breaking::ThaiWords:
            return before == ' ' || thaiWords.count(at) ? "" : "inside a Thai word";
        case Breaking::BetweenCharacters:
            if (isOneOf(after, U"、。，．：；！？）」』】〉》…ーぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ"))
                return "before closing punctuation or a small kana";
            if (isOneOf(before, U"（「『【〈《")) return "after an opening bracket";
            if (isAsciiLetterOrDigit(before) && isAsciiLetterOrDigit(after)) return "inside a number or a Latin word";
            return "";
    }
    return "";
}

/// The pieces of `text` that no rule of the language lets a line break inside (a French "perdue !" is one).
std::vector<std::string> unbreakablePieces(const std::string& text, Breaking breaking) {
    std::vector<std::string> pieces;
    if (breaking == Breaking::BetweenCharacters) return pieces;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        if (!pieces.empty() && word.find_first_not_of("!?:;") == std::string::npos) {
            pieces.back() += " " + word;
            continue;
        }
        std::istringstream parts(word);
        for (std::string part; std::getline(parts, part, '|');) pieces.push_back(part);
    }
    return pieces;
}

std::string withoutBars(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '|'), text.end());
    return text;
}

/// Where the words of a hand-segmented text begin after its first, in characters of the unsegmented text.
std::set<size_t> wordStarts(const std::string& segmented) {
    std::set<size_t> starts;
    size_t at = 0;
    for (char32_t c : engine::utf8ToUtf32(segmented)) {
        if (c == '|')
            starts.insert(at);
        else
            ++at;
    }
    return starts;
}

TEST_F(ShippedText, WrappedLinesBreakOnlyWhereTheLanguageAllows) {
    // The texts that wrap, at the sizes and widths of their boxes (TextsFitTheirBoxes), and narrower.
    const struct {
        const char* key;
        float size;
        float width;
    } wrapped[] = {
        {"Expectancy", 31, 430},
        {"No_Diamond", 31, 430},
        {"Progress cannot be saved on this device", 31, 430},
        {"lose_progress", 36, 450},
        {"Download speed is slow, please wait a moment!", 38, 520},
        {"code1", 38, 520},
        {"code2", 38, 520},
        {"download_failed", 38, 520},
        {"download_clock", 38, 520},
    };
    for (const char* folder : kFolders) {
        useLanguage(folder);
        const Table table = readTable(folder);
        const Breaking breaking = breakingOf(folder);
        int breaksBetweenCharacters = 0;
        for (const auto& box : wrapped) {
            const std::string& text = table.at(box.key);
            std::string segmented = text;
            if (breaking == Breaking::ThaiWords) {
                segmented = kThaiWords.at(box.key);
                ASSERT_EQ(withoutBars(segmented), text) << "kThaiWords no longer segments " << box.key;
            }
            const std::set<size_t> thaiWords = wordStarts(segmented);
            float narrowest = 0;
            for (const std::string& piece : unbreakablePieces(segmented, breaking))
                narrowest = std::max(narrowest, measure(piece, box.size).contentSize.width);

            const std::u32string chars = engine::utf8ToUtf32(text);
            for (float share : {1.0f, 0.6f, 0.4f}) {
                const float width = std::max(box.width * share, std::ceil(narrowest));
                const std::vector<std::string> lines = measure(text, box.size, width).lines;
                SCOPED_TRACE(std::string(folder) + ", " + box.key + " at " + std::to_string(int(width)) + ": " + text);
                // The lines spell the text, with the spaces they broke at left out.
                size_t at = 0;
                for (size_t i = 0; i < lines.size(); ++i) {
                    const std::u32string line = engine::utf8ToUtf32(lines[i]);
                    if (i > 0) {
                        while (at < chars.size() && chars[at] == ' ') ++at;
                        const std::string why = whyNoBreakAt(chars, at, breaking, thaiWords);
                        EXPECT_EQ(why, "") << "line " << i + 1 << " starts at \"" << lines[i] << "\"";
                        const bool midRun = !isOneOf(chars[at - 1], U" 、。，！？：") && !isOneOf(chars[at], U" ");
                        if (breaking == Breaking::BetweenCharacters && why.empty() && midRun) ++breaksBetweenCharacters;
                    }
                    ASSERT_EQ(chars.compare(at, line.size(), line), 0)
                        << "line " << i + 1 << " is \"" << lines[i] << "\"";
                    at += line.size();
                }
                EXPECT_EQ(at, chars.size()) << "the lines leave out the end";
            }
        }
        if (breaking == Breaking::BetweenCharacters) {
            EXPECT_GT(breaksBetweenCharacters, 0)
                << folder << ": lines no longer break between the characters of a phrase";
        }
    }
}

}  // namespace
