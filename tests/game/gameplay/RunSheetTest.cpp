// A run's armatures (judgements, and the landing flare, star and diamond it adds later) draw from the
// theme's run sheet with everything else of the run, run after run, whatever theme the run before had.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunFixture.h"
#include "engine/armature/Armature.h"
#include "engine/armature/Bone.h"
#include "engine/base/Random.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace {

using RunSheetTest = RunFixture;

TEST_F(RunSheetTest, ArmaturesDrawFromTheThemesRunSheetRunAfterRun) {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // Seeds whose runs get themes 1, 2, 1 and 7: a change, a return to a sheet loaded before, another.
    const std::vector<int> expected = {1, 2, 1, 7};
    const unsigned seeds[] = {1, 4, 1, 10};
    std::vector<int> themes;
    for (unsigned seed : seeds) {
        engine::Random::shared().seed(seed);
        makeRun(evenEvents(4, 0.5f, 0.5f));
        step(0);
        const int theme = layer->m_themeId;
        themes.push_back(theme);
        SCOPED_TRACE(theme);
        const std::string sheet = "game/wfcj" + std::to_string(theme) + "_run";
        ASSERT_TRUE(frames->isSpriteFramesWithFileLoaded(sheet + ".plist"));
        engine::Texture2D* page = engine::TextureCache::getInstance()->getTextureForKey(sheet + ".png");
        ASSERT_NE(page, nullptr);
        for (const char* name : {"perfect", "great", "miss"}) {
            auto* armature = layer->getChildByName<engine::Armature*>(name);
            ASSERT_NE(armature, nullptr) << name;
            ASSERT_FALSE(armature->getBoneDic().empty()) << name;
            for (const auto& [boneName, bone] : armature->getBoneDic())
                EXPECT_EQ(bone->getDisplayFrame()->getTexture(), page) << name << "/" << boneName;
        }
        for (const char* frame :
             {"wf_qiu_2/ring.png", "wf_xing_1/star.png", "wf_7_zuan_1/gem.png", "game/tx_dot.png"}) {
            engine::SpriteFrame* served = frames->getSpriteFrameByName(frame);
            ASSERT_NE(served, nullptr) << frame;
            EXPECT_EQ(served->getTexture(), page) << frame;
        }
        // Served by the run sheet, the judgements' own sheets are never decoded in a run.
        EXPECT_FALSE(frames->isSpriteFramesWithFileLoaded("game/wf_7_perfect.plist"));
        for (int other : {1, 2, 7}) {
            if (other == theme) continue;
            EXPECT_FALSE(frames->isSpriteFramesWithFileLoaded("game/wfcj" + std::to_string(other) + "_run.plist"));
            EXPECT_EQ(
                engine::TextureCache::getInstance()->getTextureForKey("game/wfcj" + std::to_string(other) + "_run.png"),
                nullptr)
                << "the page of theme " << other << " stays decoded";
        }
        layer->removeFromParent();
        step(0);
    }
    EXPECT_EQ(themes, expected);
}

}  // namespace
