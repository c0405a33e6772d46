/*
 * Sends synthetic touches through the director's GL view to a ControlButton and checks the events,
 * titles, state and scale that follow. SetUp puts one button in the scene, and its handler appends
 * the events it receives to a shared list, which the tests compare with an exact sequence.
 * Highlighting follows a touch call at once, while the zoom needs step() to let time pass. The
 * list grows through a test, so a second sequence needs a clear() first unless the earlier touches
 * left it empty.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../DirectorFixture.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Node.h"
#include "engine/ui/ControlButton.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

class ControlButtonTest : public engine::testing::DirectorFixture {
protected:
    // A 200 x 100 button centred at (300, 400); the normal and highlighted titles are plain nodes.
    void SetUp() override {
        DirectorFixture::SetUp();
        normal = Node::create();
        normal->setContentSize(Size(200, 100));
        // Smaller than the normal title, so a content size of 200 x 100 shows that the box follows
        // the largest title and not the one set last.
        down = Node::create();
        down->setContentSize(Size(180, 90));
        button = ControlButton::create(normal);
        button->setTitleNodeForState(down, ControlButton::State::HIGHLIGHTED);
        button->setPosition(300, 400);
        // The mask joins six event types, so a stray one, such as an extra DRAG_EXIT, also lands
        // in the list and breaks the exact comparisons.
        button->addTargetWithActionForControlEvents(
            [this](Ref* sender, ControlButton::EventType e) {
                EXPECT_EQ(sender, button);
                events.push_back(e);
            },
            ControlButton::TOUCH_DOWN | ControlButton::TOUCH_UP_INSIDE | ControlButton::TOUCH_UP_OUTSIDE |
                ControlButton::DRAG_EXIT | ControlButton::DRAG_ENTER | ControlButton::TOUCH_CANCEL);
        scene->addChild(button);
        step(kDt);
    }
    GLView* view() { return Director::getInstance()->getOpenGLView(); }

    // The fixture holds no references through these pointers. They are good only while the scene
    // graph keeps the nodes, so a test that detaches the button must hold it itself.
    Node* normal = nullptr;
    Node* down = nullptr;
    ControlButton* button = nullptr;
    std::vector<ControlButton::EventType> events;
};

TEST_F(ControlButtonTest, HitAreaIsTheBoxOfTheLargestTitle) {
    EXPECT_EQ(button->getContentSize(), Size(200, 100));
    struct Case {
        Vec2 point;
        bool claimed;
    };
    // Centred at (300, 400), the box spans x 200..400 and y 350..450. Apart from the centre, the
    // points lie one unit inside or outside an edge.
    const Case cases[] = {{{300, 400}, true},  {{201, 351}, true},  {{399, 449}, true}, {{199, 400}, false},
                          {{401, 400}, false}, {{300, 349}, false}, {{300, 451}, false}};
    for (const Case& c : cases) {
        events.clear();
        view()->handleTouchBegin(1, c.point);
        EXPECT_EQ(button->isHighlighted(), c.claimed) << c.point.x << "," << c.point.y;
        view()->handleTouchEnd(1, c.point);
        step(kDt);
        std::vector<ControlButton::EventType> expected;
        // A touch that is not claimed must leave the list empty, without even a TOUCH_UP_OUTSIDE.
        if (c.claimed) expected = {ControlButton::TOUCH_DOWN, ControlButton::TOUCH_UP_INSIDE};
        EXPECT_EQ(events, expected) << c.point.x << "," << c.point.y;
    }
}

TEST_F(ControlButtonTest, StatesShowTheirTitleAndFallBackToNormal) {
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(down->isVisible());
    view()->handleTouchBegin(1, Vec2(300, 400));
    EXPECT_EQ(button->getState(), ControlButton::State::HIGHLIGHTED);
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(down->isVisible());
    // The zoom takes time, so the scale is compared only after a tenth of a second.
    step(0.1f);
    EXPECT_FLOAT_EQ(button->getScale(), ControlButton::ZOOM_SCALE) << "zoomed while pressed";

    // Leaving the box un-highlights; coming back highlights again; releasing outside is no click.
    view()->handleTouchMove(1, Vec2(600, 400));
    EXPECT_FALSE(button->isHighlighted());
    view()->handleTouchMove(1, Vec2(310, 400));
    EXPECT_TRUE(button->isHighlighted());
    // The finger goes from inside the box straight to a release outside with no move between, so
    // the expected list ends in TOUCH_UP_OUTSIDE without a second DRAG_EXIT.
    view()->handleTouchEnd(1, Vec2(700, 700));
    step(0.1f);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
    const std::vector<ControlButton::EventType> expected = {ControlButton::TOUCH_DOWN, ControlButton::DRAG_EXIT,
                                                            ControlButton::DRAG_ENTER, ControlButton::TOUCH_UP_OUTSIDE};
    EXPECT_EQ(events, expected);

    button->setEnabled(false);
    EXPECT_EQ(button->getState(), ControlButton::State::DISABLED);
    EXPECT_TRUE(normal->isVisible()) << "no disabled title: the normal one shows";
    events.clear();
    view()->handleTouchBegin(1, Vec2(300, 400));
    view()->handleTouchEnd(1, Vec2(300, 400));
    EXPECT_TRUE(events.empty()) << "a disabled button ignores touches";
}

TEST_F(ControlButtonTest, HiddenAncestorsAndNoZoomAndCancel) {
    Node* holder = Node::create();
    scene->addChild(holder);
    // Removal drops the scene's reference, so this one keeps the button alive until holder takes
    // it.
    RefPtr<ControlButton> keep(button);
    button->removeFromParentAndCleanup(false);
    holder->addChild(button);
    step(kDt);
    // The button's own visible flag stays set, so the touch can be refused only by looking at its
    // ancestors.
    holder->setVisible(false);
    view()->handleTouchBegin(1, Vec2(300, 400));
    view()->handleTouchEnd(1, Vec2(300, 400));
    EXPECT_TRUE(events.empty()) << "a button under a hidden node takes no touch";

    holder->setVisible(true);
    button->setZoomOnTouchDown(false);
    view()->handleTouchBegin(1, Vec2(300, 400));
    step(0.1f);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
    view()->handleTouchCancel(1, Vec2(300, 400));
    const std::vector<ControlButton::EventType> expected = {ControlButton::TOUCH_DOWN, ControlButton::TOUCH_CANCEL};
    EXPECT_EQ(events, expected);
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(ControlButtonTest, HandlerMayRemoveTheButton) {
    // The button leaves the scene from inside its own event dispatch, and the test holds no
    // reference to it. The dispatch must therefore keep it valid until the handlers have returned.
    button->addTargetWithActionForControlEvents(
        [](Ref* sender, ControlButton::EventType) { static_cast<Node*>(sender)->removeFromParent(); },
        ControlButton::TOUCH_UP_INSIDE);
    view()->handleTouchBegin(1, Vec2(300, 400));
    view()->handleTouchEnd(1, Vec2(300, 400));
    step(kDt);
    // The button pointer may be dangling by now, so the check asks the scene instead.
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

}  // namespace
