/*
 * Sends touches through the GLView to MySprite buttons and checks when a click counts, how a press
 * looks, and what cancels it. Most tests share addButton and the clicks counter, which loops reset
 * for each case. Apart from the grey effect, a click arrives a little after the touch ends, so
 * those tests step the clock before they count. The last test covers the texture budget, whose
 * limit and name list are globals outside any button.
 */
#include <gtest/gtest.h>

#include "data/MySprite.h"
#include "data/MySpriteTextureBudget.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "tests/support/GameTestFixture.h"

namespace {

using engine::Vec2;

// A 100 x 100 button here spans 310 to 410 across and 590 to 690 upwards; the distances in the
// tests build on that half width of 50.
const Vec2 kCentre(360, 640);

class MySpriteTest : public GameTestFixture {
protected:
    /// A 100 x 100 button centred on kCentre that counts its clicks.
    MySprite* addButton(int effect, engine::Node* parent = nullptr) {
        // An empty button needs no picture, so its touch area comes from the given size alone.
        MySprite* sprite = MySprite::createEmpty(
            engine::Size(100, 100), [this](engine::Ref*) { ++clicks; }, effect);
        sprite->setPosition(kCentre);
        (parent ? parent : scene())->addChild(sprite);
        return sprite;
    }
    int clicks = 0;
};

TEST_F(MySpriteTest, GreyEffectClicksWithinTheTouchEndOthersALittleLater) {
    for (int effect : {0, 1, 2, 3}) {
        clicks = 0;
        MySprite* sprite = addButton(effect);
        tap(kCentre);
        // Checked before any time passes: effect 1 has already clicked, while the others still
        // wait for the step below.
        EXPECT_EQ(clicks, effect == 1 ? 1 : 0) << "effect " << effect;
        step(0.1f);
        EXPECT_EQ(clicks, 1) << "effect " << effect;
        EXPECT_EQ(sprite->getCallbackActiveTimes(), 1);
        // The next button sits on the same spot, so this one must be gone or it could take the
        // tap.
        sprite->removeFromParent();
    }
}

TEST_F(MySpriteTest, PressEffectsShowWhileHeldAndAreUndoneOnRelease) {
    MySprite* shrink = addButton(kClickEffectScale);
    // Starting from 2 shows that the press is relative: 2.0 x 0.95 = 1.9, and the release returns
    // to 2.0 rather than 1.0.
    shrink->setScale(2.0f);
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    view->handleTouchBegin(1, kCentre);
    step(0.1f);
    EXPECT_NEAR(shrink->getScaleX(), 1.9f, 1e-4) << "95% of the scale before the press";
    view->handleTouchEnd(1, kCentre);
    step(0.1f);
    EXPECT_NEAR(shrink->getScaleX(), 2.0f, 1e-4);
    shrink->removeFromParent();

    MySprite* grey = addButton(kClickEffectGrey);
    view->handleTouchBegin(1, kCentre);
    // No step is needed, because the tint changes within the touch itself, both on press and on
    // release.
    EXPECT_EQ(grey->getColor(), engine::Color3B(166, 166, 166));
    view->handleTouchEnd(1, kCentre);
    EXPECT_EQ(grey->getColor(), engine::Color3B::WHITE);
}

TEST_F(MySpriteTest, OnlyOnceButtonRefusesTheSecondTap) {
    MySprite* sprite = addButton(kClickEffectNone);
    sprite->setIsOnlyOnceClick(true);
    tap(kCentre);
    step(0.1f);
    tap(kCentre);
    step(0.1f);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(sprite->getCallbackActiveTimes(), 1);
}

TEST_F(MySpriteTest, ScrollingListDragCancelsTheTapBeyondTenUnitsOnTheWatchedAxis) {
    struct Case {
        bool vertical;
        Vec2 move;
        int clicks;
    };
    // Ten units along the watched axis still count as a tap and eleven do not, in either
    // direction. The 30 across the axis is ignored and stays within the button's half width of 50.
    const Case cases[] = {
        {true, {0, 10}, 1},  {true, {0, 11}, 0},  {true, {0, -11}, 0}, {true, {30, 0}, 1},
        {false, {10, 0}, 1}, {false, {11, 0}, 0}, {false, {0, 30}, 1},
    };
    for (const auto& c : cases) {
        clicks = 0;
        MySprite* sprite = addButton(kClickEffectNone);
        sprite->setIsSwallowTouch(false);
        sprite->setIsSwallowVertical(c.vertical);
        drag(kCentre, kCentre + c.move, 0.1f);
        step(0.1f);
        EXPECT_EQ(clicks, c.clicks) << (c.vertical ? "vertical" : "horizontal") << " " << c.move.x << "," << c.move.y;
        sprite->removeFromParent();
    }
}

TEST_F(MySpriteTest, SwallowingButtonKeepsItsTapWhileTheFingerStaysOnIt) {
    addButton(kClickEffectNone);
    // A swallowing button has no ten-unit limit. Moving 40 stays within the 50 to the edge and
    // clicks; moving 60 leaves the button.
    drag(kCentre, kCentre + Vec2(0, 40), 0.1f);
    step(0.1f);
    EXPECT_EQ(clicks, 1);
    drag(kCentre, kCentre + Vec2(0, 60), 0.1f);  // off the button: no tap
    step(0.1f);
    EXPECT_EQ(clicks, 1);
}

TEST_F(MySpriteTest, HiddenButtonOrHiddenParentIgnoresTouches) {
    engine::Node* parent = engine::Node::create();
    scene()->addChild(parent);
    MySprite* sprite = addButton(kClickEffectGrey, parent);
    // The button itself stays visible here, so it has to look at its parent as well as at its own
    // flag.
    parent->setVisible(false);
    tap(kCentre);
    EXPECT_EQ(clicks, 0);
    parent->setVisible(true);
    sprite->setVisible(false);
    tap(kCentre);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(sprite->isEnabled());
    sprite->setVisible(true);
    tap(kCentre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(MySpriteTest, ScaledTouchAreaReachesAQuarterOfThePictureBeyondEachEdge) {
    MySprite* sprite = addButton(kClickEffectGrey);
    // 100 x 1.5 = 150, so the area reaches 75 from the centre, 25 past the edge. Hence 24 beyond
    // hits and 26 misses.
    sprite->setTouchAreaSizeScale(1.5f);
    const float edge = kCentre.x + 50;
    tap(Vec2(edge + 24, kCentre.y));
    tap(Vec2(kCentre.x, kCentre.y - 50 - 24));
    EXPECT_EQ(clicks, 2);
    tap(Vec2(edge + 26, kCentre.y));
    EXPECT_EQ(clicks, 2);
}

TEST_F(MySpriteTest, ButtonThatLeftTheStageMidPressWorksWhenItComesBack) {
    MySprite* sprite = addButton(kClickEffectScale);
    // Removal drops the scene's reference, so this one keeps the button alive until it is added
    // again.
    sprite->retain();
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    view->handleTouchBegin(1, kCentre);
    step(0.1f);
    sprite->removeFromParent();
    // The cancel arrives while the button is off the stage. Neither the shrunken scale nor a
    // pressed state may remain when it returns.
    view->handleTouchCancel(1, kCentre);
    scene()->addChild(sprite);
    sprite->release();
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 1.0f);
    tap(kCentre);
    step(0.1f);
    EXPECT_EQ(clicks, 1);
}

TEST_F(MySpriteTest, CallbackMayRemoveItsOwnButton) {
    MySprite* sprite = MySprite::createEmpty(
        engine::Size(100, 100),
        [this](engine::Ref* sender) {
            ++clicks;
            // The scene holds the lasting reference, so this may end the button's life while its
            // own callback is still running.
            static_cast<engine::Node*>(sender)->removeFromParent();
        },
        kClickEffectScale);
    sprite->setPosition(kCentre);
    scene()->addChild(sprite);
    tap(kCentre);
    step(0.1f);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
}

TEST_F(MySpriteTest, MissingPictureOrFrameGivesNoButton) {
    EXPECT_EQ(MySprite::create("no/such.png", nullptr, 0), nullptr);
    EXPECT_EQ(MySprite::createWithSpriteFrameName("no-such-frame", nullptr, 0), nullptr);
    MySprite* real = MySprite::create("setting/sz_bt_1.png", nullptr, 0);
    ASSERT_NE(real, nullptr);
    // Without a scale set, the touch area equals the picture's size.
    EXPECT_EQ(real->getTouchAreaSize(), real->getContentSize());
    EXPECT_GT(real->getContentSize().width, 0);
}

TEST_F(MySpriteTest, BudgetEvictsTheLeastUsedTextureWhenFull) {
    // The call returns its argument, while the limit lands in the global: 512 gives 5, 513 gives
    // 10 and 2049 gives 15.
    EXPECT_EQ(_setPhoneMomoryMax(512), 512);
    EXPECT_EQ(mCurPhoneMomoryMax, 5);
    _setPhoneMomoryMax(513);
    EXPECT_EQ(mCurPhoneMomoryMax, 10);
    _setPhoneMomoryMax(2049);
    EXPECT_EQ(mCurPhoneMomoryMax, 15);

    // A limit of 2 makes the third distinct name overflow the list.
    mCurPhoneMomoryMax = 2;
    auto* cache = engine::TextureCache::getInstance();
    ASSERT_NE(cache->addImage("mask9.png"), nullptr);
    ASSERT_NE(cache->addImage("circle_progress.png"), nullptr);
    _pushToMySpriteVector("mask9.png");
    // The second push raises this name's use count to 2. The other has 1 and is evicted, although
    // it was added later.
    _pushToMySpriteVector("mask9.png");
    _pushToMySpriteVector("circle_progress.png");
    _pushToMySpriteVector("");  // ignored
    _pushToMySpriteVector("qx_bg_3.png");
    EXPECT_EQ(cache->getTextureForKey("circle_progress.png"), nullptr) << "the least used texture is dropped";
    EXPECT_NE(cache->getTextureForKey("mask9.png"), nullptr);
    ASSERT_EQ(_mySpriteVector.size(), 2u);
    // Clearing drops the listed textures from the cache too, not just their names.
    _clearMySpriteVector();
    EXPECT_EQ(cache->getTextureForKey("mask9.png"), nullptr);
    EXPECT_TRUE(_mySpriteVector.empty());
}

}  // namespace
