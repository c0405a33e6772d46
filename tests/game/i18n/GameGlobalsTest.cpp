#include "i18n/GameGlobals.h"

#include <gtest/gtest.h>

#include "data/GameData.h"
#include "data/MySpriteTextureBudget.h"
#include "engine/platform/Director.h"
#include "i18n/CStrinCfg.h"
#include "platform/CAndroidIosDelegate.h"
#include "platform/CPlatformDelegate.h"
#include "screens/HttpDownLoadingHelper.h"
#include "tests/support/GameTestFixture.h"

namespace {

using GameGlobalsTest = GameTestFixture;

// A restart of the app: the game's globals start over as in a fresh process, plain values included, while
// the engine under it keeps running.
TEST_F(GameGlobalsTest, TheGameStartsOverOverARunningEngine) {
    engine::Scene* running = scene();
    GameData::getInstance();
    HttpDownLoadingHelper::getInstance();
    CPlatformDelegate::getInstance();  // sets the class path of the host's function library
    CStrinCfg::setStringFile("language/english/strMap.xml");
    _setPhoneMomoryMax(4096);
    _pushToMySpriteVector("pic/a.png");
    ASSERT_FALSE(CAndroidIosDelegate::getFunctionClassPath().empty());

    GameGlobals::shutdown();

    EXPECT_EQ(GameData::peekInstance(), nullptr);
    EXPECT_EQ(HttpDownLoadingHelper::peekInstance(), nullptr);
    EXPECT_TRUE(CAndroidIosDelegate::getFunctionClassPath().empty());
    EXPECT_EQ(CStrinCfg::getStringFile(), "language/chinese/strMap.xml");
    EXPECT_TRUE(_mySpriteVector.empty());
    EXPECT_EQ(mCurPhoneMomoryMax, 5);
    ASSERT_NE(engine::Director::peekInstance(), nullptr);
    EXPECT_EQ(scene(), running);
}

}  // namespace
