/*
 * Tests text drawn with system fonts by looking at its pixels. Labels are rasterised to bitmaps,
 * and the expected result is mostly another label or bitmap drawn by the same engine, so no golden
 * images are needed. Helpers reduce a picture to its alpha plane, measure its ink, crop it and
 * search for it inside a larger one. The font registry and the file layer are singletons that
 * tests reconfigure, so the fixture resets them before a test and shuts the global state down
 * after it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/GlobalState.h"
#include "engine/base/Utf8.h"
#include "engine/render/FontRegistry.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Label.h"
#include "engine/services/FileUtils.h"
#include "tests/engine/CaptureRenderer.h"
#include "tests/engine/TempDir.h"

using namespace engine;

namespace {

// Installed system fonts, named by full path where a result must depend on one particular font.
// The machine that runs the tests has to have them at these places.
const char* kArabicFont = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";
const char* kCjkFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
const char* kSerifFont = "/usr/share/fonts/truetype/noto/NotoSerif-Regular.ttf";

/// The alpha plane of a label's picture.
struct Plane {
    int w = 0, h = 0;
    std::vector<int> a;
    // Outside the plane the answer is 0, like an endless transparent margin, so planes of
    // different sizes can be compared without bounds checks.
    int at(int x, int y) const { return x < 0 || y < 0 || x >= w || y >= h ? 0 : a[static_cast<size_t>(y) * w + x]; }
};

Plane planeOf(Label* label) {
    Plane p;
    const TextBitmap t = label->drawPicture();
    p.w = t.width;
    p.h = t.height;
    // Alpha is the fourth byte of a pixel; dropping the other three makes the comparisons
    // independent of the text colour.
    for (size_t i = 3; i < t.pixels.size(); i += 4) p.a.push_back(t.pixels[i]);
    return p;
}

struct Ink {
    // The start values mark a plane without ink: maxX stays -1, which crop() tests for, and the
    // first inked pixel replaces all four bounds.
    int minX = INT_MAX, minY = INT_MAX, maxX = -1, maxY = -1;
    long sum = 0;
    int count = 0;
};

// The default threshold leaves out faint antialiased edges, so the bounds follow the visible
// strokes.
Ink inkOf(const Plane& p, int threshold = 40) {
    Ink ink;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            int a = p.at(x, y);
            // The sum takes in faint pixels too; the threshold governs just the count and the
            // bounds.
            ink.sum += a;
            if (a < threshold) continue;
            ++ink.count;
            ink.minX = std::min(ink.minX, x), ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y), ink.maxY = std::max(ink.maxY, y);
        }
    return ink;
}

/// The ink of `p` cut to its bounding box.
Plane crop(const Plane& p) {
    // Threshold 1 keeps the faintest edge pixel, so the crop loses nothing that a later comparison
    // would miss.
    Ink ink = inkOf(p, 1);
    Plane c;
    if (ink.maxX < 0) return c;
    // Both bounds are inclusive: ink from column 3 to column 7 is 7 - 3 + 1 = 5 wide.
    c.w = ink.maxX - ink.minX + 1;
    c.h = ink.maxY - ink.minY + 1;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) c.a.push_back(p.at(ink.minX + x, ink.minY + y));
    return c;
}

/// The smallest sum of absolute differences of `needle` placed anywhere over `hay`.
long bestMatch(const Plane& hay, const Plane& needle) {
    // Stays LONG_MAX when the needle is larger than the hay, which reads as the worst possible
    // match. An empty needle would match perfectly with 0, so callers first assert that theirs has
    // a width.
    long best = LONG_MAX;
    for (int oy = 0; oy + needle.h <= hay.h; ++oy)
        for (int ox = 0; ox + needle.w <= hay.w; ++ox) {
            long sad = 0;
            // The sum can only grow, so a place is given up at the first row where it has reached
            // the best one so far. Without this the search would add up the full needle at every
            // offset.
            for (int y = 0; y < needle.h && sad < best; ++y)
                for (int x = 0; x < needle.w; ++x) sad += std::abs(hay.at(ox + x, oy + y) - needle.at(x, y));
            best = std::min(best, sad);
        }
    return best;
}

/// Where `needle` fits `hay` best: its x, and the sum of absolute differences there.
std::pair<int, long> bestMatchAt(const Plane& hay, const Plane& needle) {
    // An x of -1 means that the needle fitted nowhere.
    std::pair<int, long> best{-1, LONG_MAX};
    for (int oy = 0; oy + needle.h <= hay.h; ++oy)
        for (int ox = 0; ox + needle.w <= hay.w; ++ox) {
            long sad = 0;
            for (int y = 0; y < needle.h && sad < best.second; ++y)
                for (int x = 0; x < needle.w; ++x) sad += std::abs(hay.at(ox + x, oy + y) - needle.at(x, y));
            // The strict comparison keeps the first of several equal places, from the top down and
            // then from the left.
            if (sad < best.second) best = {ox, sad};
        }
    return best;
}

bool samePixels(Label* a, Label* b) {
    const TextBitmap ta = a->drawPicture(), tb = b->drawPicture();
    // The sizes are compared as well, because pictures of 2 x 8 and 4 x 4 pixels have equally many
    // bytes.
    return ta.width == tb.width && ta.height == tb.height && ta.pixels == tb.pixels;
}

// Size::ZERO means no box: the label is then as large as its text. "Arial" is drawn with the
// registry's font chain, like the empty name.
Label* label(const std::string& text, float size = 40, const std::string& font = "Arial", const Size& dims = Size::ZERO,
             TextHAlignment h = TextHAlignment::LEFT, TextVAlignment v = TextVAlignment::TOP) {
    return Label::createWithSystemFont(text, font, size, dims, h, v);
}

class SystemFontLabel : public ::testing::Test {
protected:
    // A fresh registry starts without opened faces, replaced slots or a chosen region, and a fresh
    // file layer without the search paths of an earlier test.
    void SetUp() override {
        FontRegistry::destroyInstance();
        FileUtils::destroyInstance();
    }
    void TearDown() override { GlobalState::shutdown(); }
};

}  // namespace

TEST_F(SystemFontLabel, AFaceOpensOnceAndOnlyWhenACharacterAsksForIt) {
    FontRegistry* fonts = FontRegistry::getInstance();
    // Three different sizes and one repeat: a face cached per size would be opened three times.
    for (float size : {20.0f, 36.0f, 20.0f, 48.0f}) label("Play the song", size)->drawPicture();
    EXPECT_EQ(fonts->getOpenCount(), 1) << "Latin text opens the first face of the chain, once for every size";
    label("Ode to Joy", 36, "fonts/arial.ttf")->drawPicture();
    EXPECT_EQ(fonts->getOpenCount(), 1) << "a font file that is not there names the same chain";
    label("汉字", 36)->drawPicture();
    // How many faces the Chinese text opens is not fixed here, so the later checks count from the
    // number found.
    const int withCjk = fonts->getOpenCount();
    EXPECT_GT(withCjk, 1) << "the collection opens for the text that needs it";
    label("汉字 again", 24)->drawPicture();
    EXPECT_EQ(fonts->getOpenCount(), withCjk);
    // Plain Latin text, so just one outline face is added although several plain faces are open by
    // now.
    Label* outlined = label("Outline", 30);
    outlined->enableOutline(Color4B(0, 0, 0, 255), 2);
    outlined->drawPicture();
    EXPECT_EQ(fonts->getOpenCount(), withCjk + 1) << "an outline is a face of its own, of the faces the text used";
}

TEST_F(SystemFontLabel, ArabicAndThaiAreShapedNotDrawnLetterByLetter) {
    struct Case {
        const char* name;
        std::string word;
    } cases[] = {{"arabic", "مرحبا"}, {"thai", "สวัสดีครับ"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Label* shaped = label(c.word);
        Plane drawn = planeOf(shaped);
        // The same code points drawn one by one, side by side: what an unshaped run looks like.
        Plane strip;
        strip.w = 0;
        std::vector<Plane> letters;
        // Goes by code points, not bytes, and turns each into a string of its own, so no letter
        // sees its neighbours and none can be joined to them.
        for (char32_t ch : utf8ToUtf32(c.word)) {
            std::string one;
            appendUtf8(one, ch);
            letters.push_back(planeOf(label(one)));
            strip.w += letters.back().w;
            strip.h = std::max(strip.h, letters.back().h);
        }
        strip.a.assign(static_cast<size_t>(strip.w) * strip.h, 0);
        int x0 = 0;
        for (const Plane& l : letters) {
            // Copies the letter into the strip with its left edge at x0. Rows below a shorter
            // letter keep the 0 they were filled with.
            for (int y = 0; y < l.h; ++y)
                for (int x = 0; x < l.w; ++x) strip.a[static_cast<size_t>(y) * strip.w + x0 + x] = l.at(x, y);
            x0 += l.w;
        }
        int differing = 0;
        // Runs over the larger of both sizes; at() supplies 0 where one of the pictures has
        // already ended.
        for (int y = 0; y < std::max(drawn.h, strip.h); ++y)
            for (int x = 0; x < std::max(drawn.w, strip.w); ++x)
                if (std::abs(drawn.at(x, y) - strip.at(x, y)) > 64) ++differing;
        EXPECT_GT(drawn.w, 0);
        // Four pixels allow for rounding of the single widths; shaping has to change the length of
        // the word by more than that.
        EXPECT_GT(std::abs(drawn.w - strip.w), 4);
        // More than a fifth of the word's ink must differ: with 1000 inked pixels, at least 201.
        EXPECT_GT(differing, inkOf(drawn).count / 5);
    }
}

TEST_F(SystemFontLabel, DigitsInsideArabicKeepTheirOrder) {
    // One font for every run, so the digits inside the sentence are the same pixels as alone.
    Label* sentence = label("العدد 17 هنا", 40, kArabicFont);
    Plane hay = planeOf(sentence);
    // Cropped to the ink, since the blank margins of a label drawn alone would overlap
    // neighbouring letters in the sentence and spoil the match.
    Plane inOrder = crop(planeOf(label("17", 40, kArabicFont)));
    Plane reversed = crop(planeOf(label("71", 40, kArabicFont)));
    ASSERT_GT(inOrder.w, 0);
    long matchInOrder = bestMatch(hay, inOrder);
    long matchReversed = bestMatch(hay, reversed);
    // The digits may be off by less than four fully wrong pixels, 1020 in all, while the reversed
    // pair must be worse by more than twenty, 5100. The gap shows that the search can tell the two
    // orders apart.
    EXPECT_LT(matchInOrder, 255 * 4);
    EXPECT_GT(matchReversed, matchInOrder + 255 * 20);
}

TEST(BidiOrder, RunsAreReversedFromTheHighestLevelDownToTheLowestOddOne) {
    struct Case {
        // Embedding levels of the runs in reading order: even ones run left to right, odd ones
        // right to left.
        std::vector<int> levels;
        // Run indices from left to right on the line. For {0, 1, 1, 0} the stretch at level 1 is
        // reversed, which gives 0, 2, 1, 3. For {1, 2, 1} the single run at level 2 stays put,
        // then everything from level 1 up is reversed: 2, 1, 0.
        std::vector<size_t> order;
    } cases[] = {
        {{}, {}},
        {{0, 0}, {0, 1}},                    // left to right only
        {{1, 1, 1}, {2, 1, 0}},              // right to left only
        {{0, 1, 1, 0}, {0, 2, 1, 3}},        // an Arabic phrase inside English
        {{1, 2, 1}, {2, 1, 0}},              // digits inside Arabic keep their own order
        {{1, 2, 1, 2, 1}, {4, 3, 2, 1, 0}},  // a Latin word and a number inside Arabic
        {{0, 2}, {0, 1}},                    // Arabic-Indic digits inside English: no odd level
        {{2, 3, 3, 2}, {0, 2, 1, 3}},        // the lowest odd level is 3: level 2 stays as it is
        {{2, 4}, {0, 1}},                    // even levels only
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextRasterizer::visualOrder(c.levels), c.order) << ::testing::PrintToString(c.levels);
    }
}

TEST_F(SystemFontLabel, MixedDirectionSentenceKeepsLatinWordsAndNumbersReadable) {
    // Arabic around a number and a Latin word: read from the right, the number comes before the word,
    // so it stands to the word's right; both keep their own left-to-right order.
    Plane hay = planeOf(label("العدد 17 في Korvane هنا", 40));
    // The digits may take the Arabic font of their neighbours or the Latin one: either drawing counts.
    Plane number = crop(planeOf(label("17", 40)));
    Plane numberArabicFont = crop(planeOf(label("17", 40, kArabicFont)));
    Plane word = crop(planeOf(label("Korvane", 40)));
    // The same letters in reverse order: a needle that should not be found.
    Plane wordMirrored = crop(planeOf(label("enavroK", 40)));
    ASSERT_GT(number.w, 0);
    ASSERT_GT(word.w, 0);
    auto n = bestMatchAt(hay, number);
    auto nArabicFont = bestMatchAt(hay, numberArabicFont);
    // Keeps the drawing that fits better, together with its x, which the position check at the end
    // needs.
    if (nArabicFont.second < n.second) n = nArabicFont;
    auto w = bestMatchAt(hay, word);
    EXPECT_LT(n.second, 255L * 6);
    EXPECT_LT(w.second, 255L * 10);
    // The reversed word must fit clearly worse, by more than twenty fully wrong pixels; otherwise
    // a good match for the word would prove nothing about its order.
    EXPECT_GT(bestMatchAt(hay, wordMirrored).second, w.second + 255L * 20);
    EXPECT_GT(n.first, w.first + word.w / 2) << "the number stands right of the word";
}

TEST_F(SystemFontLabel, EveryInterfaceScriptFindsAFont) {
    const char* samples[] = {
        "English Français Español Türkçe Polski",
        "Русский язык",
        "Ελληνικά",
        "Tiếng Việt có dấu",
        "اللغة العربية ١٢٣",
        "ภาษาไทย",
        "日本語のテキスト カタカナ",
        "한국어 텍스트",
        "简体中文",
        "繁體中文",
    };
    TextStyle style;
    // No such file is set up in this test, so the scripts have to be covered by the fallback
    // chain.
    style.fontName = "fonts/arial.ttf";
    style.fontSize = 30;
    for (const char* s : samples) {
        SCOPED_TRACE(s);
        TextBitmap b = TextRasterizer::render(s, style, false);
        // Counts the characters for which no font of the chain had a glyph. The width check beside
        // it rules out a text that was dropped without being counted.
        EXPECT_EQ(b.missingGlyphs, 0);
        EXPECT_GT(b.contentSize.width, 0);
    }
    // A private use character, which the fonts are expected to lack. It shows that the counter
    // moves at all, so the zeros above mean something.
    EXPECT_EQ(TextRasterizer::render("\xF4\x8F\xBF\xBD", style, false).missingGlyphs, 1);  // U+10FFFD
}

TEST_F(SystemFontLabel, CjkCharactersAreNotMissingGlyphBoxes) {
    // The picture of a character the font lacks serves as the pattern that real characters must
    // not produce.
    Plane notdef = planeOf(label("\xF4\x8F\xBF\xBD", 40, kCjkFont));
    ASSERT_GT(notdef.w, 0);
    for (const char* ch : {"日", "語", "の", "カ", "한", "국", "简", "體", "中"}) {
        SCOPED_TRACE(ch);
        Plane glyph = planeOf(label(ch, 40, kCjkFont));
        // A different width is enough; at equal width the alpha values have to differ.
        EXPECT_TRUE(glyph.w != notdef.w || glyph.a != notdef.a);
        // Guards against blank pictures, which would also differ from the box.
        EXPECT_GT(inkOf(glyph).count, 20);
    }
}

TEST_F(SystemFontLabel, CjkRegionPicksTheFaceOfTheCollection) {
    FontRegistry* fonts = FontRegistry::getInstance();
    // The number is the position of the region's face inside the font collection file.
    const std::pair<FontRegistry::CjkRegion, long> regions[] = {
        {FontRegistry::CjkRegion::Japanese, 0},
        {FontRegistry::CjkRegion::Korean, 1},
        {FontRegistry::CjkRegion::SimplifiedChinese, 2},
        {FontRegistry::CjkRegion::TraditionalChinese, 3},
    };
    for (auto [region, index] : regions) {
        fonts->setPreferredCjkRegion(region);
        EXPECT_EQ(fonts->getFontFace(FontRegistry::Slot::Cjk).index, index);
    }
    // The same Han character has regional shapes.
    fonts->setPreferredCjkRegion(FontRegistry::CjkRegion::Japanese);
    // Drawn before the region changes again: the plane is a copy, so it keeps the Japanese shape
    // for the comparison.
    Plane japanese = planeOf(label("直", 60));
    fonts->setPreferredCjkRegion(FontRegistry::CjkRegion::SimplifiedChinese);
    Plane chinese = planeOf(label("直", 60));
    EXPECT_NE(japanese.a, chinese.a);
}

TEST_F(SystemFontLabel, FontNamesResolveThroughTheChain) {
    Label* chain = label("Hello", 40, "");
    EXPECT_TRUE(samePixels(chain, label("Hello", 40, "Arial")));
    // This name is looked for before the search path below is added, so it falls through to the
    // chain.
    EXPECT_TRUE(samePixels(chain, label("Hello", 40, "fonts/arial.ttf")));

    // A font file that the file layer finds comes first.
    TempDir dir("korvane-label-fonts");
    std::filesystem::create_directories(dir / "fonts");
    // A link is enough to give the installed font a name inside the temporary folder.
    std::filesystem::create_symlink(kSerifFont, dir / "fonts/serif.ttf");
    FileUtils::getInstance()->addSearchPath(dir.path() + "/");
    // The serif letters differ from the chain's, which shows that the file was used and not passed
    // over.
    EXPECT_FALSE(samePixels(chain, label("Hello", 40, "fonts/serif.ttf")));

    // The configuration can replace a slot of the chain.
    FontRegistry::getInstance()->setFontFile(FontRegistry::Slot::Latin, kSerifFont);
    // Both sides now draw with the serif font, one through the replaced slot and one through the
    // file found in the search path.
    EXPECT_TRUE(samePixels(label("Hello", 40, "Arial"), label("Hello", 40, "fonts/serif.ttf")));
}

TEST_F(SystemFontLabel, NoUsableFontGivesAnEmptyLabel) {
    // Every slot up to Count is redirected, so the chain has no face left to fall back on.
    for (int slot = 0; slot < static_cast<int>(FontRegistry::Slot::Count); ++slot)
        FontRegistry::getInstance()->setFontFile(static_cast<FontRegistry::Slot>(slot), "/nonexistent/font.ttf");
    Label* l = label("Hello", 40);
    EXPECT_EQ(l->getContentSize(), Size::ZERO);
    EXPECT_EQ(l->getTexture(), nullptr);
    Label* boxed = label("Hello", 40, "Arial", Size(100, 50));
    // The box survives without a font, so a layout around the label keeps its measures, yet
    // nothing is submitted for drawing.
    EXPECT_EQ(boxed->getContentSize(), Size(100, 50));
    testsupport::CaptureRenderer renderer;
    boxed->visit(&renderer, AffineTransform::IDENTITY);
    EXPECT_TRUE(renderer.submissions.empty());
}

TEST_F(SystemFontLabel, WrapsAtSpacesWhereTheNextWordWouldOverflow) {
    const char* lines[] = {"The quick brown", "fox jumps over", "the lazy dog"};
    float width = 0;
    // The box is exactly as wide as the widest expected line, so a line that fills the width to
    // the end must still fit.
    for (const char* l : lines) width = std::max(width, label(l, 30)->getContentSize().width);
    // Precondition of the case: the next word never fits on the line before it.
    ASSERT_GT(label("The quick brown fox", 30)->getContentSize().width, width);
    ASSERT_GT(label("fox jumps over the", 30)->getContentSize().width, width);

    Label* wrapped = label("The quick brown fox jumps over the lazy dog", 30, "Arial", Size(width, 0));
    // The reference has its breaks written out. Equal pixels show that the space at a wrap leaves
    // no trace and moves no letter.
    Label* broken = label("The quick brown\nfox jumps over\nthe lazy dog", 30, "Arial", Size(width, 0));
    EXPECT_EQ(wrapped->getStringNumLines(), 3);
    EXPECT_EQ(wrapped->getContentSize(), broken->getContentSize());
    EXPECT_EQ(wrapped->getContentSize().width, width);
    EXPECT_TRUE(samePixels(wrapped, broken));
}

TEST_F(SystemFontLabel, WrapsCjkBetweenCharactersAndCutsOverlongWords) {
    // Eleven characters in a box for five give lines of 5, 5 and 1.
    float fiveChars = label("日本語日本", 30)->getContentSize().width;
    Label* cjk = label("日本語日本語日本語日本", 30, "Arial", Size(fiveChars, 0));
    EXPECT_TRUE(samePixels(cjk, label("日本語日本\n語日本語日\n本", 30, "Arial", Size(fiveChars, 0))));

    // A single word wider than the box has no space to wrap at, so it is cut, and the label keeps
    // the width of its box.
    Label* word = label("Supercalifragilistic", 30, "Arial", Size(100, 0));
    EXPECT_GE(word->getStringNumLines(), 3);
    EXPECT_EQ(word->getContentSize().width, 100);

    // Growing height: a label with a box height of 0 is as tall as its lines.
    Label* one = label("Hi", 30);
    EXPECT_EQ(word->getContentSize().height,
              one->getContentSize().height * static_cast<float>(word->getStringNumLines()));
}

TEST_F(SystemFontLabel, WrapsKoreanAndThaiBetweenWordsAndAnywhereOnlyWhenAsked) {
    using Lines = std::vector<std::string>;
    TextStyle style;
    style.fontName = "Arial";
    style.fontSize = 36;
    auto widthOf = [&](const std::string& text) {
        TextStyle one = style;
        // The copy drops the box that linesOf() left in the shared style; otherwise the text would
        // wrap and its full width could not be measured.
        one.dimensions = Size::ZERO;
        return TextRasterizer::render(text, one, false).contentSize.width;
    };
    auto linesOf = [&](const std::string& text, const std::string& firstLine) {
        // Height 0 lets the lines go on downwards without a limit.
        style.dimensions = Size(widthOf(firstLine), 0);
        return TextRasterizer::render(text, style, false).lines;
    };
    // Each box is as wide as its first line: the next syllable or word no longer fits.
    const std::string korean = "지금 포기하면 진행 상황이 사라집니다!";
    // One syllable of the last word would still fit, but the whole word moves to the next line.
    EXPECT_EQ(linesOf(korean, "지금 포기하면 진행 상황이 사"), (Lines{"지금 포기하면 진행 상황이", "사라집니다!"}));
    const std::string thai = "ถ้ายอมแพ้ตอนนี้ ความคืบหน้าจะหายไป!";
    // There is no space at this place, so the break has to come from knowing where a Thai word
    // ends.
    EXPECT_EQ(linesOf(thai, "ถ้ายอมแพ้ตอนนี้ ความคืบ"), (Lines{"ถ้ายอมแพ้ตอนนี้ ความคืบ", "หน้าจะหายไป!"}));

    // Set after the other cases because the lambdas share this style. Now the line is filled up to
    // the last syllable that fits.
    style.lineBreakWithoutSpace = true;
    EXPECT_EQ(linesOf(korean, "지금 포기하면 진행 상황이 사"), (Lines{"지금 포기하면 진행 상황이 사", "라집니다!"}));
}

TEST_F(SystemFontLabel, AlignsTextInItsBox) {
    const Size box(400, 200);
    float lineH = label("Hi", 30)->getContentSize().height;
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        // The tolerances turn these into ranges: on the left the middle of the ink must lie in
        // 0..30, on the right in 370..400, and vertically within the line's own height.
        float inkMidX, inkMidY;  // expected, pixels from the top-left
        float tolX, tolY;
    } cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, 15, lineH / 2, 15, lineH / 2},
        {TextHAlignment::CENTER, TextVAlignment::CENTER, 200, 100, 3, lineH / 2},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, 385, 200 - lineH / 2, 15, lineH / 2},
    };
    for (const Case& c : cases) {
        Label* l = label("Hi", 30, "Arial", box, c.h, c.v);
        EXPECT_EQ(l->getContentSize(), box);
        Ink ink = inkOf(planeOf(l));
        // Without ink the bounds still hold their start values and the middles below would be
        // meaningless.
        ASSERT_GT(ink.count, 0);
        EXPECT_NEAR(static_cast<float>(ink.minX + ink.maxX) / 2.0f, c.inkMidX, c.tolX);
        EXPECT_NEAR(static_cast<float>(ink.minY + ink.maxY) / 2.0f, c.inkMidY, c.tolY);
    }
    // Without a box, lines of a centred text are centred on each other.
    Label* multi = label("I\nlonger line", 30, "Arial", Size::ZERO, TextHAlignment::CENTER);
    Plane p = planeOf(multi);
    Plane firstLine;
    firstLine.w = p.w;
    firstLine.h = static_cast<int>(lineH);
    // The plane is stored row by row from the top, so its first w * lineH values are the first
    // line.
    firstLine.a.assign(p.a.begin(), p.a.begin() + static_cast<long>(p.w * firstLine.h));
    Ink first = inkOf(firstLine);
    // The short first line has its middle near the middle of the whole picture; aligned to the
    // left, it would sit at the edge.
    EXPECT_NEAR(static_cast<float>(first.minX + first.maxX) / 2.0f, static_cast<float>(p.w) / 2.0f, 3);
}

TEST_F(SystemFontLabel, ShadowAddsOffsetPixelsOutsideTheContentSize) {
    Label* plain = label("Shadow", 40);
    Label* shadowed = label("Shadow", 40);
    shadowed->enableShadow(Color4B(255, 0, 0, 255), Size(4, -4), 0);
    EXPECT_EQ(shadowed->getContentSize(), plain->getContentSize());
    Ink a = inkOf(planeOf(plain)), b = inkOf(planeOf(shadowed));
    EXPECT_GT(b.count, a.count + 50);
    const TextBitmap t = shadowed->drawPicture(), p = plain->drawPicture();
    // The picture grows by the shadow's offset while the content size stays, so a shadow does not
    // move neighbours in a layout.
    EXPECT_EQ(t.width, p.width + 4);
    shadowed->getTexture();
    // The shadow adds 4 rows at the bottom, so the text box begins 4 units above the picture's
    // lower edge.
    EXPECT_EQ(shadowed->getTextureBoxOrigin(), Vec2(0, 4));
    EXPECT_EQ(shadowed->getTextureRect().size, Size(static_cast<float>(t.width), static_cast<float>(t.height)));

    // The shadow is red and sits 4 right and 4 down (y up is negative) of the text.
    int red = 0;
    for (int y = 0; y + 4 < t.height; ++y)
        for (int x = 0; x + 4 < t.width; ++x) {
            const uint8_t* px = &t.pixels[(static_cast<size_t>(y + 4) * t.width + x + 4) * 4];
            // The plain picture is smaller, so places beyond it count as having no text.
            const uint8_t under =
                x < p.width && y < p.height ? p.pixels[(static_cast<size_t>(y) * p.width + x) * 4 + 3] : 0;
            // Looks for strong ink in the plain text whose counterpart 4 right and 4 down is
            // opaque red. Where the text lies over its own shadow the test may fail, so a modest
            // number of hits is enough.
            if (under > 200 && px[3] == 255 && px[0] > 200 && px[1] < 60) ++red;
        }
    EXPECT_GT(red, 30);

    Label* blurred = label("Shadow", 40);
    blurred->enableShadow(Color4B(0, 0, 0, 255), Size(4, -4), 3);
    // Blurring spreads the shadow into thin alpha values, which the usual threshold of 40 would
    // leave out.
    EXPECT_GT(inkOf(planeOf(blurred), 1).count, inkOf(planeOf(shadowed), 1).count);

    // The quad covers the whole picture, shifted so the text box stays at the content origin.
    testsupport::CaptureRenderer renderer;
    shadowed->setAnchorPoint(Vec2::ZERO);
    shadowed->visit(&renderer, AffineTransform::IDENTITY);
    ASSERT_EQ(renderer.allQuads().size(), 1u);
    // With the anchor at the lower left, the text box starts at 0 and the quad 4 below it.
    EXPECT_EQ(renderer.allQuads()[0].bl.vertex, Vec2(0, -4));
}

TEST_F(SystemFontLabel, SettersRelayoutAndColourChangesOnlyPixels) {
    // The empty label is used on, so the same object has to gain a size and a picture when text
    // arrives.
    Label* l = label("", 30);
    EXPECT_EQ(l->getContentSize(), Size::ZERO);
    EXPECT_EQ(l->getTexture(), nullptr);
    l->setString("Loading...0%");
    float small = l->getContentSize().width;
    l->setSystemFontSize(60);
    // Doubling the font size should about double the width; the factor 1.8 leaves room for
    // rounding.
    EXPECT_GT(l->getContentSize().width, small * 1.8f);
    l->setDimensions(200, 0);
    EXPECT_EQ(l->getContentSize().width, 200);
    EXPECT_GT(l->getStringNumLines(), 1);

    Size before = l->getContentSize();
    l->setTextColor(Color4B(89, 152, 231, 255));
    EXPECT_EQ(l->getContentSize(), before);
    const std::vector<uint8_t> px = l->drawPicture().pixels;
    bool found = false;
    // At alpha 255 a pixel holds the exact text colour, while an antialiased edge pixel may hold a
    // scaled one.
    for (size_t i = 0; i < px.size() && !found; i += 4)
        found = px[i + 3] == 255 && px[i] == 89 && px[i + 1] == 152 && px[i + 2] == 231;
    EXPECT_TRUE(found);
}
