/*
 * Checks that clearing the autorelease pool drops one reference to a created node, which then
 * lives on only through another owner.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

using namespace engine;

TEST(Ref, AutoreleasedObjectDiesWithThePoolUnlessRetained) {
    Node* kept = Node::create();
    Node* dropped = Node::create();
    RefPtr<Node> owner(kept);
    // One reference belongs to the pool, one to owner.
    EXPECT_EQ(kept->getReferenceCount(), 2u);
    (void)dropped;
    AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(kept->getReferenceCount(), 1u);
}
