/*
 * Probes single pixels of finished frames to check where solid rectangles land, how they blend,
 * how a design area of another shape is fitted into the window, and that a capture callback
 * receives the frame. The tests draw LayerColor nodes through the fixture's render; a changed
 * design resolution or a capture request has to be set up before that call.
 */
#include "tests/engine/render/RenderFixture.h"

#include "engine/scene/LayerColor.h"

using namespace engine;
using namespace engine::test;

namespace {
std::string str(const Color4B& c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}
}  // namespace

TEST_F(RenderTest, SolidRectsLandInDesignSpaceAndBlendPremultiplied) {
    Node* root = Node::create();
    auto* red = LayerColor::create(Color4B(255, 0, 0, 255), 100, 30);
    red->setPosition(10, 20);
    root->addChild(red);
    // Alpha 128 of 255 leaves 127/255 of what lies below: red 255 becomes 127 and blue adds 128,
    // while over black only the blue 128 remains.
    auto* halfBlue = LayerColor::create(Color4B(0, 0, 255, 128), 40, 40);
    halfBlue->setPosition(60, 30);  // half over the red
    root->addChild(halfBlue);
    Image img = render(root);
    ASSERT_EQ(img.getWidth(), SIZE);
    // The red covers x 10 to 109 and y 20 to 49, so these probes hit two opposite corners and then
    // one pixel beyond the left and top edges.
    EXPECT_TRUE(near(at(img, 10, 20), Color4B(255, 0, 0, 255))) << str(at(img, 10, 20));
    EXPECT_TRUE(near(at(img, 109, 49), Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(near(at(img, 9, 20), Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(near(at(img, 10, 50), Color4B(0, 0, 0, 255)));
    // Half blue over red and over black.
    EXPECT_TRUE(near(at(img, 70, 40), Color4B(127, 0, 128, 255), 3)) << str(at(img, 70, 40));
    EXPECT_TRUE(near(at(img, 70, 60), Color4B(0, 0, 128, 255), 3)) << str(at(img, 70, 60));
}

TEST_F(RenderTest, ShowAllLetterboxesTheDesignArea) {
    // A design twice as tall as wide on a square frame: centred, bars left and right.
    view->setDesignResolutionSize(128, 256, ResolutionPolicy::SHOW_ALL);
    // The height limits the scale to 256 / 256 = 1, so the area stays 128 wide and (256 - 128) / 2
    // = 64 columns are left on each side: white spans 64 to 191.
    auto* white = LayerColor::create(Color4B(255, 255, 255, 255), 128, 256);
    Image img = render(white, Color4B(0, 255, 0, 255));
    EXPECT_TRUE(near(at(img, 64, 128), Color4B(255, 255, 255, 255)));
    EXPECT_TRUE(near(at(img, 191, 10), Color4B(255, 255, 255, 255)));
    EXPECT_TRUE(near(at(img, 63, 128), Color4B(0, 0, 0, 255))) << "bars are black, not the clear colour";
    EXPECT_TRUE(near(at(img, 192, 128), Color4B(0, 0, 0, 255)));
}

TEST_F(RenderTest, CaptureNextFrameHandsOverTheFinishedFrame) {
    auto* layer = LayerColor::create(Color4B(10, 200, 30, 255), SIZE, SIZE);
    Image captured;
    renderer->captureNextFrame([&](const Image& img) { captured = img; });
    render(layer);
    ASSERT_FALSE(captured.empty());
    EXPECT_TRUE(near(at(captured, 5, 5), Color4B(10, 200, 30, 255)));
}
