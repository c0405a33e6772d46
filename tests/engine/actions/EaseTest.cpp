/*
 * Checks the easing wrappers against a table of known curve values. Every table entry wraps a move
 * of 100 units over one second, so the node's offset divided by 100 is the eased progress. One
 * test samples the start, the quarter and the end of the curves; the other plays a clone followed
 * by the reverse and expects the node back where it began. The cases run one after another on the
 * same scene, each with its own node.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"
#include "tests/engine/DirectorFixture.h"

using namespace engine;
using Easing = engine::testing::DirectorFixture;

namespace {
// `make` is a factory because an action carries the state of its run: each test needs fresh ones,
// built while its Director exists.
struct EaseCase {
    const char* name;
    std::function<ActionEase*(ActionInterval*)> make;
    float atQuarter;      // the eased progress at t = 0.25
    bool mirrors = true;  // reverse() retraces the path; the power eases invert the curve instead
};

// The quarter values follow from the formulas: EaseIn with rate 2 gives 0.25^2 = 0.0625, EaseOut
// 0.25^(1/2) = 0.5, EaseExponentialOut 1 - 2^-2.5 = 0.8232. The back and elastic In curves are
// negative there because they first swing behind the start.
const EaseCase kEases[] = {
    {"EaseIn", [](ActionInterval* a) { return EaseIn::create(a, 2); }, 0.0625f, false},
    {"EaseOut", [](ActionInterval* a) { return EaseOut::create(a, 2); }, 0.5f, false},
    {"EaseInOut", [](ActionInterval* a) { return EaseInOut::create(a, 2); }, 0.125f},
    {"EaseExponentialIn", [](ActionInterval* a) { return EaseExponentialIn::create(a); }, 0.0055242f},
    {"EaseExponentialOut", [](ActionInterval* a) { return EaseExponentialOut::create(a); }, 0.8232233f},
    {"EaseExponentialInOut", [](ActionInterval* a) { return EaseExponentialInOut::create(a); }, 0.015625f},
    {"EaseSineIn", [](ActionInterval* a) { return EaseSineIn::create(a); }, 0.0761205f},
    {"EaseSineOut", [](ActionInterval* a) { return EaseSineOut::create(a); }, 0.3826834f},
    {"EaseSineInOut", [](ActionInterval* a) { return EaseSineInOut::create(a); }, 0.1464466f},
    {"EaseBackIn", [](ActionInterval* a) { return EaseBackIn::create(a); }, -0.0641366f},
    {"EaseBackOut", [](ActionInterval* a) { return EaseBackOut::create(a); }, 0.8174097f},
    {"EaseElasticIn", [](ActionInterval* a) { return EaseElasticIn::create(a); }, -0.0055243f},
    {"EaseElasticOut", [](ActionInterval* a) { return EaseElasticOut::create(a); }, 0.9116117f},
    {"EaseBounceIn", [](ActionInterval* a) { return EaseBounceIn::create(a); }, 0.0273438f},
    {"EaseBounceOut", [](ActionInterval* a) { return EaseBounceOut::create(a); }, 0.4726563f},
    {"EaseQuadraticActionIn", [](ActionInterval* a) { return EaseQuadraticActionIn::create(a); }, 0.0625f},
    {"EaseQuadraticActionOut", [](ActionInterval* a) { return EaseQuadraticActionOut::create(a); }, 0.4375f},
};
}  // namespace

TEST_F(Easing, EveryCurveStartsAtTheStartPassesItsQuarterValueAndEndsExactly) {
    for (const EaseCase& c : kEases) {
        Node* node = Node::create();
        // Starting at 3 rather than 0 shows that the curve scales the offset and not the position
        // itself.
        node->setPosition(3, 0);
        scene->addChild(node);
        node->runAction(c.make(MoveBy::create(1.0f, Vec2(100, 0))));
        // A frame of no time starts the action at progress 0. The exact check matters for the
        // exponential curves: a bare 2^(10(t-1)) is about 0.001 at t = 0 and would shift the node
        // by 0.1.
        step(0);
        EXPECT_EQ(node->getPositionX(), 3) << c.name;
        step(0.25f);
        EXPECT_NEAR(node->getPositionX(), 3 + 100 * c.atQuarter, 1e-3) << c.name;
        step(0.75f);
        EXPECT_EQ(node->getPositionX(), 103) << c.name;
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << c.name;
    }
}

TEST_F(Easing, CloneAndReverseKeepTheCurveAndWrapACopyOfTheInnerAction) {
    for (const EaseCase& c : kEases) {
        ActionEase* ease = c.make(MoveBy::create(1.0f, Vec2(100, 0)));
        ActionEase* copy = ease->clone();
        EXPECT_NE(copy->getInnerAction(), ease->getInnerAction()) << c.name;

        // Forward then back lands at the start; the mirrored curve at 0.75 is 1 - curve(0.25).
        Node* node = Node::create();
        scene->addChild(node);
        // `ease` itself is never run; the sequence plays its clone and then its reverse, which
        // must work from an action that has not started.
        node->runAction(Sequence::create(copy, ease->reverse()));
        step(1.0f);
        step(0.75f);
        // For EaseQuadraticActionIn the way back has covered 0.9375 at 0.75 s, leaving x at 6.25.
        // EaseIn goes back along t^(1/2), about 0.866, and would be near 13.4, so the power eases
        // skip this check.
        if (c.mirrors) {
            EXPECT_NEAR(node->getPositionX(), 100 * c.atQuarter, 1e-3) << c.name;
        }
        step(0.25f);
        EXPECT_NEAR(node->getPositionX(), 0, 1e-4) << c.name;
    }
    // t^2 reversed is t^(1/2) on the way back.
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(EaseIn::create(MoveBy::create(1.0f, Vec2(100, 0)), 2)->reverse());
    // The square root of 0.25 is 0.5, so half of the -100 is covered after a quarter of the time.
    step(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), -50);

    EXPECT_EQ(EaseExponentialOut::create(nullptr), nullptr);
    // An ease can only be reversed if its inner action can; MoveTo has no reverse, so the ease
    // returns null too.
    EXPECT_EQ(EaseOut::create(MoveTo::create(1, Vec2()), 2)->reverse(), nullptr);
}
