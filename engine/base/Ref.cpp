/*
 * Counts the owners of an object, starting from the creator's one reference; the release that
 * reaches zero deletes the object, so nothing may touch it afterwards.
 */
#include "engine/base/Ref.h"

#include "engine/base/Assert.h"
#include "engine/base/AutoreleasePool.h"

namespace engine {

Ref::~Ref() = default;

void Ref::retain() {
    if (!KORVANE_ASSERT(m_referenceCount > 0, "retain on a dead object")) return;
    ++m_referenceCount;
}

void Ref::release() {
    if (!KORVANE_ASSERT(m_referenceCount > 0, "release on a dead object")) return;
    if (--m_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance()->addObject(this);
    return this;
}

}  // namespace engine
