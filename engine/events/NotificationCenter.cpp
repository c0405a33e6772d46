/*
 * Keeps one list of observers and calls the matching ones synchronously, in order of registration.
 * Both ways of removing go through remove(), which marks an observer before dropping it from the
 * list. A post walks a snapshot and looks at that mark just before each call, so callbacks can
 * change the list without upsetting the loop that called them.
 */
#include "engine/events/NotificationCenter.h"

#include <algorithm>

#include "engine/base/Assert.h"
#include "engine/base/GlobalState.h"
#include "engine/base/Log.h"

namespace engine {

namespace {
NotificationCenter* g_center = nullptr;
}

NotificationCenter* NotificationCenter::getInstance() {
    if (!g_center) {
        g_center = new NotificationCenter();
        GlobalState::add(GlobalState::NOTIFICATIONS, "NotificationCenter", &NotificationCenter::destroyInstance);
    }
    return g_center;
}

void NotificationCenter::destroyInstance() {
    delete g_center;
    g_center = nullptr;
}

void NotificationCenter::addObserver(const void* target, Callback callback, const std::string& name, Ref* sender) {
    // The sender is not part of the key: a target cannot watch one name for two senders.
    if (!KORVANE_ASSERT(!hasObserver(target, name), "NotificationCenter: a target observes one name twice")) return;
    m_observers.push_back(std::make_shared<Observer>(Observer{target, name, sender, std::move(callback)}));
}

bool NotificationCenter::hasObserver(const void* target, const std::string& name) const {
    return std::any_of(m_observers.begin(), m_observers.end(),
                       [&](const auto& o) { return o->target == target && o->name == name; });
}

void NotificationCenter::remove(const std::function<bool(const Observer&)>& matches, int* count) {
    // Destroyed only after the list is consistent again: a callback's captures may, dying, call back
    // in here. A post in progress keeps its own references to the observers it is calling.
    std::vector<std::shared_ptr<Observer>> gone;
    // Stable, so the observers that stay keep their calling order.
    auto keep =
        std::stable_partition(m_observers.begin(), m_observers.end(), [&](const auto& o) { return !matches(*o); });
    // The mark reaches posts already under way, whose snapshots still hold this observer.
    for (auto it = keep; it != m_observers.end(); ++it) {
        (*it)->removed = true;
        gone.push_back(std::move(*it));
    }
    m_observers.erase(keep, m_observers.end());
    if (count) *count = static_cast<int>(gone.size());
}

void NotificationCenter::removeObserver(const void* target, const std::string& name) {
    remove([&](const Observer& o) { return o.target == target && o.name == name; }, nullptr);
}

int NotificationCenter::removeAllObservers(const void* target) {
    int count = 0;
    remove([&](const Observer& o) { return o.target == target; }, &count);
    return count;
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    std::vector<std::shared_ptr<Observer>> called;
    for (const auto& o : m_observers) {
        // An observer with a sender stays silent when the post's object is null.
        if (o->name == name && (!o->sender || o->sender == object)) called.push_back(o);
    }
    for (const auto& o : called) {
        if (o->removed || !o->callback) continue;
        o->callback(object);
    }
}

}  // namespace engine
