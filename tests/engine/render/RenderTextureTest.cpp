/*
 * Checks drawing nodes into a texture and getting the pixels out again: composited into a screen
 * frame, read back as an image, saved to PNG files, and taken as a screenshot of the running
 * scene. Saved files are decoded again and probed at single texels. Asynchronous saves report
 * through a callback, so that test runs main loop frames until the reports are in. The last test
 * does without the fixture and opens no GL view.
 */
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/platform/Screenshot.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/FileUtils.h"
#include "tests/engine/TempDir.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;
using namespace engine::test;

namespace {

const Color4B RED(255, 0, 0, 255), GREEN(0, 255, 0, 255), BLUE(0, 0, 255, 255), BLACK(0, 0, 0, 255), CLEAR(0, 0, 0, 0);

// A file that cannot be opened yields no bytes; callers check the result for null before they use
// it.
Texture2D* readPNG(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return TextureCache::decodeImage(bytes.data(), bytes.size(), path);
}

// Row 0 is the top of the picture, unlike at(), whose y points up; callers therefore turn y over
// themselves.
Color4B texel(Texture2D* t, int x, int y) {
    const uint8_t* p = &t->getPixels()[(static_cast<size_t>(y) * t->getPixelsWide() + x) * 4];
    return Color4B(p[0], p[1], p[2], p[3]);
}

/// A 20 x 20 red square at (5, 5) inside a node.
Node* redSquare() {
    LayerColor* red = LayerColor::create(RED, 20, 20);
    red->setPosition(5, 5);
    return red;
}

}  // namespace

TEST_F(RenderTest, RenderTextureDrawsANodeMidFrameAndShowsItUpright) {
    RenderTexture* rt = RenderTexture::create(64, 64);
    ASSERT_NE(rt, nullptr);
    rt->setPosition(128, 128);  // the picture covers 96..160

    renderer->beginFrame(BLACK);
    LayerColor* blue = LayerColor::create(BLUE, 30, 30);
    // One square is drawn before the render target is used and one after it, so a viewport or
    // transform left behind would show in the green one.
    blue->visit(renderer.get(), AffineTransform::IDENTITY);
    rt->render(redSquare());  // a render target inside the frame must not disturb the screen's state
    LayerColor* green = LayerColor::create(GREEN, 30, 30);
    green->setPosition(200, 200);
    green->visit(renderer.get(), AffineTransform::IDENTITY);
    rt->visit(renderer.get(), AffineTransform::IDENTITY);
    renderer->endFrame();
    Image screen = renderer->readPixels();

    EXPECT_TRUE(near(at(screen, 10, 10), BLUE));
    EXPECT_TRUE(near(at(screen, 210, 210), GREEN));
    // The picture's corner is at 128 - 32 = 96 and the square fills 5..25 of it, so 106 is inside.
    // Upside down, the red would cover 135..155 and hit the next probe at 150.
    EXPECT_TRUE(near(at(screen, 96 + 10, 96 + 10), RED)) << "the square keeps its place, not flipped";
    EXPECT_TRUE(near(at(screen, 96 + 10, 160 - 10), BLACK));
    EXPECT_TRUE(near(at(screen, 150, 100), BLACK)) << "the cleared picture is transparent";

    Image picture = rt->newImage();
    ASSERT_EQ(picture.getWidth(), 64);
    EXPECT_TRUE(near(picture.pixelAt(10, 63 - 10), RED));
    EXPECT_TRUE(near(picture.pixelAt(40, 40), CLEAR));
}

TEST_F(RenderTest, RenderTextureSavesPNGAsynchronouslyAndReportsTheFullPath) {
    TempDir folder("korvane-render-save");
    const std::string dir = folder.path() + "/";
    FileUtils::getInstance()->setWritablePath(dir);
    RenderTexture* rt = RenderTexture::create(32, 32);
    rt->render(redSquare());
    rt->retain();  // ours; the frame's pool holds the other until the first frame ends

    std::vector<std::string> reported;
    auto record = [&](RenderTexture* texture, const std::string& path) {
        EXPECT_EQ(texture, rt);
        reported.push_back(path);
    };
    ASSERT_TRUE(rt->saveToFile("inside.png", true, record));
    ASSERT_TRUE(rt->saveToFile(dir + "opaque.png", false, record));
    // A path that cannot be written is still accepted; the failure arrives through the callback.
    // The empty name below is refused at once and adds no report.
    ASSERT_TRUE(rt->saveToFile("/no/such/folder/x.png", true, record));
    EXPECT_FALSE(rt->saveToFile("", true, record));
    // One reference from creation, one from retain() and one hold shared by the three pending
    // saves. After the loop just the test's own is left.
    EXPECT_EQ(rt->getReferenceCount(), 3u) << "held once more while saves are pending";
    // The limit makes a lost report end in a failed assertion after some seconds, not in a hang.
    for (int i = 0; i < 500 && reported.size() < 3; ++i) {
        Director::getInstance()->mainLoop(0.01f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(reported.size(), 3u);
    EXPECT_EQ(rt->getPendingSaves(), 0u);
    EXPECT_EQ(rt->getReferenceCount(), 1u);
    // Sorting frees the checks from the order in which the saves finish; the empty path sorts
    // first.
    std::sort(reported.begin(), reported.end());
    EXPECT_EQ(reported[0], "") << "a failed write reports an empty path";
    EXPECT_EQ(reported[1], dir + "inside.png");
    EXPECT_EQ(reported[2], dir + "opaque.png");

    Texture2D* inside = readPNG(dir + "inside.png");
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->getPixelsWide(), 32);
    EXPECT_TRUE(near(texel(inside, 10, 31 - 10), RED));
    // The square fills columns 5..24 and rows 7..26 from the top, so (28, 2) shows the cleared
    // background.
    EXPECT_EQ(texel(inside, 28, 2).a, 0) << "alpha kept";
    Texture2D* opaque = readPNG(dir + "opaque.png");
    ASSERT_NE(opaque, nullptr);
    EXPECT_EQ(texel(opaque, 28, 2), BLACK) << "alpha forced to 255";
    rt->release();
}

TEST_F(RenderTest, ScreenshotSavesTheRunningSceneOpaque) {
    TempDir folder("korvane-render-shot");
    const std::string path = folder / "screen.png";
    Scene* scene = Scene::create();
    LayerColor* layer = LayerColor::create(Color4B(0, 255, 0, 128), 100, 100);
    scene->addChild(layer);
    Director::getInstance()->runWithScene(scene);
    // With drawing switched off, the main loop is not relied on to leave a finished picture for
    // the screenshot.
    Director::getInstance()->setDrawEnabled(false);
    Director::getInstance()->mainLoop(0);
    ASSERT_TRUE(Screenshot::saveScreen(path));
    Texture2D* shot = readPNG(path);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->getPixelsWide(), SIZE);
    // Green at alpha 128 over black gives 255 * 128 / 255 = 128, and the file's alpha is 255.
    EXPECT_TRUE(near(texel(shot, 50, SIZE - 50), Color4B(0, 128, 0, 255)));
    EXPECT_TRUE(near(texel(shot, 200, 20), BLACK));
}

TEST(RenderTextureWithoutGL, ReadsBackTransparentAndScreenshotsFail) {
    RenderTexture* rt = RenderTexture::create(8, 4);
    ASSERT_NE(rt, nullptr);
    rt->render(redSquare());
    Image img = rt->newImage();
    EXPECT_EQ(img.getWidth(), 8);
    EXPECT_EQ(img.pixelAt(1, 1), Color4B(0, 0, 0, 0));
    EXPECT_EQ(RenderTexture::create(0, 5), nullptr);
    EXPECT_FALSE(Screenshot::saveScreen(::testing::TempDir() + "never.png"));
    // No fixture tears down after this test, so it removes the director itself.
    Director::destroyInstance();
}
