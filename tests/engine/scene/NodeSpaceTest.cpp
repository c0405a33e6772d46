/*
 * Pins down node geometry: conversion between world space, content space and anchor-relative
 * space, the bounding box, and scale zero. Each test sets up a transform and compares the results
 * with numbers worked out by hand, to within a thousandth. The y axis points up and positive
 * rotation turns clockwise, which decides the signs throughout.
 */
#include <gtest/gtest.h>

#include "engine/scene/Node.h"
#include "tests/engine/DirectorFixture.h"

using namespace engine;
using NodeSpace = engine::testing::DirectorFixture;

namespace {
void expectNear(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << "x";
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << "y";
}
}  // namespace

TEST_F(NodeSpace, WorldAndNodeSpaceFollowPositionAnchorScaleAndClockwiseRotation) {
    Node* parent = Node::create();
    parent->setContentSize(Size(100, 50));
    parent->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    parent->setPosition(200, 300);
    parent->setScale(2);
    scene->addChild(parent);
    Node* child = Node::create();
    child->setPosition(10, 5);
    parent->addChild(child);

    // The parent's content origin sits anchor * size * scale below-left of its position.
    expectNear(parent->convertToWorldSpace(Vec2()), Vec2(100, 250));
    // (1, 1) plus the child's position is (11, 6) in the parent's content; scale 2 makes that (22,
    // 12) from the origin (100, 250).
    expectNear(child->convertToWorldSpace(Vec2(1, 1)), Vec2(100 + 22, 250 + 12));
    expectNear(parent->convertToWorldSpaceAR(Vec2()), Vec2(200, 300));
    expectNear(child->convertToNodeSpace(Vec2(122, 262)), Vec2(1, 1));
    // 10 world units right of the anchor, divided by scale 2.
    expectNear(parent->convertToNodeSpaceAR(Vec2(210, 300)), Vec2(5, 0));

    parent->setRotation(90);  // clockwise: +x of the content points down
    expectNear(parent->convertToWorldSpaceAR(Vec2(10, 0)), Vec2(200, 280));
    expectNear(parent->convertToWorldSpaceAR(Vec2(0, 10)), Vec2(220, 300));
    Vec2 world(123, 456);
    expectNear(child->convertToWorldSpace(child->convertToNodeSpace(world)), world);
}

TEST_F(NodeSpace, BoundingBoxCoversTheTransformedContent) {
    // Boxes keep positive sizes: "flipped" spans 100 - 40 to 100. "turned" swaps 80 x 40 into 40 x
    // 80 around (100, 100). At 45 degrees the 40 side reaches 28.28 right and down, the 20 side
    // 14.14 right and up.
    struct Case {
        const char* name;
        Vec2 anchor;
        float scaleX, scaleY, rotation;
        Rect expected;
    } cases[] = {
        {"plain", Vec2(0, 0), 1, 1, 0, Rect(100, 100, 40, 20)},
        {"centred", Vec2(0.5f, 0.5f), 1, 1, 0, Rect(80, 90, 40, 20)},
        {"scaled", Vec2(0.5f, 0), 2, 3, 0, Rect(60, 100, 80, 60)},
        {"flipped", Vec2(0, 0), -1, 1, 0, Rect(60, 100, 40, 20)},
        {"turned", Vec2(0.5f, 0.5f), 2, 2, 90, Rect(80, 60, 40, 80)},
        {"turned-45", Vec2(0, 0), 1, 1, 45, Rect(100, 100 - 28.2843f, 14.1421f + 28.2843f, 14.1421f + 28.2843f)},
    };
    for (const Case& c : cases) {
        Node* node = Node::create();
        node->setContentSize(Size(40, 20));
        node->setPosition(100, 100);
        node->setAnchorPoint(c.anchor);
        node->setScale(c.scaleX, c.scaleY);
        node->setRotation(c.rotation);
        Rect box = node->getBoundingBox();
        EXPECT_NEAR(box.origin.x, c.expected.origin.x, 1e-3) << c.name;
        EXPECT_NEAR(box.origin.y, c.expected.origin.y, 1e-3) << c.name;
        EXPECT_NEAR(box.size.width, c.expected.size.width, 1e-3) << c.name;
        EXPECT_NEAR(box.size.height, c.expected.size.height, 1e-3) << c.name;
    }
}

// Scale zero has no inverse, so the conversion must still give something a hit test rejects, even
// for the world point where the node itself stands.
TEST_F(NodeSpace, ANodeAtScaleZeroContainsNoPoint) {
    Node* button = Node::create();
    button->setContentSize(Size(100, 100));
    button->setScale(0);  // e.g. a button waiting to pop in
    scene->addChild(button);
    Rect area(0, 0, 100, 100);
    for (Vec2 world : {Vec2(0, 0), Vec2(50, 50), Vec2(99, 1)}) {
        EXPECT_FALSE(area.containsPoint(button->convertToNodeSpace(world))) << world.x << "," << world.y;
    }
    button->setScale(1);
    EXPECT_TRUE(area.containsPoint(button->convertToNodeSpace(Vec2(50, 50))));
}
