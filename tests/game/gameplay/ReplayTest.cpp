// A recorded run played back through the same run code: a run steered by autoplay, paused, revived and
// ended by the player comes out of its replay with the same landings, judgements, score and timeline.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "RunFixture.h"
#include "engine/base/Random.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Scene.h"
#include "host/desktop/Autoplay.h"
#include "screens/GameReliveDialog.h"

namespace {

class ReplayTest : public GameTestFixture {
protected:
    struct Outcome {
        uint64_t observedHash = RunRecord::kHashStart;  // from the observer, as the determinism test takes it
        RunRecord::Summary summary;
        std::shared_ptr<RunRecord> record;
        bool over = false;
        bool diverged = false;
    };

    /// Runs song `songId` from a fresh scene until its over callback; `replay` null plays live, with
    /// `perFrame` called after every frame (the player's part). A live run's frames are uneven, as a real
    /// loop's are; a replay is handed even ones, which its record must override.
    Outcome run(int songId, std::shared_ptr<const RunRecord> replay,
                const std::function<void(HomeLayer*, int)>& perFrame) {
        engine::Director* director = engine::Director::getInstance();
        director->replaceScene(engine::Scene::create());
        step(0);
        GameData::getInstance()->setCurSong(songId);
        HomeLayer* layer = HomeLayer::create();
        layer->setName("mHomeLayer");
        if (replay) layer->setReplay(replay);
        Outcome outcome;
        HomeLayer::Observer observer;
        observer.onSpawn = [&](const BlockSprite& b, float lead) {
            RunRecord::hashStep(outcome.observedHash, 1, b.getPositionX(), b.getBlockPosY());
            RunRecord::hashStep(outcome.observedHash, 2, lead, static_cast<float>(b.getBlockVectorNum()));
        };
        observer.onJump = [&](int index, float dt) {
            RunRecord::hashStep(outcome.observedHash, 3, static_cast<float>(index), dt);
        };
        observer.onJudge = [&](int index, int judgement) {
            RunRecord::hashStep(outcome.observedHash, 4, static_cast<float>(index), static_cast<float>(judgement));
        };
        layer->setObserver(observer);
        layer->setOverGameCallback([&](engine::Ref*) {
            outcome.over = true;
            outcome.summary = layer->getSummary();
            outcome.record = layer->getRecord();
            outcome.diverged = layer->hasReplayDiverged();
        });
        engine::RefPtr<HomeLayer> keep(layer);
        scene()->addChild(layer);
        const float frame = static_cast<float>(director->getAnimationInterval());
        for (int i = 0; i < 400 * 60 && !outcome.over; ++i) {
            director->mainLoop(replay || i % 7 != 3 ? frame : frame * 1.5f);
            if (perFrame) perFrame(layer, i);
        }
        return outcome;
    }

    GameReliveDialog* dialog() const {
        for (engine::Node* child : scene()->getChildren()) {
            if (auto* d = dynamic_cast<GameReliveDialog*>(child)) return d;
        }
        return nullptr;
    }
    /// Taps a button of the revival dialog once it has popped in.
    void pressDialog(const char* name) {
        GameReliveDialog* d = dialog();
        engine::Node* panel = d ? d->getChildByName(d->isLastChanceShown() ? "topPNG1" : "topPNG") : nullptr;
        engine::Node* button = panel ? panel->getChildByName(name) : nullptr;
        ASSERT_NE(button, nullptr) << name;
        tap(button->convertToWorldSpace(
            engine::Vec2(button->getContentSize().width / 2, button->getContentSize().height / 2)));
    }
};

// The player: autoplay, a pause through the pause button, a let-go that misses and is revived for a
// video, and a second let-go whose revival is declined twice, which ends the run.
TEST_F(ReplayTest, AReplayOfARecordedRunComesOutTheSameToTheHash) {
    fakeHost("cn/vantoral/toolkit/RewardedAdsLibrary", "isRewardedAdLoaded", "()Z", engine::HostBridge::Value(true));
    fakeHost("cn/vantoral/toolkit/RewardedAdsLibrary", "requestAds", "()V");
    fakeHost("cn/vantoral/toolkit/RewardedAdsLibrary", "showReardedAd", "(Ljava/lang/String;Ljava/lang/String;)V");
    engine::Random::shared().seed(3);
    Autoplay player(engine::Director::getInstance()->getOpenGLView());
    int misses = 0;
    int missFrame = -1;
    bool livePrompt = false;
    Outcome live = run(20004, nullptr, [&](HomeLayer* layer, int frame) {
        player.tick();
        livePrompt |= layer->getChildByName("mResumePrompt") != nullptr;
        if (frame == 60 * 12) layer->onZtCallback(nullptr);
        if (frame == 60 * 14) layer->onJixuCallback(nullptr);
        if (frame == 60 * 25 || frame == 60 * 50) player.setEnabled(false);
        if (layer->m_isStopped && missFrame < 0) {
            missFrame = frame;
            ++misses;
        }
        if (missFrame < 0) return;
        const int since = frame - missFrame;
        if (misses == 1) {
            if (since == 60 * 4) pressDialog("videoBtn");
            if (since == 60 * 4 + 30) GameData::getInstance()->setVideoCallbackNum(3, false);
            if (since > 60 * 4 + 30 && !layer->m_isStopped) {
                player.setEnabled(true);
                missFrame = -1;
            }
        } else if (since == 60 * 4 || since == 60 * 7) {
            pressDialog("noBtn");
        }
    });
    player.release();
    ASSERT_TRUE(live.over);
    ASSERT_NE(live.record, nullptr);
    EXPECT_EQ(misses, 2);
    EXPECT_EQ(live.summary.miss, 2);
    EXPECT_GT(live.summary.perfect, 10);
    EXPECT_LT(live.summary.passed, live.summary.blocks) << "the run ended at its second miss";
    EXPECT_EQ(live.record->getSummary().hash, live.summary.hash);
    EXPECT_EQ(live.summary.hash, live.observedHash) << "the layer hashes its timeline as the observer does";

    // Through the stored bytes, as a later session would play it; the shared generator's state must not
    // matter, and neither may a player's touches on the replay.
    std::string error;
    auto stored = std::make_shared<RunRecord>();
    ASSERT_TRUE(RunRecord::decode(live.record->encode(), *stored, error)) << error;
    engine::Random::shared().seed(99);
    bool replayPrompt = false;
    Outcome again = run(20004, stored, [&](HomeLayer* layer, int frame) {
        if (frame == 60 * 3) tap({100, 300});
        replayPrompt |= layer->getChildByName("mResumePrompt") != nullptr;
    });
    ASSERT_TRUE(again.over);
    EXPECT_TRUE(livePrompt) << "the live run waited for touches after its pause and its revival";
    EXPECT_FALSE(replayPrompt) << "a replay's touches are the record's: it asks for none";
    EXPECT_FALSE(again.diverged);
    EXPECT_EQ(again.record, nullptr) << "a replay records nothing";
    EXPECT_EQ(again.observedHash, live.observedHash);
    EXPECT_EQ(again.summary.passed, live.summary.passed);
    EXPECT_EQ(again.summary.perfect, live.summary.perfect);
    EXPECT_EQ(again.summary.good, live.summary.good);
    EXPECT_EQ(again.summary.miss, live.summary.miss);
    EXPECT_EQ(again.summary.streak, live.summary.streak);
    EXPECT_EQ(again.summary.stars, live.summary.stars);
    EXPECT_EQ(again.summary.diamonds, live.summary.diamonds);
}

// A record cut short ends its replay where it runs out, and the replay says it went another way.
TEST_F(ReplayTest, AReplayWhoseRecordRunsOutEndsAndSaysSo) {
    engine::Random::shared().seed(3);
    Autoplay player(engine::Director::getInstance()->getOpenGLView());
    Outcome live = run(20004, nullptr, [&](HomeLayer* layer, int frame) {
        player.tick();
        if (frame == 60 * 20) layer->onBackCallback(nullptr);
    });
    player.release();
    ASSERT_TRUE(live.over);
    RunRecord cut(live.record->getSongId(), live.record->getSeed());
    cut.setSummary(live.record->getSummary());
    const std::vector<RunRecord::Input>& inputs = live.record->getInputs();
    size_t next = 0;
    for (size_t i = 0; i < live.record->getFrameCount() / 2; ++i) {
        for (; next < inputs.size() && inputs[next].frame == i; ++next) {
            cut.addInput(inputs[next].kind, inputs[next].finger, inputs[next].point, inputs[next].previous);
        }
        cut.addFrame(live.record->getFrameStep(i));
    }
    auto shortened = std::make_shared<RunRecord>(cut);
    Outcome replay = run(20004, shortened, nullptr);
    EXPECT_TRUE(replay.over);
    EXPECT_TRUE(replay.diverged);
}

}  // namespace
