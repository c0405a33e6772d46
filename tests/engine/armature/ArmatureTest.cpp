#include <gtest/gtest.h>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureData.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/armature/Bone.h"
#include "engine/base/GlobalState.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Director.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"
#include "tests/engine/CaptureRenderer.h"
#include "tests/engine/TempDir.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;
const char* kHero = "armature/hero.ExportJson";

// A running scene on the manual clock, the fixtures folder searched.
class ArmatureScene : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::getInstance()->addSearchPath(KORVANE_SOURCE_DIR "/tests/fixtures/");
        Director::getInstance()->setManualClock(true);
        Director::getInstance()->setRenderer(&m_renderer);
        m_scene = Scene::create();
        Director::getInstance()->runWithScene(m_scene.get());
        step(1);
    }
    void TearDown() override {
        m_scene.reset();
        GlobalState::shutdown();
    }
    void step(int frames) {
        for (int i = 0; i < frames; ++i) Director::getInstance()->mainLoop(kFrame);
    }
    Armature* addHero() {
        Armature* a = Armature::create("hero");
        m_scene->addChild(a);
        return a;
    }
    std::vector<testsupport::CaptureRenderer::Submission> draw(Node* node) {
        testsupport::CaptureRenderer renderer;
        node->visit(&renderer, AffineTransform::IDENTITY);
        return renderer.submissions;
    }

    testsupport::CaptureRenderer m_renderer;
    RefPtr<Scene> m_scene;
};

// hero.ExportJson: bones body (rest x 10, y 20, scaleX 2, opacity 200; displays arm_a, arm_b), head (child
// of body, rest y 5), glow (additive; a picture file and a rotated frame) and orphan (unknown parent).
// "Animation1" at 10 fps, 20 frames: body x 0 -> 100 -> 0, rotation 0 -> 90, opacity 0 -> 255,
// display 0 -> 1 at frame 10, scaleX factor 1 -> 1 -> 0.5 (linear, then quadOut); head hidden until
// frame 15 and held (ease none) at y 0 until then. "idle" loops every 10 frames.
class Armatures : public ArmatureScene {
protected:
    void SetUp() override {
        ArmatureScene::SetUp();
        ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo(kHero));
    }
};

}  // namespace

TEST_F(Armatures, BuildsTheBoneTreeFromTheFileAndItsSheets) {
    EXPECT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo(kHero));  // again: no second read
    EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("arm_a.png"), nullptr);
    Armature* hero = addHero();
    ASSERT_EQ(hero->getBoneDic().size(), 4u);
    Bone* body = hero->getBone("body");
    Bone* head = hero->getBone("head");
    Bone* glow = hero->getBone("glow");
    ASSERT_TRUE(body && head && glow);
    EXPECT_EQ(head->getParent(), body);  // declared before its parent
    EXPECT_EQ(body->getParent(), hero);
    EXPECT_EQ(hero->getBone("orphan")->getParent(), hero);
    EXPECT_EQ(body->getPosition(), Vec2(10, 20));
    EXPECT_EQ(body->getScaleX(), 2);
    EXPECT_EQ(glow->getBlendFunc(), BlendFunc::ADDITIVE);
    EXPECT_NE(glow->getDisplayFrame(), nullptr);  // a picture file next to the .ExportJson

    const AnimationData* movements = hero->getAnimation()->getAnimationData();
    EXPECT_NE(movements->getMovement("Animation1"), nullptr);
    EXPECT_NE(movements->getMovement("idle"), nullptr);
    EXPECT_EQ(movements->getMovement("Animation2"), nullptr);
    EXPECT_EQ(movements, ArmatureDataManager::getInstance()->getAnimationData("hero"));
}

TEST_F(Armatures, KeyframesInterpolateWithTheEarlierKeyframesEase) {
    Armature* hero = addHero();
    ArmatureAnimation* anim = hero->getAnimation();
    anim->play("Animation1");
    Bone* body = hero->getBone("body");
    Bone* head = hero->getBone("head");
    struct Case {
        float frame;
        float x, rotation, scaleX;
        int opacity, display;
        float headY;
        int headDisplay;
    } cases[] = {
        {0, 10, 0, 2, 0, 0, 5, -1},     // the first keyframe; head holds its first keyframe
        {5, 60, 45, 2, 128, 0, 5, -1},  // linear half way
        {12, 10 + 100 - 100 * 0.36f, 90, 2 - 2 * 0.5f * 0.36f, 255, 1, 5, -1},  // quadOut at t 0.2: 0.36
        {15, 35, 90, 1.25f, 255, 1, 15, 0},  // quadOut at t 0.5: 0.75; head switches and jumps
        {20, 10, 90, 1, 255, 1, 15, 0},      // the last keyframe holds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        anim->gotoFrame(c.frame);
        EXPECT_NEAR(body->getPositionX(), c.x, 0.01f);
        EXPECT_EQ(body->getPositionY(), 20);  // y never keyframed past the rest pose
        EXPECT_NEAR(body->getRotation(), c.rotation, 0.01f);
        EXPECT_NEAR(body->getScaleX(), c.scaleX, 0.001f);
        EXPECT_EQ(body->getScaleY(), 1);
        EXPECT_EQ(body->getOpacity(), c.opacity);
        EXPECT_EQ(body->getDisplayIndex(), c.display);
        EXPECT_NEAR(head->getPositionY(), c.headY, 0.001f);
        EXPECT_EQ(head->getDisplayIndex(), c.headDisplay);
    }
}

TEST_F(Armatures, AnOvershootingEaseHoldsOpacityAtFull) {
    // backOut passes 1 on the way (about 1.1 at t 0.6): the opacity must stop at 255, not wrap to a
    // faint value, or a pop-up fading in with it blinks out in the middle.
    ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo("armature/overshoot.ExportJson"));
    Armature* a = Armature::create("overshoot");
    m_scene->addChild(a);
    a->getAnimation()->play("Animation1");
    Bone* word = a->getBone("word");
    ASSERT_NE(word, nullptr);
    int last = 0;
    for (float frame = 0; frame <= 10; frame += 0.5f) {
        SCOPED_TRACE(frame);
        a->getAnimation()->gotoFrame(frame);
        EXPECT_GE(word->getOpacity(), last);
        last = word->getOpacity();
    }
    a->getAnimation()->gotoFrame(6);
    EXPECT_EQ(word->getOpacity(), 255);
}

TEST_F(Armatures, DisplaysSwitchPicturesAndHiddenBonesDrawNothing) {
    Armature* hero = addHero();
    hero->setOpacity(128);
    ArmatureAnimation* anim = hero->getAnimation();
    anim->play("Animation1");
    anim->gotoFrame(10);  // body shows arm_b at full opacity; head hidden
    auto drawn = draw(hero);
    ASSERT_EQ(drawn.size(), 2u);  // glow (z -1), body
    const auto& glowQuad = drawn[0].quads[0];
    const auto& bodyQuad = drawn[1].quads[0];
    EXPECT_EQ(drawn[0].blend, BlendFunc::ADDITIVE);
    EXPECT_FLOAT_EQ(bodyQuad.tl.u, 0.5f);  // arm_b: the right half of the top row
    EXPECT_FLOAT_EQ(bodyQuad.br.u, 1.0f);
    EXPECT_FLOAT_EQ(bodyQuad.br.v, 0.5f);
    EXPECT_EQ(bodyQuad.tl.color.a, 128);  // 255 of the keyframe times the armature's 128
    EXPECT_EQ(glowQuad.tl.color.a, 128);

    anim->gotoFrame(15);
    EXPECT_EQ(draw(hero).size(), 3u);  // head shows again

    // A frame stored turned clockwise in the sheet is turned back when drawn.
    Bone* glow = hero->getBone("glow");
    glow->changeDisplayWithIndex(1);
    auto rotated = draw(glow);
    ASSERT_EQ(rotated.size(), 1u);
    const auto& q = rotated[0].quads[0];
    EXPECT_EQ(q.tr.vertex - q.bl.vertex, Vec2(4, 8));  // shown 4 wide, 8 tall
    EXPECT_FLOAT_EQ(q.tl.u, 8.0f / 16);                // its top-left is the atlas rectangle's top-right
    EXPECT_FLOAT_EQ(q.tl.v, 8.0f / 16);
    EXPECT_FLOAT_EQ(q.br.u, 0.0f);
    EXPECT_FLOAT_EQ(q.br.v, 12.0f / 16);
}

TEST_F(Armatures, MovementEventsAndTheFinishedCallback) {
    Armature* hero = addHero();
    std::vector<std::pair<MovementEventType, std::string>> events;
    hero->getAnimation()->setMovementEventCallFunc([&](Armature* a, MovementEventType type, const std::string& id) {
        EXPECT_EQ(a, hero);
        events.emplace_back(type, id);
    });
    hero->getAnimation()->play("Animation1");
    step(119);  // 118 ticks: frame 19.67
    EXPECT_TRUE(hero->getAnimation()->isPlaying());
    step(3);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], std::make_pair(MovementEventType::START, std::string("Animation1")));
    EXPECT_EQ(events[1], std::make_pair(MovementEventType::COMPLETE, std::string("Animation1")));
    EXPECT_TRUE(hero->getAnimation()->isComplete());
    EXPECT_EQ(hero->getAnimation()->getCurrentFrame(), 20);

    events.clear();
    hero->getAnimation()->play("idle");
    step(61 * 2);  // 2 s at 1 s per loop
    EXPECT_EQ(
        std::count(events.begin(), events.end(), std::make_pair(MovementEventType::LOOP_COMPLETE, std::string("idle"))),
        2);
    EXPECT_FALSE(hero->getAnimation()->isComplete());

    // Unknown movements change nothing.
    hero->getAnimation()->play("Animation2");
    EXPECT_EQ(hero->getAnimation()->getCurrentMovementID(), "idle");
}

TEST_F(Armatures, ACallbackMayRemoveItsArmature) {
    RefPtr<Armature> watch = addHero();
    Armature* hero = watch.get();
    watch.reset();
    bool removed = false;
    hero->getAnimation()->setMovementEventCallFunc([&](Armature* a, MovementEventType type, const std::string&) {
        if (type != MovementEventType::COMPLETE) return;
        a->removeFromParent();
        removed = true;
    });
    hero->getAnimation()->play("Animation1");
    step(130);
    EXPECT_TRUE(removed);
    EXPECT_EQ(m_scene->getChildrenCount(), 0u);
}

TEST_F(Armatures, PausingTheNodePausesTheAnimation) {
    Armature* hero = addHero();
    hero->getAnimation()->play("Animation1");
    step(31);
    float frame = hero->getAnimation()->getCurrentFrame();
    EXPECT_NEAR(frame, 5, 0.2f);
    hero->pause();
    step(30);
    EXPECT_EQ(hero->getAnimation()->getCurrentFrame(), frame);
    hero->resume();
    step(30);
    EXPECT_NEAR(hero->getAnimation()->getCurrentFrame(), frame + 5, 0.2f);
}

TEST_F(Armatures, UnknownNamesAndBrokenFilesGiveEmptyNodes) {
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    EXPECT_FALSE(manager->addArmatureFileInfo("armature/broken.ExportJson"));
    EXPECT_FALSE(manager->addArmatureFileInfo("armature/missing.ExportJson"));
    for (const char* name : {"broken", "nobody"}) {
        Armature* a = Armature::create(name);
        m_scene->addChild(a);
        EXPECT_TRUE(a->getBoneDic().empty());
        ASSERT_NE(a->getAnimation()->getAnimationData(), nullptr);
        EXPECT_EQ(a->getAnimation()->getAnimationData()->getMovement("Animation1"), nullptr);
        a->getAnimation()->play("Animation1");
        EXPECT_FALSE(a->getAnimation()->isPlaying());
        step(2);
        EXPECT_TRUE(draw(a).empty());
    }
    // Removing the file forgets its armatures; live armatures keep their data.
    Armature* live = addHero();
    manager->removeArmatureFileInfo(kHero);
    EXPECT_EQ(manager->getArmatureData("hero"), nullptr);
    live->getAnimation()->play("Animation1");
    step(2);
    EXPECT_TRUE(live->getAnimation()->isPlaying());
}

namespace {

// packed.ExportJson: armature "packed", bones a (arm_a.png) and b (arm_b.png) of its own sheet
// arm_sheet.plist. A "run sheet" made here holds frames of the same names on a page of its own, as
// the asset build packs an armature's pictures into the sheet of what a screen draws together.
class ArmatureSheets : public ArmatureScene {
protected:
    void SetUp() override {
        ArmatureScene::SetUp();
        ASSERT_TRUE(Image(32, 32, std::vector<uint8_t>(32 * 32 * 4, 255), false).saveToPNG(m_dir / "run.png", true));
    }
    /// A run sheet of the named frames (8 x 8 each, in a row) on the page run.png.
    std::string runSheet(const std::string& file, const std::vector<std::string>& names) {
        std::string frames;
        int x = 0;
        for (const std::string& name : names) {
            frames += "<key>" + name + "</key><dict><key>frame</key><string>{{" + std::to_string(x) +
                      ",0},{8,8}}</string></dict>\n";
            x += 8;
        }
        return m_dir.write(file,
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
                           "<key>frames</key><dict>\n" +
                               frames +
                               "</dict><key>metadata</key><dict><key>textureFileName</key>"
                               "<string>run.png</string></dict></dict></plist>\n");
    }
    /// The pages bones a and b of a new "packed" armature draw from.
    std::pair<Texture2D*, Texture2D*> pages() {
        Armature* a = Armature::create("packed");
        m_scene->addChild(a);
        SpriteFrame* fa = a->getBone("a")->getDisplayFrame();
        SpriteFrame* fb = a->getBone("b")->getDisplayFrame();
        return {fa ? fa->getTexture() : nullptr, fb ? fb->getTexture() : nullptr};
    }
    Texture2D* runPage() { return TextureCache::getInstance()->addImage(m_dir / "run.png"); }
    Texture2D* ownPage() { return TextureCache::getInstance()->addImage("armature/arm_sheet.png"); }

    TempDir m_dir;
    const char* kPacked = "armature/packed.ExportJson";
    const char* kOwnSheet = "armature/arm_sheet.plist";
};

TEST_F(ArmatureSheets, AnArmatureDrawsFromTheSheetLoadedBeforeItsFileAndItsOwnOnceThatGoes) {
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    const std::string run = runSheet("run.plist", {"arm_a.png", "arm_b.png", "other.png"});
    ASSERT_TRUE(frames->addSpriteFramesWithFile(run));
    ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo(kPacked));
    EXPECT_FALSE(frames->isSpriteFramesWithFileLoaded(kOwnSheet)) << "every picture was there: its sheet not read";
    EXPECT_EQ(pages(), std::make_pair(runPage(), runPage()));

    Armature* live = Armature::create("packed");
    m_scene->addChild(live);
    frames->removeSpriteFramesFromFile(run);
    EXPECT_EQ(frames->getSpriteFrameByName("other.png"), nullptr);
    EXPECT_EQ(pages(), std::make_pair(ownPage(), ownPage())) << "its own sheet, read when the run sheet went";
    EXPECT_TRUE(frames->isSpriteFramesWithFileLoaded(kOwnSheet));
    EXPECT_EQ(live->getBone("a")->getDisplayFrame()->getTexture(), runPage()) << "a live armature keeps its frames";
    EXPECT_EQ(draw(live).size(), 2u);

    // Loaded again (the next run), the run sheet serves the names over the armature's own sheet.
    ASSERT_TRUE(frames->addSpriteFramesWithFile(run));
    EXPECT_EQ(pages(), std::make_pair(runPage(), runPage()));
}

TEST_F(ArmatureSheets, OwnSheetsStandUnderTheFramesOfOtherSheetsAndTakeTheirNamesBack) {
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();

    // Standalone: nothing else serves the names, so the file reads its own sheet.
    ASSERT_TRUE(manager->addArmatureFileInfo(kPacked));
    EXPECT_EQ(pages(), std::make_pair(ownPage(), ownPage()));

    // Two run sheets (two themes) over it: the one loaded last serves; each removal hands the names back.
    const std::string first = runSheet("first.plist", {"arm_a.png", "arm_b.png"});
    const std::string second = runSheet("second.plist", {"arm_a.png"});
    ASSERT_TRUE(frames->addSpriteFramesWithFile(first));
    ASSERT_TRUE(frames->addSpriteFramesWithFile(second));
    SpriteFrame* ofFirst = frames->getSpriteFrameByName("arm_b.png");
    EXPECT_EQ(pages(), std::make_pair(runPage(), runPage()));
    EXPECT_NE(frames->getSpriteFrameByName("arm_a.png"), ofFirst);
    frames->removeSpriteFramesFromFile(second);
    EXPECT_EQ(frames->getSpriteFrameByName("arm_b.png"), ofFirst);
    EXPECT_EQ(pages(), std::make_pair(runPage(), runPage()));
    frames->removeSpriteFramesFromFile(first);
    EXPECT_EQ(pages(), std::make_pair(ownPage(), ownPage()));

    // A sheet loaded under the frames already served fills in only what nobody serves.
    frames->removeSpriteFramesFromFile(kOwnSheet);
    manager->removeArmatureFileInfo(kPacked);
    ASSERT_TRUE(frames->addSpriteFramesWithFile(second));
    ASSERT_TRUE(manager->addArmatureFileInfo(kPacked));  // arm_b.png missing: its own sheet is read
    EXPECT_TRUE(frames->isSpriteFramesWithFileLoaded(kOwnSheet));
    EXPECT_EQ(pages(), std::make_pair(runPage(), ownPage()));
}

TEST(ArmatureParse, HostileNumbersAndNestingNeverBreakTheReader) {
    using ArmatureMap = std::map<std::string, std::shared_ptr<engine::ArmatureData>>;
    const size_t depth = 1000000;
    struct Case {
        const char* name;
        std::string json;
        bool parses;
    } cases[] = {
        {"nested a million deep", std::string(depth, '[') + std::string(depth, ']'), false},
        {"a number past the double range",
         R"({"format":"korvane-armature","armatures":[{"name":"a","bones":[{"name":"b","z":1e999}]}]})", false},
        {"numbers past the int and float ranges",
         R"({"format":"korvane-armature","armatures":[{"name":"a","bones":[{"name":"b","z":1e300,"x":-1e300}],
             "movements":[{"name":"m","fps":1e300,"duration":-1e300,
             "tracks":[{"bone":"b","frames":[{"frame":1e119,"display":-1e119,"x":1e300}]}]}]}]})",
         true},
    };
    for (const Case& c : cases) {
        ArmatureMap out;
        std::set<std::string> sheets;
        EXPECT_EQ(engine::ArmatureDataManager::parse(c.json, "", c.name, out, sheets), c.parses) << c.name;
    }
}

}  // namespace
