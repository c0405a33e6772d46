/*
 * Plays short scripts through a ScriptDriver against the Director and checks the input events, the
 * text and the exit code that come out. The fixture's run() parses the text and then alternates
 * one engine frame with one onFrame() call, while listeners on the scene record touches and keys
 * in seen. The tests read seen, output and driver once run() has returned. The SceneQuery tests
 * need only bare node trees, and the screenshot test builds its own view and renderer, which it
 * must also take down in order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/render/GLRenderer.h"
#include "engine/scene/LayerColor.h"
#include "host/desktop/SceneQuery.h"
#include "host/desktop/ScriptDriver.h"
#include "tests/engine/DirectorFixture.h"
#include "tests/engine/TempDir.h"

using host::Script;
using host::ScriptCommand;
using host::ScriptDriver;

namespace {

// The step run() gives each frame; the timing test allows two of these, about 0.033 s, as slack.
constexpr float kFrame = 1.0f / 60;

// One input event as the scene's listeners got it. Key events carry no meaningful position.
struct Seen {
    std::string what;
    engine::Vec2 where;
    double time;
};

// The target sits at an offset inside a parent that has an offset too, so a position taken in the
// wrong coordinate space cannot pass for the world one.
class ScriptDriverTest : public engine::testing::DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        auto* home = engine::Node::create();
        home->setName("mHomeLayer");
        home->setPosition(100, 50);
        scene->addChild(home);
        // With the parent at (100,50), this at (20,30) inside it and a size of 80x40, the world
        // centre is (100+20+40, 50+30+20) = (160,100), which the tap and dump tests look for.
        target = engine::LayerColor::create(engine::Color4B(255, 0, 0, 255), 80, 40);
        target->setPosition(20, 30);
        home->addChild(target, 0, "mCrosshair");

        auto* touches = engine::EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [this](engine::Touch* t, engine::Event*) {
            note("began", t->getLocation());
            // Claims the touch; a one-by-one listener that returns false here gets no moved or
            // ended calls for it.
            return true;
        };
        touches->onTouchMoved = [this](engine::Touch* t, engine::Event*) { note("moved", t->getLocation()); };
        touches->onTouchEnded = [this](engine::Touch* t, engine::Event*) { note("ended", t->getLocation()); };
        auto* keys = engine::EventListenerKeyboard::create();
        keys->onKeyPressed = [this](engine::EventKeyboard::KeyCode k, engine::Event*) {
            note("key down " + std::to_string(static_cast<int>(k)), {});
        };
        keys->onKeyReleased = [this](engine::EventKeyboard::KeyCode k, engine::Event*) {
            note("key up " + std::to_string(static_cast<int>(k)), {});
        };
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        dispatcher->addEventListenerWithSceneGraphPriority(touches, scene);
        dispatcher->addEventListenerWithSceneGraphPriority(keys, scene);
    }

    void note(const std::string& what, engine::Vec2 where) {
        // Stamped with the Director's clock, the one run() drives in steps of kFrame.
        seen.push_back({what, where, engine::Director::getInstance()->getTotalTime()});
    }

    /// Runs frames with the driver after each, as the host does, until it is done (at most `limit` frames).
    int run(const std::string& text, const std::string& screenshotDir = "", int limit = 1000) {
        std::vector<ScriptCommand> commands;
        std::string error;
        // The ASSERT macros work only in functions that return void, so a bad script is recorded
        // as a failure here and the run goes on.
        EXPECT_TRUE(Script::parse(text, commands, error)) << error;
        driver = std::make_unique<ScriptDriver>(commands, "test.script", screenshotDir);
        driver->setOutput([this](const std::string& t) { output += t; });
        int frames = 0;
        // When the driver is done, the increment is skipped and the result is the number of frames
        // run. If the limit runs out first, the last check still increments, so a limit of 1000
        // (about 16.7 s of game time) returns 1001.
        while (!driver->isDone() && frames++ < limit) {
            step(kFrame);
            driver->onFrame();
        }
        return frames;
    }

    // Held by its parent node; this pointer does not keep it alive.
    engine::Node* target = nullptr;
    std::vector<Seen> seen;
    std::string output;
    // Kept after run() returns so that a test can read the exit code and the failure; null until
    // run() is called.
    std::unique_ptr<ScriptDriver> driver;
};

TEST_F(ScriptDriverTest, TapOnANodePressesAndReleasesAtItsWorldCentre) {
    run("tap mHomeLayer/mCrosshair\nquit\n");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].what, "began");
    EXPECT_EQ(seen[1].what, "ended");
    for (const Seen& s : seen) {
        EXPECT_FLOAT_EQ(s.where.x, 100 + 20 + 40);
        EXPECT_FLOAT_EQ(s.where.y, 50 + 30 + 20);
    }
    EXPECT_GT(seen[1].time, seen[0].time) << "the release comes a frame later";
    // A failed command ends the Director too, so only the exit code tells a clean quit from a
    // failure.
    EXPECT_EQ(driver->getExitCode(), 0);
    EXPECT_TRUE(engine::Director::getInstance()->isEnding());
}

TEST_F(ScriptDriverTest, WaitAndDragFollowTheDirectorsClock) {
    run("wait 1\ndrag 0,0 100,200 0.5\nquit\n");
    // Besides giving a press, a move and a release to look at, this keeps seen.size() - 2 below
    // from wrapping round as an unsigned value.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front().what, "began");
    EXPECT_NEAR(seen.front().time, 1.0, 2 * kFrame);
    EXPECT_EQ(seen.back().what, "ended");
    // The press comes after the wait of 1 s and the drag lasts 0.5 s, so the release is due at 1.5
    // s.
    EXPECT_NEAR(seen.back().time, 1.5, 2 * kFrame);
    EXPECT_FLOAT_EQ(seen.back().where.x, 100);
    EXPECT_FLOAT_EQ(seen.back().where.y, 200);
    // Starts at 1 so that there is an event before it to compare with, the press at first, and
    // stops short of the release.
    for (size_t i = 1; i + 1 < seen.size(); ++i) {
        EXPECT_EQ(seen[i].what, "moved");
        EXPECT_GE(seen[i].where.y, seen[i - 1].where.y) << "moves go steadily towards the end point";
    }
    // Half a second at 60 frames a second is 30 moves; the 2 taken off are the press and the
    // release.
    EXPECT_NEAR(static_cast<double>(seen.size() - 2), 30.0, 2.0) << "one move per frame for half a second";
}

TEST_F(ScriptDriverTest, KeysArePressedThenReleased) {
    run("key back\nkey menu\nquit\n");
    std::vector<std::string> what;
    for (const Seen& s : seen) what.push_back(s.what);
    // Comparing the whole list checks the order as well: back is released before menu goes down.
    EXPECT_EQ(what, (std::vector<std::string>{"key down 6", "key up 6", "key down 18", "key up 18"}));
}

TEST_F(ScriptDriverTest, FailedExpectEndsTheRunNamingLineAndPath) {
    run("expect mHomeLayer/mCrosshair\nexpect mHomeLayer/mGone\ntap 1,1\n");
    EXPECT_EQ(driver->getExitCode(), 1);
    EXPECT_EQ(driver->getFailure(), "test.script:2: expect: no node \"mHomeLayer/mGone\"");
    EXPECT_TRUE(seen.empty()) << "nothing after the failure runs";
    EXPECT_TRUE(engine::Director::getInstance()->isEnding());
}

TEST_F(ScriptDriverTest, TapOnAMissingNodeFails) {
    run("tap mNowhere\n");
    EXPECT_EQ(driver->getExitCode(), 1);
    EXPECT_NE(driver->getFailure().find("test.script:1: tap"), std::string::npos);
}

TEST_F(ScriptDriverTest, DumpTreeListsNamedNodesByDepth) {
    run("dump-tree\nquit\n");
    // The dump indents two spaces a level. The leading newline pins the indent, so this node must
    // be exactly one level below the root and the target two.
    EXPECT_NE(output.find("\n  engine::Node \"mHomeLayer\""), std::string::npos) << output;
    // The position is the world centre, (160,100), not the node's own (20,30).
    EXPECT_NE(output.find("\n    engine::LayerColor \"mCrosshair\" tag=-1 at=(160.0,100.0) size=80.0x40.0"),
              std::string::npos)
        << output;
}

TEST_F(ScriptDriverTest, ScriptWithoutQuitLeavesTheGameRunning) {
    // Running out of commands makes the driver done but, unlike quit or a failed command, does not
    // end the Director.
    run("wait 0.1\n");
    EXPECT_TRUE(driver->isDone());
    EXPECT_FALSE(engine::Director::getInstance()->isEnding());
}

TEST(SceneQuery, PathsWalkChildNamesFromTheRoot) {
    auto* root = engine::Node::create();
    auto* a = engine::Node::create();
    auto* b = engine::Node::create();
    root->addChild(a, 0, "mA");
    a->addChild(b, 0, "mB");
    EXPECT_EQ(host::SceneQuery::find("mA/mB", root), b);
    EXPECT_EQ(host::SceneQuery::find("mA", root), a);
    EXPECT_EQ(host::SceneQuery::find("mB", root), nullptr) << "names are looked up among direct children";
    // mB has no children, so a path that goes on past it gives null, not the last node that
    // matched.
    EXPECT_EQ(host::SceneQuery::find("mA/mB/mC", root), nullptr);
    // No frame ends here to release the pooled tree.
    engine::AutoreleasePool::getInstance()->clear();
}

// A child list is sorted only when it is drawn; a fixed-step desktop run draws no frame, the browser draws
// some. The dump must list siblings the same way on both: as they are drawn and hear touches.
TEST(SceneQuery, DumpListsSiblingsInDrawingOrderWhetherOrNotAFrameWasDrawn) {
    auto* root = engine::Node::create();
    // Added out of order on purpose. Sorted by z order they are mBack -1, mButton 0, mResult 100,
    // mLater 100, mBar 200; the two at 100 keep the order they were added in.
    root->addChild(engine::Node::create(), 200, "mBar");
    root->addChild(engine::Node::create(), 100, "mResult");
    root->addChild(engine::Node::create(), 0, "mButton");
    root->addChild(engine::Node::create(), 100, "mLater");
    root->addChild(engine::Node::create(), -1, "mBack");
    const std::string undrawn = host::SceneQuery::dumpTree(root);
    std::vector<size_t> at;
    for (const char* name : {"\"mBack\"", "\"mButton\"", "\"mResult\"", "\"mLater\"", "\"mBar\""}) {
        // Offsets in the text: if they rise in the order of this list, the dump has the names in
        // that order.
        at.push_back(undrawn.find(name));
        ASSERT_NE(at.back(), std::string::npos) << name << " in " << undrawn;
    }
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << undrawn;
    root->sortAllChildren();  // what drawing a frame does to the list
    EXPECT_EQ(host::SceneQuery::dumpTree(root), undrawn);
    engine::AutoreleasePool::getInstance()->clear();
}

// The real renderer on the offscreen driver: a script's screenshot is a PNG of the frame.
TEST(ScriptScreenshot, WritesThePngIntoTheScreenshotFolder) {
    engine::GLViewImpl::Options options;
    options.headless = true;
    auto view = engine::GLViewImpl::create(options);
    ASSERT_TRUE(view);
    view->setDesignResolutionSize(720, 1280, engine::ResolutionPolicy::SHOW_ALL);
    auto renderer = std::make_unique<engine::GLRenderer>(view.get());
    auto* director = engine::Director::getInstance();
    // The Director is given plain pointers while the test owns the view and the renderer, so both
    // must outlive it.
    director->setOpenGLView(view.get());
    director->setRenderer(renderer.get());
    director->setManualClock(true);
    auto* scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create(engine::Color4B(0, 200, 0, 255)), 0, "mGreen");
    director->runWithScene(scene);

    TempDir dir;
    std::vector<ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(Script::parse("tap mGreen\nscreenshot green\nquit\n", commands, error));
    ScriptDriver driver(commands, "shot.script", dir.path());
    // The bound keeps a driver that never finishes from hanging the test.
    for (int i = 0; i < 10 && !driver.isDone(); ++i) {
        director->mainLoop();
        driver.onFrame();
    }
    EXPECT_EQ(driver.getExitCode(), 0) << driver.getFailure();
    std::string png = TempDir::read(dir / "green.png");
    // The width is read from bytes 16 to 19 and the height from bytes 20 to 23, so a shorter file
    // would be read past its end.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // PNG stores numbers with the highest byte first: 0, 0, 2, 208 is 2 * 256 + 208 = 720. Each
    // char is made unsigned first, as a negative one would set the high bits when widened.
    auto be32 = [&](size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(be32(16), static_cast<unsigned>(view->getFrameSize().width));
    EXPECT_EQ(be32(20), static_cast<unsigned>(view->getFrameSize().height));
    // The Director goes first because it still points to the renderer and the view.
    engine::Director::destroyInstance();
    renderer.reset();
    view.reset();
}

}  // namespace
