// The toolkit's touch sprite and check box on the null renderer, and the grey look through GL.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/actions/CallFunc.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/platform/Screenshot.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "gui/xomUICheckBox.h"
#include "gui/xomUISpriteEx.h"
#include "tests/support/GameTestFixture.h"

namespace {

using engine::Vec2;

// The touch sound is a static setting shared by every sprite, so it is set after the base SetUp
// and cleared before the base TearDown. Without the clearing, the path would still be set when the
// next test creates a sprite.
class SpriteExTest : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        xomUISpriteEx::setTouchMusic("mp3/btn.mp3");
    }
    void TearDown() override {
        xomUISpriteEx::setTouchMusic("");
        GameTestFixture::TearDown();
    }

    /// A sprite of the 176 x 76 pill centred at (360, 640), counting its taps.
    xomUISpriteEx* pill(int* taps, int* begins = nullptr) {
        xomUISpriteEx* s = xomUISpriteEx::create("song/kk4.png");
        s->setPosition(360, 640);
        // The callback checks that the sprite passes itself as the target. Both taps and s are
        // captured as raw pointers, so the caller's counter has to outlive the sprite's last
        // touch.
        s->setEndTouchCallback(engine::CallFuncN::create([taps, s](engine::Node* target) {
            EXPECT_EQ(target, s);
            ++*taps;
        }));
        // A caller that passes no begins counter gets a sprite without a begin callback, so the
        // sprite is also exercised with that callback unset.
        if (begins) s->setBeginTouchCallback(engine::CallFunc::create([begins] { ++*begins; }));
        scene()->addChild(s);
        step(0.02f);
        return s;
    }
    // Counts the playEffect calls recorded on the audio backend so far in the test. Nothing here
    // resets the record, so the result is a running total and not the clicks of the last touch.
    int clicks() const {
        int n = 0;
        for (const auto& call : audio()->getCalls()) n += call.name == "playEffect";
        return n;
    }
    engine::GLView* view() const { return engine::Director::getInstance()->getOpenGLView(); }
};

// The begin callback is expected inside handleTouchBegin, before any frame runs, while the scale
// is read only after a step has let the zoom finish.
TEST_F(SpriteExTest, PressGrowsReleaseInsideTapsOnce) {
    int taps = 0, begins = 0;
    xomUISpriteEx* s = pill(&taps, &begins);
    ASSERT_EQ(s->getContentSize(), engine::Size(176, 76));
    view()->handleTouchBegin(1, Vec2(360, 640));
    EXPECT_EQ(begins, 1);
    step(0.1f);
    EXPECT_FLOAT_EQ(s->getScaleX(), 1.2f);
    EXPECT_FLOAT_EQ(s->getRestingScale(), 1.0f) << "the zoom does not move the resting scale";
    view()->handleTouchEnd(1, Vec2(360, 640));
    step(0.1f);
    EXPECT_FLOAT_EQ(s->getScaleX(), 1.0f);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(clicks(), 1);

    // The zoom is a fixed addition of 0.2 and not a factor: a resting scale of 2.0 grows to 2.2,
    // where multiplying by 1.2 would give 2.4. The release must return to 2.0, the new resting
    // scale, and not to 1.0.
    s->setScale(2.0f);
    view()->handleTouchBegin(1, Vec2(360, 640));
    step(0.1f);
    EXPECT_FLOAT_EQ(s->getScaleX(), 2.2f) << "the zoom adds its delta to the resting scale";
    view()->handleTouchEnd(1, Vec2(360, 640));
    step(0.1f);
    EXPECT_FLOAT_EQ(s->getScaleX(), 2.0f);
}

TEST_F(SpriteExTest, PressAndCancelRules) {
    // Moves are single steps in node space; the sprite's box runs from (272, 602) to (448, 678).
    struct Case {
        const char* what;
        std::vector<Vec2> path;  // press, moves..., release
        bool cancel;
        int taps;
    };
    // The limit of 30 applies to each move and not to the whole path: "small moves" travels about
    // 61 units in steps of 20, 25.5 and 15.8 and still taps. In "one step over 30" the finger
    // jumps 31 units but stays inside the box, so only the step length can cancel it. "out and
    // back" keeps its steps at 25 or less and ends where it began, but at y 685 it has left the
    // box, whose top is 678.
    const Case cases[] = {
        {"tap", {{360, 640}, {360, 640}}, false, 1},
        {"small moves", {{300, 640}, {320, 640}, {345, 645}, {360, 640}}, false, 1},
        {"one step over 30", {{300, 640}, {331, 640}, {331, 640}}, false, 0},
        {"out and back", {{300, 640}, {300, 660}, {300, 685}, {300, 660}, {300, 640}}, false, 0},
        {"release outside", {{440, 640}, {460, 640}, {460, 640}}, false, 0},
        {"press outside", {{460, 640}, {440, 640}}, false, 0},
        {"cancelled", {{360, 640}, {360, 640}}, true, 0},
    };
    int taps = 0;
    xomUISpriteEx* s = pill(&taps);
    for (const Case& c : cases) {
        // The callback writes through a pointer to this variable, so setting it to 0 here makes
        // each row count its own taps.
        taps = 0;
        view()->handleTouchBegin(1, c.path.front());
        // Sends only the points between the first and the last. A path of two points skips this
        // loop, and its last point is sent below as a move followed by the release, or as the
        // cancel alone.
        for (size_t i = 1; i + 1 < c.path.size(); ++i) view()->handleTouchMove(1, c.path[i]);
        if (c.cancel) {
            view()->handleTouchCancel(1, c.path.back());
        } else {
            view()->handleTouchMove(1, c.path.back());
            view()->handleTouchEnd(1, c.path.back());
        }
        // Gives the zoom time to run back before the scale is read and the next press starts, so
        // no row begins with a sprite that is still shrinking.
        step(0.15f);
        EXPECT_EQ(taps, c.taps) << c.what;
        EXPECT_FLOAT_EQ(s->getScaleX(), 1.0f) << c.what << ": the scale is always restored";
    }
    // The total covers the whole table: the first two rows tap and each adds one click, and the
    // five rows that end without a tap add none.
    EXPECT_EQ(clicks(), 2) << "the sound plays only with a tap";
}

TEST_F(SpriteExTest, MarginsHiddenParentsAndDisabling) {
    int taps = 0;
    xomUISpriteEx* s = pill(&taps);
    // The content starts at x 272, so 267 misses by 5. With margins of 10 the touch area starts at
    // 262 and the same point hits.
    tap(Vec2(267, 640));
    EXPECT_EQ(taps, 0) << "5 units left of the content";
    s->setTouchMargins(engine::Rect(10, 10, 10, 10));
    tap(Vec2(267, 640));
    EXPECT_EQ(taps, 1) << "inside the 10-unit margin";
    // The top edge is 678 and the margin raises it to 688, so y 690 still misses and the count
    // stays at 1.
    tap(Vec2(360, 690));
    EXPECT_EQ(taps, 1) << "12 units above the content";

    engine::Node* holder = engine::Node::create();
    scene()->addChild(holder);
    int inner = 0;
    xomUISpriteEx* child = xomUISpriteEx::create("song/kk1.png");
    child->setPosition(360, 200);
    child->setEndTouchCallback(engine::CallFunc::create([&inner] { ++inner; }));
    holder->addChild(child);
    step(0.02f);
    // Only the holder is hidden and the child's own visible flag is left alone, so the sprite has
    // to look at its parent to refuse the touch.
    holder->setVisible(false);
    tap(Vec2(360, 200));
    EXPECT_EQ(inner, 0) << "a sprite whose parent is hidden claims nothing";
    holder->setVisible(true);
    tap(Vec2(360, 200));
    EXPECT_EQ(inner, 1);

    s->setTouchEnable(false);
    tap(Vec2(360, 640));
    EXPECT_EQ(taps, 1);
    // Off the stage and back: a disabled sprite stays disabled.
    engine::RefPtr<xomUISpriteEx> keep(s);
    // Leaving the scene drops the parent's reference, so keep has to hold the sprite until it is
    // added again. Passing false skips the cleanup, and the end callback is still expected to work
    // afterwards.
    s->removeFromParentAndCleanup(false);
    scene()->addChild(s);
    step(0.02f);
    tap(Vec2(360, 640));
    EXPECT_EQ(taps, 1);
    // Turning touch on again shows that the taps above were refused because of the disabled state,
    // and that the sprite did not lose its registration or callback on the way.
    s->setTouchEnable(true);
    tap(Vec2(360, 640));
    EXPECT_EQ(taps, 2);
}

// The sprite sits two levels deep so that the parent and the grandparent can be hidden separately.
// Hiding outer does not stop the tap, but hiding holder does.
TEST_F(SpriteExTest, MultiTouchModeUsesTheFirstTouchAndOnlyTheParentsVisibility) {
    engine::Node* holder = engine::Node::create();
    engine::Node* outer = engine::Node::create();
    outer->addChild(holder);
    scene()->addChild(outer);
    int taps = 0;
    xomUISpriteEx* s = xomUISpriteEx::create("song/kk4.png");
    s->setTouchMode(1);
    s->setPosition(360, 640);
    s->setEndTouchCallback(engine::CallFunc::create([&taps] { ++taps; }));
    holder->addChild(s);
    step(0.02f);
    tap(Vec2(360, 640));
    EXPECT_EQ(taps, 1);
    outer->setVisible(false);
    tap(Vec2(360, 640));
    EXPECT_EQ(taps, 2) << "only the parent's visibility counts in this mode";
    holder->setVisible(false);
    tap(Vec2(360, 640));
    EXPECT_EQ(taps, 2);
    s->setTouchMode(7);
    // The sprite is already in the scene, so its touch is registered again by hand after the mode
    // changes. The holder is then shown again, so that the missing tap is due to the mode and not
    // to visibility.
    s->regTouchEvent();
    holder->setVisible(true);
    tap(Vec2(360, 640));
    EXPECT_EQ(taps, 2) << "an unknown mode registers nothing";
}

TEST_F(SpriteExTest, DownFrameShowsWhilePressedAndTextSpritesSizeToTheirLabel) {
    int taps = 0;
    xomUISpriteEx* s = xomUISpriteEx::create("song/H_X2.png", "song/H_X.png");
    s->setPosition(100, 100);
    s->setEndTouchCallback(engine::CallFunc::create([&taps] { ++taps; }));
    scene()->addChild(s);
    step(0.02f);
    // A sprite created with a second image swaps pictures on a press and does not zoom. The
    // textures are compared with no step in between, so both swaps have to happen inside the touch
    // handlers.
    EXPECT_FALSE(s->isZoomOnTouch());
    engine::Texture2D* normal = s->getTexture();
    view()->handleTouchBegin(1, Vec2(100, 100));
    EXPECT_NE(s->getTexture(), normal) << "the down frame shows";
    view()->handleTouchEnd(1, Vec2(100, 100));
    EXPECT_EQ(s->getTexture(), normal);
    EXPECT_EQ(taps, 1);

    xomUISpriteEx* text = xomUISpriteEx::createWithString("Play");
    ASSERT_NE(text->getStringLabel(), nullptr);
    EXPECT_TRUE(text->isZoomOnTouch());
    EXPECT_EQ(text->getContentSize(), text->getStringLabel()->getContentSize());
    // The longer text must resize the sprite within setString itself, since no frame runs before
    // the sizes are compared. The text sprite is not in the scene at all.
    text->setString("Play again");
    EXPECT_EQ(text->getContentSize(), text->getStringLabel()->getContentSize());
    EXPECT_GT(text->getContentSize().width, 0);
}

TEST_F(SpriteExTest, CheckBoxFlipsOnTapsAndSetCheckedStaysQuiet) {
    xomUICheckBox* box = xomUICheckBox::create("song/H_X2.png", "song/H_X.png");
    box->setPosition(360, 640);
    int heard = 0;
    // The target has to be the check box, not one of the two sprites it shows, so an owner can
    // tell which box was tapped.
    box->setEndTouchCallback(engine::CallFuncN::create([&heard, box](engine::Node* target) {
        EXPECT_EQ(target, box);
        ++heard;
    }));
    scene()->addChild(box);
    step(0.02f);
    EXPECT_FALSE(box->isChecked());
    EXPECT_TRUE(box->getUncheckedSprite()->isVisible());
    EXPECT_FALSE(box->getCheckedSprite()->isVisible());
    EXPECT_EQ(box->getContentSize(), box->getUncheckedSprite()->getContentSize());

    struct Step {
        const char* what;
        bool setTo;  // setChecked(setTo) when `set`
        bool set;
        bool checkedAfter;
        int heardAfter;
    };
    // The rows build on each other, and heardAfter is a running total. The third row changes the
    // state but leaves the total at 2, and the fourth shows that a tap flips the state left by
    // setChecked: true becomes false.
    const Step steps[] = {
        {"tap checks", false, false, true, 1},
        {"tap unchecks", false, false, false, 2},
        {"setChecked(true) is quiet", true, true, true, 2},
        {"tap after setChecked unchecks", false, false, false, 3},
    };
    for (const Step& s : steps) {
        if (s.set) {
            box->setChecked(s.setTo);
        } else {
            tap(Vec2(360, 640));
            step(0.15f);
        }
        EXPECT_EQ(box->isChecked(), s.checkedAfter) << s.what;
        EXPECT_EQ(box->getCheckedSprite()->isVisible(), s.checkedAfter) << s.what;
        EXPECT_EQ(box->getUncheckedSprite()->isVisible(), !s.checkedAfter) << s.what;
        EXPECT_EQ(heard, s.heardAfter) << s.what;
    }

    // The box is unchecked after the last row. The margins reach the unchecked sprite and leave
    // the checked one at 0.
    box->setTouchApped(engine::Rect(40, 0, 0, 0));
    EXPECT_FLOAT_EQ(box->getUncheckedSprite()->getTouchMargins().origin.x, 40);
    EXPECT_FLOAT_EQ(box->getCheckedSprite()->getTouchMargins().origin.x, 0);
}

// The grey look through the real renderer: g = dot(rgb, (0.299, 0.587, 0.114)), whatever the tint and opacity.
class GreyShaderTest : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no pixel is read when
        // the view could not open.
        ASSERT_TRUE(openGLView()) << "the offscreen GL view must open";
        // An opaque black layer below the sprites gives a known background. If the opacity of 100
        // leaked into the result, a white texel would come out near 100 instead of 255.
        scene()->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 255)), -10);
    }
};

TEST_F(GreyShaderTest, PixelsAreTheLuminanceOfTheTexture) {
    struct Case {
        engine::Color4B texel;
        int grey;
    };
    // Opaque texels; expected 0.299 r + 0.587 g + 0.114 b, rounded.
    const Case cases[] = {{{255, 0, 0, 255}, 76},      {{0, 255, 0, 255}, 150},    {{0, 0, 255, 255}, 29},
                          {{255, 255, 255, 255}, 255}, {{200, 100, 50, 255}, 124}, {{0, 0, 0, 255}, 0}};
    std::vector<xomUISpriteEx*> sprites;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const engine::Color4B& c = cases[i].texel;
        // Each texture is one flat colour, so the pixel read at the sprite's centre does not
        // depend on how the enlarged texture is filtered.
        std::vector<uint8_t> pixels(16 * 16 * 4);
        for (size_t p = 0; p < pixels.size(); p += 4) {
            pixels[p] = c.r;
            pixels[p + 1] = c.g;
            pixels[p + 2] = c.b;
            pixels[p + 3] = c.a;
        }
        engine::Texture2D* texture = engine::Texture2D::createWithRGBA(pixels.data(), 16, 16);
        ASSERT_NE(texture, nullptr);
        xomUISpriteEx* s = xomUISpriteEx::createWithSpriteFrame(nullptr);
        s->setTexture(texture);
        // The 16-unit texture becomes 64 units wide, and the centres are 100 apart, so neighbours
        // leave a gap of 36 and cannot cover each other's sample point.
        s->setScale(4.0f);
        s->setPosition(60.0f + 100.0f * static_cast<float>(i), 640);
        // Tint and opacity must not reach the grey image.
        s->setColor(engine::Color3B(255, 0, 0));
        s->setOpacity(100);
        s->setEnableGray(true, false);
        s->setEnableGray(false, false);  // false changes nothing on screen
        // The flag follows the last call, although the pixels checked below must still be grey.
        EXPECT_TRUE(!s->isGray());
        scene()->addChild(s);
        sprites.push_back(s);
    }
    engine::Director::getInstance()->drawScene();
    engine::Image frame = engine::Screenshot::captureScreen();
    ASSERT_GT(frame.getWidth(), 0);
    // Converts the scene's 720-unit width to captured pixels; a frame 360 pixels wide gives 0.5,
    // which puts the third sprite at x 260 * 0.5 = 130. The same factor is used for the height.
    const float scale = static_cast<float>(frame.getWidth()) / 720.0f;
    for (size_t i = 0; i < std::size(cases); ++i) {
        int x = static_cast<int>((60.0f + 100.0f * static_cast<float>(i)) * scale);
        // Scene y grows upwards and image rows count downwards, so the row is flipped, with 1
        // taken off because rows start at 0.
        int y = frame.getHeight() - 1 - static_cast<int>(640 * scale);
        engine::Color4B px = frame.pixelAt(x, y);
        // Two levels of tolerance cover rounding, but the three channels must match exactly: any
        // remaining red tint would separate them.
        EXPECT_NEAR(px.r, cases[i].grey, 2) << i;
        EXPECT_EQ(px.r, px.g) << i;
        EXPECT_EQ(px.g, px.b) << i;
    }
}

}  // namespace
