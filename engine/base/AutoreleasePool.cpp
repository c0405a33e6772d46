#include "engine/base/AutoreleasePool.h"

#include <algorithm>

#include "engine/base/GlobalState.h"
#include "engine/base/Ref.h"

namespace engine {

namespace {
// The global state's teardown: what a release pools in turn is drained too, so nothing pooled outlives the reset.
void drainAll() {
    AutoreleasePool* pool = AutoreleasePool::getInstance();
    while (pool->size() > 0) pool->clear();
}
}  // namespace

AutoreleasePool* AutoreleasePool::getInstance() {
    static AutoreleasePool pool;
    return &pool;
}

void AutoreleasePool::addObject(Ref* object) {
    // An empty pool has nothing to tear down: it registers when it starts to fill, which costs the other
    // objects one comparison.
    if (m_objects.empty()) GlobalState::add(GlobalState::AUTORELEASE_POOL, "AutoreleasePool", &drainAll);
    m_objects.push_back(object);
}

void AutoreleasePool::clear() {
    std::vector<Ref*> draining;
    draining.swap(m_objects);
    for (Ref* object : draining) object->release();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

}  // namespace engine
