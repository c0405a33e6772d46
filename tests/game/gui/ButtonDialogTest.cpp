// The toolkit's button, modal dialog and message box, driven by touches on the null renderer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/CallFunc.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ControlButton.h"
#include "gui/xomUIButton.h"
#include "gui/xomUIDialog.h"
#include "gui/xomUIMessageBox.h"
#include "gui/xomUiGlobalData.h"
#include "gui/xomUiHelper.h"
#include "tests/support/GameTestFixture.h"

namespace {

using engine::Vec2;

class ButtonDialogTest : public GameTestFixture {
protected:
    // The touch sound and the message box images belong to the classes, not to an object, so they
    // outlive a test. They are reset before and after each one, to keep the order of the tests
    // from mattering.
    void SetUp() override {
        GameTestFixture::SetUp();
        xomUIButton::setTouchMusic("");
        xomUIMessageBox::resetClassImages();
    }
    void TearDown() override {
        xomUIButton::setTouchMusic("");
        xomUIMessageBox::resetClassImages();
        GameTestFixture::TearDown();
    }

    // Paths of the effects played so far, in order and with repeats, taken from the first argument
    // of the recorded playEffect calls.
    std::vector<std::string> effects() const {
        std::vector<std::string> played;
        for (const auto& call : audio()->getCalls()) {
            if (call.name == "playEffect") played.push_back(call.args.at(0));
        }
        return played;
    }

    /// A pill button centred at `at`, counting its clicks.
    xomUIButton* pill(const Vec2& at, int* clicks) {
        xomUIButton* b = xomUIButton::create("song/kk4.png", "song/kk1.png");
        b->setPosition(at);
        // The callback keeps a pointer to the caller's counter, so that counter must outlive the
        // button's last click. It holds the button as a plain pointer, as a counted one would make
        // button and callback keep each other alive.
        b->setEndTouchCallback(engine::CallFuncN::create([clicks, b](engine::Node* target) {
            EXPECT_EQ(target, b) << "the callback's target is the button";
            ++*clicks;
        }));
        scene()->addChild(b);
        step(0.02f);
        return b;
    }
};

TEST_F(ButtonDialogTest, ButtonShowsDownNodeWhilePressedAndClicksOnReleaseInside) {
    int clicks = 0;
    xomUIButton* b = pill(Vec2(360, 640), &clicks);
    const engine::Size size = b->getContentSize();
    ASSERT_GT(size.width, 0);
    EXPECT_EQ(size, b->getNormalNode()->getContentSize());

    // Hit area: the normal picture's box around the button's position.
    struct Case {
        Vec2 press, release;
        int clicks;
    };
    // The half sizes place the presses on either side of the edge. For a button 100 wide at x =
    // 360, 360 - 50 + 2 = 312 is a hit and 360 + 50 + 3 = 413 is a miss.
    const float hw = size.width / 2, hh = size.height / 2;
    const Case cases[] = {
        {{360, 640}, {360, 640}, 1},
        {{360 - hw + 2, 640 - hh + 2}, {360 - hw + 2, 640 - hh + 2}, 1},
        {{360 + hw + 3, 640}, {360 + hw + 3, 640}, 0},
        {{360, 640 + hh + 3}, {360, 640 + hh + 3}, 0},
        {{360, 640}, {360 + hw + 60, 640}, 0},  // released outside
    };
    for (const Case& c : cases) {
        clicks = 0;
        engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
        view->handleTouchBegin(1, c.press);
        // The last case also presses inside, but it expects no click, so the pressed look is
        // checked for just the first two cases.
        if (c.clicks) {
            EXPECT_TRUE(b->getDownNode()->isVisible());
            EXPECT_FALSE(b->getNormalNode()->isVisible());
        }
        view->handleTouchMove(1, c.release);
        view->handleTouchEnd(1, c.release);
        step(0.2f);
        EXPECT_EQ(clicks, c.clicks) << c.press.x << "," << c.press.y;
        EXPECT_TRUE(b->getNormalNode()->isVisible());
    }

    b->setEnable(false);
    clicks = 0;
    tap(Vec2(360, 640));
    EXPECT_EQ(clicks, 0) << "a disabled button ignores touches";
}

// A node can have one parent, so the two states need two sprites even when they show the same
// picture: the nodes differ, the texture is shared.
TEST_F(ButtonDialogTest, NullDownImageShowsTheNormalPictureInBothStates) {
    xomUIButton* b = xomUIButton::create("song/kk4.png");
    auto* normal = dynamic_cast<engine::Sprite*>(b->getNormalNode());
    auto* down = dynamic_cast<engine::Sprite*>(b->getDownNode());
    ASSERT_TRUE(normal && down);
    EXPECT_NE(normal, down);
    EXPECT_EQ(down->getTexture(), normal->getTexture());
    EXPECT_NE(down->getTexture(), nullptr);
    EXPECT_EQ(b->getNormalTitle(), nullptr);

    xomUIButton* titled = xomUIButton::create("song/kk4.png", nullptr, "song/AD.png", "song/gold2.png");
    ASSERT_NE(titled->getNormalTitle(), nullptr);
    // Each title hangs under the node of its own state, so it is shown and hidden along with that
    // node.
    EXPECT_EQ(titled->getNormalTitle()->getParent(), titled->getNormalNode());
    EXPECT_EQ(titled->getDownTitle()->getParent(), titled->getDownNode());
    EXPECT_EQ(titled->getNormalTitleLabel(), nullptr) << "a picture title is no label";
    const engine::Size n = titled->getNormalNode()->getContentSize();
    EXPECT_EQ(titled->getNormalTitle()->getPosition(), Vec2(n.width / 2, n.height / 2));
}

TEST_F(ButtonDialogTest, TouchMusicIsClassWideAndHiddenButtonsStaySilent) {
    int firstClicks = 0, secondClicks = 0;
    xomUIButton* first = pill(Vec2(200, 300), &firstClicks);
    pill(Vec2(500, 300), &secondClicks);
    tap(Vec2(200, 300));
    EXPECT_TRUE(effects().empty()) << "no sound until one is set";
    // Set after both buttons exist, yet both play it, so the path is looked up at the tap and not
    // stored at creation.
    xomUIButton::setTouchMusic("mp3/btn.mp3");
    tap(Vec2(500, 300));
    tap(Vec2(200, 300));
    EXPECT_EQ(effects(), (std::vector<std::string>{"mp3/btn.mp3", "mp3/btn.mp3"}));
    EXPECT_EQ(firstClicks, 2);
    EXPECT_EQ(secondClicks, 1);

    // Hidden between touch-down and touch-up: neither the sound nor the callback.
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    view->handleTouchBegin(1, Vec2(200, 300));
    first->setVisible(false);
    view->handleTouchEnd(1, Vec2(200, 300));
    EXPECT_EQ(firstClicks, 2);
    EXPECT_EQ(effects().size(), 2u);
}

TEST_F(ButtonDialogTest, ButtonRemovedWhilePressedComesBackIdle) {
    int clicks = 0;
    xomUIButton* b = pill(Vec2(360, 640), &clicks);
    // Holds the button past removeFromParent, which gives up the parent's reference; without it
    // the checks below might read a destroyed object.
    engine::RefPtr<xomUIButton> keep(b);
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    view->handleTouchBegin(1, Vec2(360, 640));
    step(0.2f);
    EXPECT_GT(b->getControl()->getScale(), 1.0f);
    b->removeFromParent();
    // No step comes between the removal and these checks, so leaving the scene has to undo
    // highlight and scale at once, not through an action.
    EXPECT_FALSE(b->getControl()->isHighlighted());
    EXPECT_FLOAT_EQ(b->getControl()->getScale(), 1.0f);
    EXPECT_TRUE(b->getNormalNode()->isVisible());
    // The finger is still down when the button goes; lifting it afterwards must not count as a
    // click.
    view->handleTouchEnd(1, Vec2(360, 640));
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonDialogTest, TitleTextButtonsWrapTheirNodesAndFontTitlesRestoreTheFont) {
    xomUIButton* coloured = xomUIButton::create(engine::Color4B(20, 30, 90, 255), engine::Color4B(95, 242, 255, 255),
                                                engine::Size(220, 80), "OK");
    ASSERT_NE(coloured->getNormalTitleLabel(), nullptr);
    EXPECT_EQ(coloured->getNormalTitleLabel()->getString(), "OK");
    EXPECT_EQ(coloured->getContentSize(), engine::Size(220, 80));
    EXPECT_EQ(coloured->getNormalNode()->getContentSize(), engine::Size(220, 80)) << "the wrapper has the normal size";
    EXPECT_NE(dynamic_cast<engine::LayerColor*>(coloured->getNormalNode()->getChildren().at(0)), nullptr);

    xomUiGlobalData* global = xomUiGlobalData::getInstance();
    const std::string font = global->m_fontName;
    // The font file does not exist, so this covers the failing path too: a button still comes back
    // and the shared font name is restored.
    xomUIButton* fnt = xomUIButton::createWithFntTitle("song/kk4.png", "song/kk1.png", "12", "fonts/no_such.fnt");
    EXPECT_NE(fnt, nullptr);
    EXPECT_EQ(global->m_fontName, font) << "the toolkit's font is back after the call";
}

TEST_F(ButtonDialogTest, DialogPopsInAtZ500SwallowsTouchesAndHidesOnce) {
    int below = 0;
    pill(Vec2(360, 640), &below);
    auto* dialog = xomUIMessageBox::createWithOneButton("lb_piece05.png", 400, 420);
    dialog->show(nullptr);
    EXPECT_EQ(dialog->getParent(), scene()) << "show(null) uses the running scene";
    EXPECT_EQ(dialog->getLocalZOrder(), 500);
    // The pop-in on the scale: 0.95 at the start, about 1.05 after 0.15 s, and 1.0 by 0.27 s.
    EXPECT_FLOAT_EQ(dialog->getBackground()->getScale(), 0.95f);
    step(0.15f);
    EXPECT_NEAR(dialog->getBackground()->getScale(), 1.05f, 0.01f);
    step(0.12f);
    EXPECT_FLOAT_EQ(dialog->getBackground()->getScale(), 1.0f);
    EXPECT_EQ(dialog->getContentSize(), engine::Size(720, 1280));
    EXPECT_EQ(dialog->getColor(), engine::Color3B(0, 0, 0));
    EXPECT_EQ(dialog->getOpacity(), 170);

    // The 400 x 420 panel spans 160 to 560 across and 430 to 850 up, so this tap falls beside it
    // and the next one falls on it, right over the button underneath.
    tap(Vec2(40, 40));
    tap(Vec2(360, 640));
    EXPECT_EQ(below, 0) << "a visible dialog owns every touch";
    dialog->setVisible(false);
    tap(Vec2(360, 640));
    EXPECT_EQ(below, 1) << "an invisible dialog lets touches through";
    dialog->setVisible(true);

    engine::RefPtr<xomUIDialog> keep(dialog);
    dialog->hide();
    EXPECT_EQ(dialog->getParent(), scene()) << "removed on the next frame";
    step(0.02f);
    EXPECT_EQ(dialog->getParent(), nullptr);
    // Showing the box again does not clear the mark left by the first hide(), so the second hide()
    // leaves it in the scene.
    dialog->show(nullptr);
    dialog->hide();
    step(0.1f);
    EXPECT_EQ(dialog->getParent(), scene()) << "hide() works once per object";
}

TEST_F(ButtonDialogTest, ShowActionReplacesThePopInAndHideActionPlaysFirst) {
    auto* dialog = xomUIMessageBox::createWithOneButton("lb_piece05.png", 400, 420);
    dialog->setShowAct(engine::ScaleTo::create(0.2f, 2.0f));
    dialog->setHideAct(engine::FadeTo::create(0.3f, 0));
    engine::RefPtr<xomUIDialog> keep(dialog);
    engine::Node* holder = engine::Node::create();
    scene()->addChild(holder);
    dialog->show(holder);
    EXPECT_EQ(dialog->getParent(), holder);
    EXPECT_FLOAT_EQ(dialog->getBackground()->getScale(), 0.95f) << "the start is base scale - 0.05";
    // 0.25 s is past the 0.2 s action. The scale stays at 2.0, so the usual pop-in, which would
    // end at 1.0, did not run as well.
    step(0.25f);
    EXPECT_FLOAT_EQ(dialog->getBackground()->getScale(), 2.0f);
    dialog->hide();
    // The fade takes 0.3 s: after 0.2 s the dialog must still be there, after 0.4 s it must be
    // gone.
    step(0.2f);
    EXPECT_EQ(dialog->getParent(), holder) << "the hide action plays before removal";
    step(0.2f);
    EXPECT_EQ(dialog->getParent(), nullptr);
}

TEST_F(ButtonDialogTest, MessageBoxLaysOutButtonsRunsCallbacksAndTurnsLabelsWhite) {
    xomUIMessageBox::setLeftButtonStateImageWithEvent(kNormalImage, "song/kk4.png");
    xomUIMessageBox::setLeftButtonStateImageWithEvent(kDownImage, "song/kk1.png");
    xomUIMessageBox::setRightButtonStateImageWithEvent(kNormalImage, "song/kk2.png");
    xomUIMessageBox::setMessageBoxBackground("lb_piece05.png");

    struct Case {
        bool two;
        std::vector<Vec2> positions;  // on the 400 x 420 panel
    };
    // Buttons share the width evenly and stand a quarter of the way up: y is 420 / 4 = 105, a
    // single one is at 400 / 2 = 200, two are at 400 / 4 = 100 and 3 * 100 = 300.
    const Case cases[] = {{false, {{200, 105}}}, {true, {{100, 105}, {300, 105}}}};
    for (const Case& c : cases) {
        auto* box = c.two ? xomUIMessageBox::createWithTwoButtons(nullptr, 400, 420)
                          : xomUIMessageBox::createWithOneButton(nullptr, 400, 420);
        EXPECT_EQ(box->getBackground()->getContentSize(), engine::Size(400, 420));
        ASSERT_EQ(box->getButtons().size(), c.positions.size());
        for (size_t i = 0; i < c.positions.size(); ++i) {
            engine::Node* b = box->getButtons()[i].get();
            EXPECT_EQ(b->getParent(), box->getBackground());
            EXPECT_EQ(b->getPosition(), c.positions[i]);
            EXPECT_EQ(b->getTag(), static_cast<int>(i));
            EXPECT_FLOAT_EQ(b->getScale(), c.two ? 1.3f : 1.0f);
        }
        EXPECT_EQ(box->getBtn(false) != nullptr, c.two);
    }
    // These are shared toolkit settings, so making a box is felt outside it: colour and size stay
    // changed after the call.
    EXPECT_EQ(xomUiGlobalData::getInstance()->m_fontColor, engine::Color3B(255, 255, 255));
    EXPECT_FLOAT_EQ(xomUiGlobalData::getInstance()->m_fontSize, 25.0f);

    // Each button hides the box, then runs its callback with the box as target.
    auto* box = xomUIMessageBox::createWithTwoButtons(nullptr, 400, 420);
    // The box leaves the scene after the first tap but is shown again below, so the test holds its
    // own reference.
    engine::RefPtr<xomUIMessageBox> keep(box);
    std::vector<std::string> heard;
    box->setLeftBtnTouchCallback(engine::CallFuncN::create([&heard, box](engine::Node* target) {
        EXPECT_EQ(target, box);
        EXPECT_TRUE(box->isHiding()) << "hidden first";
        heard.push_back("left");
    }));
    box->setRightBtnTouchCallback(engine::CallFuncN::create([&heard](engine::Node*) { heard.push_back("right"); }));
    box->setTitle("Really?");
    auto* title = dynamic_cast<engine::Label*>(box->getTitle());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getPosition(), Vec2(200, 420 * 0.67f));
    box->show(nullptr);
    // Lets the pop-in finish, so that the panel is at scale 1 and panel coordinates can simply be
    // added to its corner.
    step(0.3f);
    // The panel is centred on the window: its bottom-left corner is at (160, 430).
    tap(Vec2(160 + 300, 430 + 105));
    step(0.05f);
    EXPECT_EQ(heard, std::vector<std::string>{"right"});
    EXPECT_EQ(box->getParent(), nullptr);
    // The second show is about the callback: it still runs although this box has been hidden once
    // already.
    box->show(nullptr);
    tap(Vec2(160 + 100, 430 + 105));
    EXPECT_EQ(heard, (std::vector<std::string>{"right", "left"}));
}

TEST_F(ButtonDialogTest, MessageBoxImageIndexOutsideTheFourIsIgnored) {
    // An index from outside the four must not write past the class's image lists.
    for (int index : {-1, 4, 1 << 20}) {
        // The cast forces values that the enum does not name through the setters: one below the
        // range, the first one past its end and one far beyond.
        xomUIMessageBox::setLeftButtonStateImageWithEvent(static_cast<eButtonStateImage>(index), "song/kk1.png");
        xomUIMessageBox::setRightButtonStateImageWithEvent(static_cast<eButtonStateImage>(index), "song/kk1.png");
    }
    xomUIMessageBox::setLeftButtonStateImageWithEvent(kNormalImage, "song/kk4.png");
    // A box built afterwards shows that the ignored calls left the valid image usable.
    auto* box = xomUIMessageBox::createWithOneButton("lb_piece05.png", 400, 420);
    ASSERT_NE(box->getBtn(true), nullptr);
    EXPECT_EQ(box->getBtn(true)->getPosition(), Vec2(200, 105));
}

TEST_F(ButtonDialogTest, SpacingsApplyToLaterLayoutsAndNullTitleIsRefused) {
    xomUIMessageBox::setLeftButtonStateImageWithEvent(kNormalImage, "song/kk4.png");
    auto* box = xomUIMessageBox::createWithOneButton("lb_piece05.png", 400, 420);
    box->setBtnSpaceY(20);
    box->setTitelSpaceY(-10);
    EXPECT_EQ(box->getBtn(true)->getPosition(), Vec2(200, 105)) << "the factory laid it out already";
    engine::Node* extra = engine::Node::create();
    // Laying out again applies the stored spacing: 105 + 20 = 125. The setter alone moves nothing,
    // as the check before this shows.
    box->initWithNode({extra});
    EXPECT_EQ(extra->getPosition(), Vec2(200, 125));
    engine::Sprite* picture = xom_CreateSprite("song/AD.png");
    box->setTitle(picture);
    // 420 * 0.67 = 281.4, and the spacing of -10 brings it down to 271.4.
    EXPECT_EQ(picture->getPosition(), Vec2(200, 420 * 0.67f - 10));
    // The cast selects the node overload, since setTitle also takes text.
    box->setTitle(static_cast<engine::Node*>(nullptr));
    EXPECT_EQ(box->getTitle(), nullptr);
    EXPECT_EQ(picture->getParent(), nullptr) << "the old title is removed";
    EXPECT_EQ(xomUIMessageBox::createWithInputBox("text", 1), nullptr);

    // The helper shows the box itself, in the running scene.
    xomUIMessageBox* shown = xomShowMessageBox("Saved");
    EXPECT_EQ(shown->getParent(), scene());
    EXPECT_EQ(shown->getBackground()->getContentSize(), engine::Size(400, 420));
}

}  // namespace
