/*
 * Dirties the engine's global services one after another, calls GlobalState::shutdown(), then
 * checks that each of them answers as if it had never been used. A new engine-wide global belongs
 * in both halves: changed before the reset and asked about after it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/GlobalState.h"
#include "engine/base/Random.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Director.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AppConfig.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HostBridge.h"
#include "engine/services/UserDefault.h"

using namespace engine;

namespace {

// Whatever the engine keeps between calls, one reset starts it over as in a fresh process; a global the
// owner does not know of would carry its state into the next test.
TEST(GlobalStateReset, EveryEngineGlobalStartsOverAsInAFreshProcess) {
    Director* director = Director::getInstance();
    director->setManualClock(true);
    std::vector<uint8_t> red{255, 0, 0, 255};
    Texture2D* texture = Texture2D::createWithRGBA(red.data(), 1, 1);
    TextureCache::getInstance()->addTexture(texture, "red");
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 0, 1, 1)), "dot");
    Scene* scene = Scene::create();
    scene->addChild(Sprite::createWithTexture(texture));
    director->runWithScene(scene);
    // One frame, so the scene is really running and holds its nodes when the reset comes.
    director->mainLoop(1.0f / 60);
    Node::create();  // left in the autorelease pool

    FileUtils::getInstance()->setSearchPaths({"/nowhere/"});
    UserDefault::setDatabasePath(::testing::TempDir() + "elsewhere.sqlite");
    AppConfig::set("reset_test_key", "set");
    HostBridge::registerMethod("reset/Test", "ping", "()V",
                               [](const HostBridge::Args&) { return HostBridge::Value(); });
    int observer = 0;
    NotificationCenter::getInstance()->addObserver(
        &observer, [](Ref*) {}, "ping");
    // A known seed and one draw move the shared generator away from its starting state; without
    // them the comparison at the end would prove nothing.
    Random::shared().seed(1);
    Random::shared().integer(0, 1000);

    GlobalState::shutdown();

    // Has to come before the getInstance() below, which would create a new Director.
    EXPECT_EQ(Director::peekInstance(), nullptr);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), nullptr);
    EXPECT_EQ(AutoreleasePool::getInstance()->size(), 0u);
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey("red"), nullptr);
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("dot"), nullptr);
    EXPECT_TRUE(FileUtils::getInstance()->getSearchPaths().empty());
    EXPECT_EQ(UserDefault::getDatabasePath(), FileUtils::getInstance()->getWritablePath() + "UserDefault.sqlite");
    EXPECT_FALSE(AppConfig::has("reset_test_key"));
    EXPECT_FALSE(HostBridge::find("reset/Test", "ping", "()V"));
    EXPECT_FALSE(NotificationCenter::getInstance()->hasObserver(&observer, "ping"));
    // A newly built generator starts from a fixed state, so the reset one must give the same first
    // number. The wide range makes a match by chance very unlikely.
    Random fresh;
    EXPECT_EQ(Random::shared().integer(0, 1 << 30), fresh.integer(0, 1 << 30));

    // The checks themselves brought the Director and other singletons back, so a second reset
    // leaves nothing for the next test.
    GlobalState::shutdown();
}

}  // namespace
