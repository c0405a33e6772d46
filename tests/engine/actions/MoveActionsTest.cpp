#include <gtest/gtest.h>

#include <functional>

#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"
#include "tests/engine/DirectorFixture.h"

using namespace engine;
using MoveActions = engine::testing::DirectorFixture;

namespace {
Node* addNode(Node* parent, Vec2 at = Vec2()) {
    Node* node = Node::create();
    node->setPosition(at);
    parent->addChild(node);
    return node;
}
}  // namespace

TEST_F(MoveActions, TwoMovesAndAJumpAddUpWhileXIsSetDirectly) {
    Node* ball = addNode(scene);
    ball->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    ball->runAction(MoveBy::create(1.0f, Vec2(0, 40)));
    ball->runAction(JumpBy::create(1.0f, Vec2(20, 0), 30, 1));

    step(0.25f, 2);  // half way: moves at half, the jump at its peak
    EXPECT_FLOAT_EQ(ball->getPositionX(), 60);
    EXPECT_FLOAT_EQ(ball->getPositionY(), 20 + 30);

    ball->setPositionX(500);  // a drag puts the ball somewhere else; the actions carry on from there
    step(0.25f);
    EXPECT_FLOAT_EQ(ball->getPositionX(), 500 + 0.25f * 120);
    step(0.25f);
    EXPECT_FLOAT_EQ(ball->getPositionX(), 500 + 0.5f * 120);
    EXPECT_FLOAT_EQ(ball->getPositionY(), 40);
    EXPECT_EQ(ball->getNumberOfRunningActions(), 0u);
}

TEST_F(MoveActions, ToFormsLandOnTheirPointAndFollowADragWhenMovedMeanwhile) {
    Node* a = addNode(scene, Vec2(10.1f, 3.3f));
    a->runAction(MoveTo::create(0.5f, Vec2(33.3f, -7.7f)));
    Node* b = addNode(scene, Vec2(1, 1));
    b->runAction(JumpTo::create(0.5f, Vec2(50, 1), 80, 2));
    Node* c = addNode(scene, Vec2(1, 1));
    BezierConfig curve{Vec2(200, 100), Vec2(0, 300), Vec2(200, 300)};
    c->runAction(BezierTo::create(0.5f, curve));
    step(1.0f / 60, 30);
    EXPECT_EQ(a->getPosition(), Vec2(33.3f, -7.7f));
    EXPECT_EQ(b->getPosition(), Vec2(50, 1));
    EXPECT_EQ(c->getPosition(), Vec2(200, 100));

    // Stacking holds for the To forms too: the offset is fixed at start and shifted by the drag.
    Node* d = addNode(scene);
    d->runAction(MoveTo::create(1.0f, Vec2(100, 0)));
    step(0.5f);
    d->setPositionY(10);
    step(0.5f);
    EXPECT_EQ(d->getPosition(), Vec2(100, 10));
}

TEST_F(MoveActions, JumpAndBezierFollowTheirCurves) {
    Node* jumper = addNode(scene);
    jumper->runAction(JumpBy::create(1.0f, Vec2(0, 0), 10, 2));
    step(0.25f);
    EXPECT_FLOAT_EQ(jumper->getPositionY(), 10);  // top of the first of two arcs
    step(0.25f);
    EXPECT_NEAR(jumper->getPositionY(), 0, 1e-4);  // between the arcs

    // A curve with both control points at height 300 is at 3/4 of that half way.
    Node* flyer = addNode(scene, Vec2(5, 5));
    flyer->runAction(BezierBy::create(1.0f, BezierConfig{Vec2(0, 0), Vec2(0, 300), Vec2(0, 300)}));
    step(0.5f);
    EXPECT_FLOAT_EQ(flyer->getPositionY(), 5 + 225);
    step(0.5f);
    EXPECT_FLOAT_EQ(flyer->getPositionY(), 5);
}

TEST_F(MoveActions, ReverseWalksBackToTheStart) {
    BezierConfig curve{Vec2(120, -40), Vec2(30, 200), Vec2(90, 150)};
    struct Case {
        const char* name;
        std::function<FiniteTimeAction*()> make;  // made per case: autoreleased actions die with the frame
    } cases[] = {
        {"MoveBy", [] { return MoveBy::create(0.5f, Vec2(70, -20)); }},
        {"JumpBy", [] { return JumpBy::create(0.5f, Vec2(70, -20), 50, 3); }},
        {"BezierBy", [&] { return BezierBy::create(0.5f, curve); }},
    };
    for (const Case& c : cases) {
        Node* node = addNode(scene, Vec2(7, 9));
        FiniteTimeAction* action = c.make();
        node->runAction(Sequence::create(action, action->reverse()));
        step(0.1f, 11);
        EXPECT_TRUE(node->getPosition().fuzzyEquals(Vec2(7, 9), 1e-3f)) << c.name;
    }

    // Reversing a curve walks the same points: its midpoint seen from the end is the original's.
    Node* there = addNode(scene);
    there->runAction(BezierBy::create(1.0f, curve));
    Node* back = addNode(scene, curve.endPosition);
    back->runAction(BezierBy::create(1.0f, curve)->reverse());
    step(0.5f);
    EXPECT_TRUE(there->getPosition().fuzzyEquals(back->getPosition(), 1e-3f));

    EXPECT_EQ(MoveTo::create(1, Vec2())->reverse(), nullptr);
    EXPECT_EQ(JumpTo::create(1, Vec2(), 1, 1)->reverse(), nullptr);
    EXPECT_EQ(BezierTo::create(1, curve)->reverse(), nullptr);
}

TEST_F(MoveActions, CloneIsAnIndependentUnstartedCopy) {
    MoveBy* original = MoveBy::create(1.0f, Vec2(100, 0));
    Node* first = addNode(scene);
    first->runAction(original);
    step(0.5f);

    MoveBy* copy = original->clone();
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy->getDuration(), 1.0f);
    EXPECT_EQ(copy->getElapsed(), 0.0f);
    Node* second = addNode(scene, Vec2(0, 10));
    second->runAction(copy);
    step(0.5f);
    EXPECT_FLOAT_EQ(first->getPositionX(), 100);
    EXPECT_FLOAT_EQ(second->getPositionX(), 50);
    EXPECT_FLOAT_EQ(second->getPositionY(), 10);

    // Composites copy their children: both copies run side by side without sharing state.
    Sequence* path = Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(0, 10)));
    Node* third = addNode(scene);
    Node* fourth = addNode(scene);
    third->runAction(path);
    step(0.25f);
    fourth->runAction(path->clone());
    step(0.75f);
    EXPECT_EQ(third->getPosition(), Vec2(10, 10));
    EXPECT_FLOAT_EQ(fourth->getPositionX(), 10);
    EXPECT_FLOAT_EQ(fourth->getPositionY(), 5);
}
