/*
 * Lays out short texts with a small bitmap font whose metrics are known and compares label sizes
 * and glyph quads with values worked out by hand. A capturing renderer takes the place of a real
 * one, so the tests read the vertices and texture coordinates that a label would submit for
 * drawing. The reset after each test also drops the search path that was added for the fixtures.
 */
#include <gtest/gtest.h>

#include "engine/base/GlobalState.h"
#include "engine/render/BMFontConfiguration.h"
#include "engine/scene/Label.h"
#include "engine/services/FileUtils.h"
#include "tests/engine/CaptureRenderer.h"

using namespace engine;
using testsupport::CaptureRenderer;

namespace {

// digits.fnt: '0', '1', '2' (12 x 24 pixels, xoffset 1, yoffset 4, xadvance 14), a space (advance 10),
// kerning '1','2' = -3, lineHeight 36, cells of 16 pixels in a 64 x 32 page; '日' and the small kana 'ょ'
// drawn with the cells of '0' and '1'.
class BMFontLabel : public ::testing::Test {
protected:
    void SetUp() override { FileUtils::getInstance()->addSearchPath(KORVANE_SOURCE_DIR "/tests/fixtures/"); }
    void TearDown() override { GlobalState::shutdown(); }

    // With the anchor at zero and no transform, vertices come out in the label's own space,
    // measured from its bottom left corner. An empty label may submit nothing, hence at most one
    // submission and not exactly one.
    static std::vector<V2F_C4B_T2F_Quad> quadsOf(Label* label) {
        CaptureRenderer renderer;
        label->setAnchorPoint(Vec2::ZERO);
        label->visit(&renderer, AffineTransform::IDENTITY);
        EXPECT_LE(renderer.submissions.size(), 1u);
        return renderer.allQuads();
    }
};

}  // namespace

TEST_F(BMFontLabel, LaysOutGlyphsByOffsetAdvanceAndKerning) {
    Label* label = Label::createWithBMFont("text/digits.fnt", "012");
    ASSERT_TRUE(label->isBMFont());
    // The third pen is 14 + 14 - 3 = 25, and 25 + 14 = 39 is the width.
    EXPECT_EQ(label->getContentSize(), Size(39, 36));  // pens 0, 14, 25 (kerned); last glyph ends at 39
    auto quads = quadsOf(label);
    ASSERT_EQ(quads.size(), 3u);
    // Each pen position plus the xoffset of 1.
    const float lefts[] = {1, 15, 26};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(quads[i].bl.vertex, Vec2(lefts[i], 36 - 4 - 24));
        EXPECT_EQ(quads[i].tr.vertex, Vec2(lefts[i] + 12, 36 - 4));
    }
    // '1' is the second cell of the page; v grows downwards from the top row.
    EXPECT_FLOAT_EQ(quads[1].tl.u, 16.0f / 64);
    EXPECT_FLOAT_EQ(quads[1].tl.v, 4.0f / 32);
    // The cell starts at 16 and the glyph is 12 wide, so it ends at 28; vertically it runs from 4
    // to 4 + 24 = 28 of 32.
    EXPECT_FLOAT_EQ(quads[1].br.u, 28.0f / 64);
    EXPECT_FLOAT_EQ(quads[1].br.v, 28.0f / 32);

    label->setString("0");
    EXPECT_EQ(label->getContentSize(), Size(14, 36));
    label->setString("");
    // Empty text has no height either, not even one line's 36.
    EXPECT_EQ(label->getContentSize(), Size::ZERO);
    EXPECT_TRUE(quadsOf(label).empty());
}

TEST_F(BMFontLabel, SkipsMissingGlyphsWithOneLogLinePerLabel) {
    // Capturing starts before the label is made, because the first missing glyph is already met on
    // creation.
    testing::internal::CaptureStderr();
    Label* label = Label::createWithBMFont("text/digits.fnt", "0x1");
    // Repeats the missing 'x' and adds a missing 'y'; neither may log again.
    label->setString("1y0x");
    std::string log = testing::internal::GetCapturedStderr();
    size_t lines = 0;
    for (size_t at = log.find("has no glyph"); at != std::string::npos; at = log.find("has no glyph", at + 1)) ++lines;
    EXPECT_EQ(lines, 1u);
    auto quads = quadsOf(label);
    ASSERT_EQ(quads.size(), 2u);
    // The skipped 'y' adds no advance, so '0' has its pen at 14 and its left edge at 14 + 1.
    EXPECT_EQ(quads[1].bl.vertex.x, 15);  // a skipped glyph takes no room
}

TEST_F(BMFontLabel, LinesAlignAndWrapWhereLinesMayBreak) {
    Label* centred = Label::createWithBMFont("text/digits.fnt", "0\n012", TextHAlignment::CENTER);
    EXPECT_EQ(centred->getContentSize(), Size(39, 72));
    auto quads = quadsOf(centred);
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_EQ(quads[0].tl.vertex, Vec2(12 + 1, 72 - 4));  // (39 - 14) / 2 rounded down
    EXPECT_EQ(quads[1].tl.vertex, Vec2(1, 36 - 4));

    Label* right = Label::createWithBMFont("text/digits.fnt", "0\n012", TextHAlignment::RIGHT);
    // The short line moves by the full difference, 39 - 14 = 25.
    EXPECT_EQ(quadsOf(right)[0].tl.vertex.x, 25 + 1);

    Label* wrapped = Label::createWithBMFont("text/digits.fnt", "01 20", TextHAlignment::LEFT, 30);
    EXPECT_EQ(wrapped->getStringNumLines(), 2);
    // "01" is 28 wide and "20" would go past 30, so the line breaks at the space. The space is not
    // counted in the width and gives no quad.
    EXPECT_EQ(wrapped->getContentSize(), Size(28, 72));
    quads = quadsOf(wrapped);
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_EQ(quads[2].tl.vertex, Vec2(1, 36 - 4));  // "20" starts the second line

    // Japanese breaks between characters, but a small kana never starts a line: "日" / "日ょ".
    Label* kana = Label::createWithBMFont("text/digits.fnt", "日日ょ", TextHAlignment::LEFT, 30);
    // Two characters take 28 of the 30, so a plain wrap would leave the kana alone on line two;
    // the character before it moves down with it.
    EXPECT_EQ(kana->getStringNumLines(), 2);
    quads = quadsOf(kana);
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[1].tl.vertex, Vec2(1, 36 - 4));
    EXPECT_EQ(quads[2].tl.vertex, Vec2(15, 36 - 4));
}

TEST_F(BMFontLabel, TintAndOpacityReachEveryGlyphInOneSubmission) {
    Label* label = Label::createWithBMFont("text/digits.fnt", "0120");
    label->setColor(Color3B(255, 128, 0));
    label->setOpacity(128);
    CaptureRenderer renderer;
    label->visit(&renderer, AffineTransform::IDENTITY);
    ASSERT_EQ(renderer.submissions.size(), 1u);
    EXPECT_EQ(renderer.submissions[0].texture, label->getTexture());
    // Opacity goes into alpha only; the colour channels are not multiplied by it.
    for (const auto& q : renderer.allQuads()) EXPECT_EQ(q.tl.color, Color4B(255, 128, 0, 128));
}

TEST_F(BMFontLabel, BrokenFilesGiveAnEmptyLabel) {
    for (const char* file : {"text/broken.fnt", "text/missing.fnt"}) {
        SCOPED_TRACE(file);
        Label* label = Label::createWithBMFont(file, "012");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getContentSize(), Size::ZERO);
        // New text does not bring the font back: the label stays empty, but it can still be used.
        label->setString("10");
        EXPECT_TRUE(quadsOf(label).empty());
    }
    auto parsed = BMFontConfiguration::parse("common lineHeight=20\npage id=0 file=\"a.png\"\nchar id=65 x=1", "t");
    ASSERT_NE(parsed, nullptr);
    // 'A' is character 65, the id given in the text.
    ASSERT_NE(parsed->glyph('A'), nullptr);
    EXPECT_TRUE(parsed->glyph('A')->rect.equals(Rect(1, 0, 0, 0)));  // missing fields read as 0
}
