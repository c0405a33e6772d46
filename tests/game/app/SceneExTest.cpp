/*
 * Checks how a scene passes key presses to its back and menu hooks and how it keeps its background
 * colour layer. The director runs on a manual clock without drawing, so a scene change and the
 * active flag take effect when frame() runs the main loop. Key events enter through the GL view,
 * by way of pressAndRelease.
 */
#include <gtest/gtest.h>

#include "app/CSceneEx.h"
#include "engine/base/GlobalState.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/scene/LayerColor.h"

namespace {

class KeyScene : public CSceneEx {
public:
    static KeyScene* create() {
        auto* scene = new KeyScene();
        scene->init();
        return engine::autoreleased(scene);
    }
    void onkeyBack() override { ++backs; }
    void onKeyMenu() override { ++menus; }
    int backs = 0;
    int menus = 0;
};

class PlainScene : public CSceneEx {
public:
    static PlainScene* create() {
        auto* scene = new PlainScene();
        scene->init();
        return engine::autoreleased(scene);
    }
};

class SceneExTest : public ::testing::Test {
protected:
    void SetUp() override {
        director()->setManualClock(true);
        director()->setDrawEnabled(false);
    }
    void TearDown() override {
        // The switch is static and outlives the scenes, so a test that turns it off must not hand
        // that on to the next.
        CSceneEx::setEnableBgColor(true);
        engine::GlobalState::shutdown();
    }
    static engine::Director* director() { return engine::Director::getInstance(); }
    static void frame() { director()->mainLoop(1.0f / 60); }
    static void pressAndRelease(int code) {
        director()->getOpenGLView()->handleKey(code, true);
        director()->getOpenGLView()->handleKey(code, false);
    }
};

TEST_F(SceneExTest, BackAndMenuKeysReachTheirHooksOnlyWhileOnStage) {
    KeyScene* scene = KeyScene::create();
    // create() gives an autoreleased scene; this reference keeps it alive after the director
    // replaces it, so the counters can still be read. The release at the end pairs with it.
    scene->retain();
    EXPECT_FALSE(scene->getIsActive());
    director()->runWithScene(scene);
    frame();
    EXPECT_TRUE(scene->getIsActive());

    pressAndRelease(6);
    pressAndRelease(18);
    // Three codes are sent but only one back and one menu are expected, so at least one code must
    // reach neither hook.
    pressAndRelease(32);
    EXPECT_EQ(scene->backs, 1);
    EXPECT_EQ(scene->menus, 1);

    director()->replaceScene(PlainScene::create());
    frame();
    EXPECT_FALSE(scene->getIsActive());
    pressAndRelease(6);
    EXPECT_EQ(scene->backs, 1) << "the keyboard listener must leave with the scene";
    // The default hooks do nothing.
    pressAndRelease(6);
    pressAndRelease(18);
    scene->release();
}

TEST_F(SceneExTest, BackgroundLayerFollowsTheClassSwitch) {
    // Set before create(), because the layer is already there when create() returns.
    CSceneEx::setEnableBgColor(true);
    PlainScene* withBg = PlainScene::create();
    engine::LayerColor* layer = withBg->getBgColorLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getLocalZOrder(), -2);
    EXPECT_EQ(layer->getColor(), engine::Color3B::WHITE);

    withBg->setSceneBgColor(engine::Color4B(10, 20, 30, 255));
    EXPECT_EQ(withBg->getBgColorLayer(), layer) << "a second colour recolours the same layer";
    EXPECT_EQ(withBg->getChildrenCount(), 1u);
    EXPECT_EQ(layer->getColor(), engine::Color3B(10, 20, 30));
    withBg->removeBgColor();
    EXPECT_EQ(withBg->getChildrenCount(), 0u);

    CSceneEx::setEnableBgColor(false);
    EXPECT_EQ(PlainScene::create()->getBgColorLayer(), nullptr);
}

}  // namespace
