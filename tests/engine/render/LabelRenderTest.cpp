// Labels through the GL renderer: the text lands in its box, in its colour, and shaped scripts keep
// their shaped width on screen.
#include <gtest/gtest.h>

#include <string>

#include "RenderFixture.h"
#include "engine/scene/Label.h"

namespace engine::test {
namespace {

struct Ink {
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1, count = 0;
    int width() const { return maxX >= minX ? maxX - minX + 1 : 0; }
};

// Pixels brighter than the dark clear colour, in design coordinates.
Ink inkOf(const Image& image) {
    Ink ink;
    for (int y = 0; y < image.getHeight(); ++y) {
        for (int x = 0; x < image.getWidth(); ++x) {
            Color4B c = image.pixelAt(x, image.getHeight() - 1 - y);
            if (c.r + c.g + c.b < 3 * 60) continue;
            ++ink.count;
            ink.minX = std::min(ink.minX, x);
            ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y);
            ink.maxY = std::max(ink.maxY, y);
        }
    }
    return ink;
}

class LabelRender : public RenderTest {
protected:
    Image draw(const std::string& text, const Color4B& colour = Color4B::WHITE) {
        Node* root = Node::create();
        Label* label = Label::createWithSystemFont(text, "Arial", 32);
        label->setTextColor(colour);
        label->setPosition(SIZE / 2.0f, SIZE / 2.0f);
        root->addChild(label);
        lastSize = label->getContentSize();
        return render(root);
    }

    Size lastSize;
};

TEST_F(LabelRender, TextLandsInsideItsCentredBoxInItsColour) {
    Image image = draw("Korvane 42", Color4B(255, 64, 64, 255));
    Ink ink = inkOf(image);
    ASSERT_GT(ink.count, 50);
    EXPECT_GE(ink.minX, SIZE / 2 - lastSize.width / 2 - 1);
    EXPECT_LE(ink.maxX, SIZE / 2 + lastSize.width / 2 + 1);
    EXPECT_GE(ink.minY, SIZE / 2 - lastSize.height / 2 - 1);
    EXPECT_LE(ink.maxY, SIZE / 2 + lastSize.height / 2 + 1);
    EXPECT_NEAR((ink.minX + ink.maxX) / 2.0, SIZE / 2.0, 4);
    // The brightest pixel is the text colour, not white and not tinted twice.
    Color4B brightest(0, 0, 0, 255);
    for (int y = ink.minY; y <= ink.maxY; ++y) {
        for (int x = ink.minX; x <= ink.maxX; ++x) {
            Color4B c = at(image, x, y);
            if (c.r > brightest.r) brightest = c;
        }
    }
    EXPECT_GE(brightest.r, 240);
    EXPECT_LE(brightest.g, 90);
}

TEST_F(LabelRender, ArabicAndThaiKeepTheirShapedWidthOnScreen) {
    struct Case {
        const char* name;
        std::string word;
        std::vector<std::string> letters;
    } cases[] = {
        {"arabic", "مرحبا", {"م", "ر", "ح", "ب", "ا"}},
        {"thai", "สวัสดีครับ", {"ส", "วั", "ส", "ดี", "ค", "รั", "บ"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int separate = 0;
        for (const std::string& letter : c.letters) {
            draw(letter);
            separate += static_cast<int>(lastSize.width);
        }
        Ink shaped = inkOf(draw(c.word));
        ASSERT_GT(shaped.count, 0);
        // What reaches the screen spans the shaped layout's width...
        EXPECT_NEAR(shaped.width(), lastSize.width, lastSize.width * 0.25f);
        // ...which, joined and shaped, is not the sum of the letters drawn alone.
        EXPECT_GT(std::abs(separate - static_cast<int>(lastSize.width)), 4);
    }
}

}  // namespace
}  // namespace engine::test
