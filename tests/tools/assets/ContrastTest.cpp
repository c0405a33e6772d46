// Text on buttons and panels stays readable: every text colour the screens put on a button, against every
// pixel of the built button picture where the text sits, reaches 4.5:1 (the usual bar for body text).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "AssetChecks.h"
#include "app/DataDecode.h"
#include "engine/base/GlobalState.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/services/FileUtils.h"
#include "screens/GameReliveDialog.h"

namespace {

using namespace engine;

constexpr float kMinimum = 4.5f;

// Where a label sits on its button, as fractions of the picture (x from the left, y from the top).
struct TextOnButton {
    const char* picture;
    Color3B text;
    float x0, x1, y0, y1;
    const char* where;  // the screen that draws it
};

// Text colours as the screens set them; the middle of a button is where its centred label goes.
const TextOnButton kPairs[] = {
    {"song/kk4.png", Color3B::WHITE, 0.2f, 0.8f, 0.22f, 0.78f, "song row, Start"},
    {"song/kk1.png", Color3B::WHITE, 0.2f, 0.8f, 0.22f, 0.78f, "song row, gold price"},
    {"song/kk2.png", Color3B::WHITE, 0.2f, 0.8f, 0.22f, 0.78f, "song row, video unlock"},
    {"song/H_XZ2.png", Color3B::WHITE, 0.2f, 0.8f, 0.22f, 0.78f, "song list, chosen tab"},
    {"fuhuo/fuhuo_btn.png", Color3B::WHITE, 0.2f, 0.8f, 0.22f, 0.78f, "pause panel"},
    {"fuhuo/fh_bt_1.png", Color3B::WHITE, 0.2f, 0.8f, 0.22f, 0.78f, "revival, video button"},
    {"fuhuo/fh_bt_2.png", Color3B::WHITE, 0.2f, 0.8f, 0.22f, 0.78f, "last chance, video button"},
    {"over/AD2.png", Color3B::WHITE, 0.74f, 0.93f, 0.22f, 0.78f, "results, video bonus \"20\""},
    {"bg/retry_btn.png", Color3B::WHITE, 0.2f, 0.8f, 0.22f, 0.78f, "download, Retry"},
};

class ButtonText : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils* files = FileUtils::getInstance();
        files->setSearchPaths({KORVANE_ASSET_DIR});
        files->setDecodeHook(xom_DataDecodeFun);
        files->setDecodeKey("png", KORVANE_DATA_CRYPTO_KEY);
        files->setDecodeKey("jpg", KORVANE_DATA_CRYPTO_KEY);
    }
    void TearDown() override { engine::GlobalState::shutdown(); }
};

TEST_F(ButtonText, WhiteLabelsStandOutOfEveryButtonTheyAreDrawnOn) {
    for (const TextOnButton& pair : kPairs) {
        Texture2D* t = TextureCache::getInstance()->addImage(pair.picture);
        ASSERT_NE(t, nullptr) << pair.picture;
        const int w = t->getPixelsWide(), h = t->getPixelsHigh();
        const float text = assetcheck::relativeLuminance(pair.text);
        float worst = 21;
        for (int y = static_cast<int>(pair.y0 * static_cast<float>(h));
             y < static_cast<int>(pair.y1 * static_cast<float>(h)); ++y)
            for (int x = static_cast<int>(pair.x0 * static_cast<float>(w));
                 x < static_cast<int>(pair.x1 * static_cast<float>(w)); ++x)
                if (t->alphaAt(x, y) >= 250)
                    worst = std::min(worst, assetcheck::contrastOf(text, assetcheck::relativeLuminance(
                                                                             assetcheck::straightColourAt(t, x, y))));
        EXPECT_GE(worst, kMinimum) << pair.picture << " (" << pair.where << ")";
    }
}

// The last chance's warning is drawn on the revival panel: ink at 178 of 255 over the run. Whatever the run
// shows through it (at worst a white flash), the warning must stay readable.
TEST(PanelText, TheLastChanceWarningReadsOverAnyRunBehindThePanel) {
    const Color3B ink(11, 11, 43), warning = GameReliveDialog::kWarningColor;  // ink: the panel's "mask9.png"
    const float panelAlpha = GameReliveDialog::kPanelOpacity / 255.0f;
    for (const Color3B& behind : {Color3B::BLACK, Color3B(58, 28, 113), Color3B::WHITE}) {
        auto mix = [&](uint8_t a, uint8_t b) {
            return static_cast<uint8_t>(a * panelAlpha + b * (1 - panelAlpha) + 0.5f);
        };
        const Color3B panel(mix(ink.r, behind.r), mix(ink.g, behind.g), mix(ink.b, behind.b));
        EXPECT_GE(assetcheck::contrastOf(assetcheck::relativeLuminance(warning), assetcheck::relativeLuminance(panel)),
                  kMinimum)
            << "behind the panel: " << int(behind.r) << "," << int(behind.g) << "," << int(behind.b);
    }
}

// A toast ("Not enough gold!", "Coming soon") rises over the song rows: its white text must read over
// whatever row lies behind it, and the rows may show through its panel only faintly, or their own words
// and buttons compete with the toast's.
TEST_F(ButtonText, ToastsReadOverAnyRowBehindThem) {
    Texture2D* t = TextureCache::getInstance()->addImage("qx_bg_3.png");
    ASSERT_NE(t, nullptr);
    const int w = t->getPixelsWide(), h = t->getPixelsHigh();
    // The brightest things of a row: white labels, the title's pink and cyan, the play button's rim.
    const Color3B behinds[] = {Color3B::WHITE, Color3B(252, 167, 255), Color3B(150, 255, 254), Color3B(127, 245, 255)};
    const float text = assetcheck::relativeLuminance(Color3B::WHITE);
    float worstText = 21, worstShowThrough = 1;
    // The stretched middle of the panel, where the text stands (its cap insets are 240,60 of 481 x 121).
    for (int y = h / 4; y < 3 * h / 4; ++y) {
        for (int x = w / 4; x < 3 * w / 4; ++x) {
            const Color3B panel = assetcheck::straightColourAt(t, x, y);
            const float alpha = t->alphaAt(x, y) / 255.0f;
            const float bare = assetcheck::relativeLuminance(panel);
            for (const Color3B& behind : behinds) {
                auto mix = [alpha](uint8_t a, uint8_t b) {
                    return static_cast<uint8_t>(a * alpha + b * (1 - alpha) + 0.5f);
                };
                const Color3B seen(mix(panel.r, behind.r), mix(panel.g, behind.g), mix(panel.b, behind.b));
                const float lum = assetcheck::relativeLuminance(seen);
                worstText = std::min(worstText, assetcheck::contrastOf(text, lum));
                worstShowThrough = std::max(worstShowThrough, assetcheck::contrastOf(lum, bare));
            }
        }
    }
    EXPECT_GE(worstText, kMinimum);
    EXPECT_LE(worstShowThrough, 1.25f) << "the rows behind the toast show through";
}

}  // namespace
