/*
 * Steps the splash scene frame by frame and checks its progress bar, loading text, translated
 * hint, sound preloading and the handover to the following scene. SetUp puts a fresh splash on
 * stage, and installNext() registers a factory that counts its calls and remembers the scene it
 * made. Progress grows by one a frame up to 100, and the factory is asked on the frame after that.
 * The factory is static state that refers back to the fixture, so it has to be cleared before the
 * fixture goes away.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/HomeScene.h"
#include "app/SplashScene.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Scene.h"
#include "gui/xomUIProgressBar.h"
#include "i18n/MultiLangLabelTTF.h"
#include "i18n/MySelfLabelTTF.h"
#include "tests/support/GameTestFixture.h"

namespace {

class SplashSceneTest : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        // Drops the calls recorded during the base set-up, so the preload test compares the
        // splash's own calls.
        audio()->clearCalls();
        splash = SplashScene::create();
        engine::Director::getInstance()->replaceScene(splash.get());
    }
    void TearDown() override {
        // The installed lambda captures this fixture or locals of a test body; left in place, it
        // would be called later with dangling references.
        SplashScene::setNextSceneFactory(nullptr);
        splash = nullptr;
        GameTestFixture::TearDown();
    }
    void frame() { step(1.0f / 60); }
    void installNext() {
        SplashScene::setNextSceneFactory([this]() -> engine::Scene* {
            ++factoryCalls;
            next = engine::Scene::create();
            return next;
        });
    }
    // The fallback text can't match a real label, so a missing label shows up as a readable
    // mismatch instead of a null dereference.
    std::string loadingText() const {
        auto* label = splash->getChildByName<MySelfLabelTTF*>("loadingLabel");
        return label ? label->getString() : "(no loadingLabel)";
    }
    float barPercent() const {
        for (engine::Node* child : splash->getChildren()) {
            if (auto* bar = dynamic_cast<xomUIProgressBar*>(child)) return bar->getPercentage();
        }
        // No expected percentage is negative, so -1 makes a missing bar fail the comparison.
        return -1;
    }
    static void pressBack() {
        engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
        view->handleKey(6, true);
        view->handleKey(6, false);
    }

    // Holds a reference of its own, so the splash can still be read and compared once the director
    // has moved on.
    engine::RefPtr<SplashScene> splash;
    // A plain pointer without ownership, used just to compare identity with the running scene.
    engine::Scene* next = nullptr;
    int factoryCalls = 0;
};

TEST_F(SplashSceneTest, BarStepsOncePerFrameThenHandsOverOnce) {
    installNext();
    int expected = 0;
    while (expected < 100) {
        frame();
        ++expected;  // the frame that enters the splash already steps it
        ASSERT_EQ(splash->getProgress(), expected);
        ASSERT_EQ(loadingText(), "Loading..." + std::to_string(expected) + "%");
        ASSERT_FLOAT_EQ(barPercent(), static_cast<float>(expected));
        // Back is pressed halfway through to show that it neither disturbs the count nor ends the
        // game, which is checked after the loop.
        if (expected == 50) pressBack();
        ASSERT_EQ(scene(), splash.get()) << "the switch came early, at " << expected << "%";
    }
    EXPECT_EQ(factoryCalls, 0) << "the full bar shows for one frame before the switch";
    // Frame 101: the bar reached 100 on frame 100, and the factory is first asked now. The two
    // further frames let the switch take effect and would expose a second call.
    frame();
    EXPECT_EQ(factoryCalls, 1);
    frame();
    frame();
    EXPECT_EQ(scene(), next);
    EXPECT_EQ(factoryCalls, 1);
    EXPECT_FALSE(engine::Director::getInstance()->isEnding()) << "back must not end the game";
}

TEST_F(SplashSceneTest, HintIsTranslatedOnTheBackground) {
    frame();
    engine::Node* bg = splash->getChildByName("SplashScene/di.jpg");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getLocalZOrder(), -1);
    const MultiLangLabelTTF* hint = nullptr;
    for (engine::Node* child : bg->getChildren()) {
        if (auto* label = dynamic_cast<MultiLangLabelTTF*>(child)) hint = label;
    }
    ASSERT_NE(hint, nullptr);
    // A hint that still equals its key was never looked up in the string tables.
    EXPECT_NE(hint->getString(), "please_earphone") << "the string tables must be loaded before the labels";
    EXPECT_FALSE(hint->getString().empty());
}

TEST_F(SplashSceneTest, PreloadsEffectsThenTwoSongsExactlyOnce) {
    installNext();
    // Long enough to fill the bar and switch: 100 frames of 1/60 s take about 1.67 s.
    step(2.0f);
    std::vector<std::string> preloads;
    for (const std::string& line : audio()->getCallLines()) {
        // rfind with position 0 can match just at the start, so this is a prefix test.
        if (line.rfind("preload", 0) == 0) preloads.push_back(line);
    }
    const std::vector<std::string> expected = {
        "preloadEffect(mp3/baoxiang.mp3)",      "preloadEffect(mp3/btn.mp3)",
        "preloadEffect(mp3/daojishi1.mp3)",     "preloadEffect(mp3/daojishi5.mp3)",
        "preloadEffect(mp3/error.mp3)",         "preloadEffect(mp3/gold.mp3)",
        "preloadEffect(mp3/gssh.mp3)",          "preloadEffect(mp3/gsxx.mp3)",
        "preloadEffect(over/che.mp3)",          "preloadEffect(over/che2.mp3)",
        "preloadBackgroundMusic(cv/20004.mp3)", "preloadBackgroundMusic(cv/20008.mp3)",
    };
    // Comparing whole lists pins the order as well, and a repeated or additional preload fails
    // too.
    EXPECT_EQ(preloads, expected);
    EXPECT_EQ(scene(), next);
}

TEST_F(SplashSceneTest, WithoutAFactoryTheHomeSceneFollows) {
    step(2.0f);
    EXPECT_NE(dynamic_cast<HomeScene*>(scene()), nullptr);
}

TEST_F(SplashSceneTest, FactoryWithoutASceneLeavesTheSplashFullUntilOneComes) {
    bool ready = false;
    // Capturing by reference lets the test flip ready later and change what the already installed
    // factory returns.
    SplashScene::setNextSceneFactory([&]() -> engine::Scene* {
        ++factoryCalls;
        next = ready ? engine::Scene::create() : nullptr;
        return next;
    });
    step(3.0f);
    EXPECT_EQ(scene(), splash.get());
    EXPECT_EQ(splash->getProgress(), 100);
    EXPECT_EQ(loadingText(), "Loading...100%");
    ready = true;
    step(0.1f);
    EXPECT_EQ(scene(), next);
    // How often the factory was asked while it had no scene is left open; what counts is that the
    // asking stops once a scene was delivered.
    const int calls = factoryCalls;
    step(0.1f);
    EXPECT_EQ(factoryCalls, calls);
}

}  // namespace
