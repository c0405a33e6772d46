// The desktop's answers to the other host services, asked through the game's own bridges, so a signature
// that differs on either side shows up as a default answer here.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/base/GlobalState.h"
#include "engine/platform/Director.h"
#include "engine/services/HostBridge.h"
#include "host/desktop/ServicesHost.h"
#include "platform/CSocialShareDelegate.h"
#include "platform/GameCenterPlatform.h"
#include "platform/MultiplayerServicePlatform.h"
#include "platform/NativeAdsDelegate.h"
#include "platform/RemoteConfigLibrary.h"
#include "platform/ServiceCallbacks.h"
#include "tests/engine/TempDir.h"

using engine::HostBridge;
using host::ServicesHost;

namespace {

// Each test builds its own ServicesHost, registers its methods and then talks to the game's
// platform singletons, so a call passes through the bridge both ways. The bridge and the entry
// resolver are shared by the whole process, which is why they are set up and taken down around
// every test.
class ServicesHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        HostBridge::clear();
        // The test moves the frames itself through nextFrame, so a report cannot arrive between
        // two checks by the passing of real time.
        engine::Director::getInstance()->setManualClock(true);
        // The reports go to the game's real entry points, found by name as in the program.
        ServicesHost::setEntryResolver([](const std::string& symbol) -> void* {
            // The symbols are the JNI names the phone's Java side would call. A report whose
            // symbol is not listed here resolves to null, so a test that relies on a new report
            // has to add its entry point.
            const std::pair<const char*, void*> entries[] = {
                {"Java_cn_vantoral_toolkit_AdmobNativeUtils_onBannerHeightMeasured",
                 reinterpret_cast<void*>(&Java_cn_vantoral_toolkit_AdmobNativeUtils_onBannerHeightMeasured)},
                {"Java_cn_vantoral_toolkit_SocialShareLibrary_onShareSuccess",
                 reinterpret_cast<void*>(&Java_cn_vantoral_toolkit_SocialShareLibrary_onShareSuccess)},
                {"Java_cn_vantoral_toolkit_MultiplayerGameService_onGameServiceConnected",
                 reinterpret_cast<void*>(&Java_cn_vantoral_toolkit_MultiplayerGameService_onGameServiceConnected)},
                {"Java_cn_vantoral_toolkit_MultiplayerGameService_onRoomCreationFinished",
                 reinterpret_cast<void*>(&Java_cn_vantoral_toolkit_MultiplayerGameService_onRoomCreationFinished)},
            };
            for (const auto& [name, entry] : entries) {
                if (symbol == name) return entry;
            }
            return nullptr;
        });
    }
    void TearDown() override {
        // The resolver is static and would otherwise outlive the test that set it.
        ServicesHost::setEntryResolver(nullptr);
        engine::GlobalState::shutdown();
    }
    // Runs one frame of a sixtieth of a second, which is enough for the waiting reports to reach
    // their callbacks.
    static void nextFrame() { engine::Director::getInstance()->mainLoop(1.0f / 60.0f); }
};

TEST_F(ServicesHostTest, GameServicesAndBattleAnswerAsADesktopCan) {
    TempDir dir;
    ServicesHost services({nullptr, dir.path() + "/"});
    services.registerMethods();

    auto* games = GameCenterPlatform::getInstance();
    EXPECT_FALSE(games->isConnected());
    games->submitScore("board", 120);
    // The lower second score must not replace the first: the best stays 120.
    games->submitScore("board", 80);
    games->incrementAchievement("streak", 2);  // the host's odd signature still reaches it
    EXPECT_EQ(services.bestScore("board"), 120);
    EXPECT_EQ(games->getTopScore("board"), "120");
    EXPECT_EQ(games->getRank("board"), "1");
    // Only a board that has a score has a rank; one never submitted to answers with an empty text,
    // not "0".
    EXPECT_EQ(games->getRank("other"), "");

    auto* battle = MultiplayerServicePlatform::getInstance();
    EXPECT_FALSE(battle->isBattleAvailable());
    EXPECT_TRUE(battle->isNetworkConnected());
    EXPECT_FALSE(battle->getPlayerName().empty());
    // The callbacks store a bool as 0 or 1, so -1 means not called yet and stays distinct from a
    // report of failure.
    int connected = -1, room = -1;
    battle->setConnectedCallback([&](bool on) { connected = on; });
    battle->setRoomCreatedCallback([&](bool ok) { room = ok; });
    battle->connectGameService();
    battle->startBattle();
    EXPECT_EQ(connected, -1) << "reports come in a later frame, never inside the host method";
    nextFrame();
    // Both reports arrive in the same frame and say no: 0 here is a delivered false, as opposed to
    // the -1 of a callback that never ran.
    EXPECT_EQ(connected, 0);
    EXPECT_EQ(room, 0);
}

TEST_F(ServicesHostTest, BannersSharingAndRemoteConfiguration) {
    TempDir dir;
    {
        // This first host is made while the directory has no remote-config.conf, and the inner
        // scope ends it before the second one is built with the file in place.
        ServicesHost services({nullptr, dir.path() + "/"});
        services.registerMethods();
        EXPECT_EQ(RemoteConfigLibrary::getInstance()->getString("k", "game default"), "game default")
            << "without the file the methods are missing and the game's defaults apply";
        auto* ads = NativeAdsDelegate::getInstance();
        int measured = 0;
        ads->setBannerHeightCallback([&] { ++measured; });
        ads->showNativeBanner(true);
        nextFrame();
        // The height is reported once even though it is zero, so game code waiting for the
        // measurement still gets its callback.
        EXPECT_EQ(measured, 1);
        EXPECT_FLOAT_EQ(ads->getBannerHeight(), 0.0f);

        auto* share = CSocialShareDelegate::getInstance();
        int shared = 0;
        share->setShareSuccessCallback([&] { ++shared; });
        SocialShareInfo info;
        info.platform = share->getSharePlatform();
        info.title = "Korvane";
        info.text = "Three stars!";
        info.link = "https://example.invalid/k";
        share->socialShare(info);
        nextFrame();
        EXPECT_EQ(shared, 1);
        // The shared text is title, text and link joined by line breaks; the platform is not part
        // of it.
        EXPECT_EQ(services.lastShared(), "Korvane\nThree stars!\nhttps://example.invalid/k");
    }
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the next host is built. The lines try spaces around the equals sign, none at all, a
    // comment, and a line without one, which must not spoil the others.
    std::ofstream(dir / "remote-config.conf")
        << "# tuning\nlevel = 7\nname = Night run\nratio=0.25\nfast = true\nbad line\n";
    ServicesHost services({nullptr, dir.path() + "/"});
    services.registerMethods();
    auto* remote = RemoteConfigLibrary::getInstance();
    EXPECT_EQ(remote->getLong("level", 1), 7);
    EXPECT_EQ(remote->getString("name", ""), "Night run");
    EXPECT_DOUBLE_EQ(remote->getDouble("ratio", 1), 0.25);
    EXPECT_TRUE(remote->getBoolean("fast", false));
    // The key exists but holds "Night run", so the answer is 0 and not the default 5 passed in.
    EXPECT_EQ(remote->getLong("name", 5), 0) << "an unknown or non-numeric key answers what the phone's service does";
}

}  // namespace
