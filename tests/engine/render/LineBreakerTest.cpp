/*
 * Checks LineBreaker::breakOpportunities with strings that carry their own answer. The bars are
 * stripped from the expected text, the plain text goes through the breaker, and bars are put back
 * from its flags; the result must match the original, so both a missing and an extra break fail.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/Utf8.h"
#include "engine/render/LineBreaker.h"

using namespace engine;

namespace {

/// `marked` with a '|' at every place where a line may start, as the breaker sees it.
std::string marked(const std::string& text) {
    // The breaker works on code points, so a combining mark has a flag of its own, which must stay
    // false.
    const std::u32string chars = utf8ToUtf32(text);
    const std::vector<bool> breaks = LineBreaker::breakOpportunities(chars);
    EXPECT_EQ(breaks.size(), chars.size());
    std::string out;
    for (size_t i = 0; i < chars.size() && i < breaks.size(); ++i) {
        // Flag i speaks of the place before character i. The first flag must be false, as "a" has
        // to come back without a bar.
        if (breaks[i]) out += '|';
        appendUtf8(out, chars[i]);
    }
    return out;
}

std::string unmarked(std::string text) {
    // Erasing single bytes cannot split a UTF-8 character, since '|' is ASCII, but no sample may
    // contain a bar as text.
    text.erase(std::remove(text.begin(), text.end(), '|'), text.end());
    return text;
}

TEST(LineBreaker, BreaksWhereEachScriptAllows) {
    const struct {
        const char* why;
        const char* expected;  // '|' where a line may start
    } cases[] = {
        {"after spaces and hyphens; never inside a number, a contraction or before closing punctuation",
         "The |well-|known |song, |50% |off |(today) |don't |1,000.5!"},
        {"a no-break space holds its neighbours together", "10\u00a0km |away"},
        {"a combining mark stays with its letter", "cafe\u0301 |ole\u0301"},
        {"Korean only between its words", "지금 |포기하면 |진행 |상황이 |사라집니다!"},
        {"Korean with a number and punctuation", "오류 |코드: |40-4 |(다시)"},
        {"Chinese between characters, never before its closing punctuation",
         "下|载|速|度|较|慢，|请|稍|候！|（测|试）"},
        {"Japanese strictly: no small kana, prolonged sound mark or closing bracket starts a line, no opening "
         "bracket ends one",
         "ちょっ|と|待っ|て|く|だ|さ|い。|「ゲー|ム」|で|す"},
        {"Thai between the words of its dictionary", "ถ้า|ยอม|แพ้|ตอน|นี้ |ความ|คืบ|หน้า|จะ|หาย|ไป!"},
        {"Thai next to Latin and digits", "ทอง|ไม่|พอ! |OK |100"},
        {"Arabic at spaces, its vowel marks with their letters", "قريبًا! |لا |يمكن |الآن"},
        {"one character", "a"},
        {"nothing", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(marked(unmarked(c.expected)), c.expected) << c.why;
}

}  // namespace
