/*
 * Covers actions that change scale, rotation, opacity, colour and visibility, and then the action
 * manager's handling of pausing, tags, removal and additions during a frame. The property tests
 * run several actions on one node at once and sample them midway and at the end, where clamping
 * and rounding show. The manager tests use two nodes, so that an effect on one can be told from
 * the other.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "tests/engine/DirectorFixture.h"

using namespace engine;
using PropertyActions = engine::testing::DirectorFixture;

TEST_F(PropertyActions, ScaleRotateFadeAndTintReachTheirValuesFromTheStateAtStart) {
    Node* node = Node::create();
    scene->addChild(node);
    node->setScale(2.0f, 4.0f);
    node->setRotation(350);
    node->setOpacity(100);
    node->setColor(Color3B(10, 200, 100));
    // ScaleBy multiplies the scale found at start, per axis: (2, 4) goes to (1, 2) and passes
    // (1.5, 3) half way.
    node->runAction(ScaleBy::create(1.0f, 0.5f));
    node->runAction(RotateTo::create(1.0f, 10));  // the short way: +20 degrees through 360
    node->runAction(FadeTo::create(1.0f, 200));
    node->runAction(TintBy::create(1.0f, -20, 100, 10));

    step(0.5f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 3.0f);
    // The rotation may stand at 360 or at 0 here, which is the same angle, hence the fmod.
    EXPECT_FLOAT_EQ(std::fmod(node->getRotation(), 360.0f), 0);
    EXPECT_EQ(node->getOpacity(), 150);
    EXPECT_EQ(node->getColor(), Color3B(0, 250, 105));  // clamped at 0, not wrapped
    // Unclamped, the tint would end at red -10 and green 300; the channels stop at 0 and 255.
    step(0.5f);
    EXPECT_EQ(node->getScaleX(), 1.0f);
    EXPECT_EQ(node->getScaleY(), 2.0f);
    EXPECT_FLOAT_EQ(node->getRotation(), 10);
    EXPECT_EQ(node->getOpacity(), 200);
    EXPECT_EQ(node->getColor(), Color3B(0, 255, 110));

    // Unlike RotateTo, RotateBy takes its angle literally: 10 - 370 = -360, with no short way
    // round.
    node->runAction(Spawn::create(FadeOut::create(0.5f), TintTo::create(0.5f, Color3B::BLUE),
                                  RotateBy::create(0.5f, -370), ScaleTo::create(0.5f, 0.0f)));
    step(0.5f);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(node->getColor(), Color3B::BLUE);
    EXPECT_FLOAT_EQ(node->getRotation(), -360);
    EXPECT_EQ(node->getScale(), 0.0f);
    // Undoing a factor of 0 would need a division by zero, so there is no reverse.
    EXPECT_EQ(ScaleBy::create(1, 0)->reverse(), nullptr);
}

TEST_F(PropertyActions, VisibilityInstantsAndFadeReverses) {
    Node* node = Node::create();
    scene->addChild(node);
    // The node hides at 0 s, shows at 0.5 s and toggles at 1 s. The samples at 0.25, 0.75 and 1.25
    // s lie between those moments, clear of the boundaries.
    node->runAction(Sequence::create(Hide::create(), DelayTime::create(0.5f), Hide::create()->reverse(),
                                     DelayTime::create(0.5f), ToggleVisibility::create()));
    step(0.25f);
    EXPECT_FALSE(node->isVisible());
    step(0.5f);
    EXPECT_TRUE(node->isVisible());
    step(0.5f);
    EXPECT_FALSE(node->isVisible());

    node->setOpacity(255);
    node->runAction(Sequence::create(FadeIn::create(0.5f)->reverse(), FadeOut::create(0.5f)->reverse()));
    step(0.5f);
    EXPECT_EQ(node->getOpacity(), 0);
    // Half way from 0 to 255 is 127.5, which is rounded up, not cut off.
    step(0.25f);
    EXPECT_EQ(node->getOpacity(), 128);
}

TEST_F(PropertyActions, ManagerPausesPerTargetStopsByTagAndStopsRemovedActions) {
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    // The test reads the action's target after the manager has dropped it, so it holds a reference
    // of its own.
    RefPtr<Action> move = MoveBy::create(1.0f, Vec2(100, 0));
    move->setTag(7);
    a->runAction(move.get());
    b->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    ActionManager* manager = Director::getInstance()->getActionManager();

    manager->pauseTarget(a);
    step(0.5f);
    EXPECT_EQ(a->getPositionX(), 0);
    EXPECT_FLOAT_EQ(b->getPositionX(), 50);
    manager->resumeTarget(a);
    // Paused time is lost to `a`, not caught up: after 1 s on the clock it has moved for 0.5 s.
    step(0.5f);
    EXPECT_FLOAT_EQ(a->getPositionX(), 50);

    EXPECT_EQ(a->getActionByTag(7), move.get());
    a->stopActionByTag(7);
    EXPECT_EQ(a->getActionByTag(7), nullptr);
    EXPECT_EQ(move->getTarget(), nullptr);  // a removed action is stopped, not just dropped
    step(1.0f);
    EXPECT_FLOAT_EQ(a->getPositionX(), 50);
    EXPECT_EQ(a->runAction(nullptr), nullptr);
}

TEST_F(PropertyActions, ActionsAddedDuringAFrameStartInTheNextWhateverTheirTarget) {
    Node* first = Node::create();
    Node* later = Node::create();  // its turn in the frame comes after `first`
    scene->addChild(first);
    scene->addChild(later);
    // The long delay means `later` already has a running action, so it still gets a turn in the
    // frame where the callback adds the move.
    later->runAction(DelayTime::create(10.0f));
    first->runAction(CallFunc::create([later] { later->runAction(MoveBy::create(1.0f, Vec2(100, 0))); }));
    // Had the move started within this frame, it would already have taken 0.5 s and put x at 50.
    step(0.5f);
    EXPECT_EQ(later->getPositionX(), 0);
    step(0.5f);
    EXPECT_FLOAT_EQ(later->getPositionX(), 50);
}
