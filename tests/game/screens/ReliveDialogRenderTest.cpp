// Draws both views of the revival dialog through the GL renderer (offscreen, software rasteriser) at
// the reference 720 x 1280 and keeps the frames in the build folder for review.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/Director.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/platform/Screenshot.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Image.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "screens/GameReliveDialog.h"
#include "tests/support/GameTestFixture.h"

namespace {

class ReliveDialogRenderTest : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        ASSERT_TRUE(openGLView()) << "the offscreen GL view must open";
        // A bright game underneath shows how much the panel dims it.
        scene()->addChild(engine::LayerColor::create(engine::Color4B(90, 200, 255, 255)), -10);
    }
    void TearDown() override { GameTestFixture::TearDown(); }
    engine::Image shoot(const std::string& name) {
        engine::Director::getInstance()->drawScene();
        engine::Image frame = engine::Screenshot::captureScreen();
        // In the test's own temporary folder; KORVANE_SHOT_DIR keeps them somewhere to look at.
        const char* keep = std::getenv("KORVANE_SHOT_DIR");
        const std::string dir = keep && *keep ? std::string(keep) : ::testing::TempDir() + "screenshots";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(frame.saveToPNG(dir + "/" + name + ".png", false));
        return frame;
    }
    /// Brightness at design point (x, y), y up.
    static int light(const engine::Image& image, int x, int y) {
        const engine::Color4B c = image.pixelAt(x, image.getHeight() - 1 - y);
        return c.r + c.g + c.b;
    }
};

TEST_F(ReliveDialogRenderTest, BothViewsDimTheGameAndShowTheirPieces) {
    const int undimmed = light(shoot("relive_before"), 700, 1260);
    GameReliveDialog* dialog = GameReliveDialog::create();
    scene()->addChild(dialog, 1000);
    dialog->setRunProgress(73);
    dialog->initView();
    step(2.6f);  // count-down at 3, both buttons popped in
    const engine::Image first = shoot("relive_countdown");
    ASSERT_FALSE(first.empty());
    const int dimmed = light(first, 700, 1260);
    EXPECT_LT(dimmed, undimmed * 3 / 4) << "the panel dims the game";
    EXPECT_GT(light(first, 360, 717), light(first, 700, 1260)) << "the count-down ring stands at 56% of the height";

    dialog->noBtnCallback(nullptr);
    step(2.6f);
    const engine::Image last = shoot("relive_lastchance");
    EXPECT_NEAR(light(last, 700, 1260), dimmed, 3) << "the hidden first panel leaves one dimming, not two";
}

}  // namespace
