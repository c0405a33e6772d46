// Named broadcasts between parts that do not know each other: observers register by (target, name)
// and are called with the object a poster passes along.
//
// One per process, created on first use; destroyInstance() lets tests start fresh. Targets and
// senders are compared as addresses and never retained: an observer must be removed before its target
// dies. Posting is re-entrant: observers may add or remove observers (themselves too) while called;
// one added during a post first hears the next post, one removed is not called again. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Ref;

class NotificationCenter {
public:
    using Callback = std::function<void(Ref* object)>;

    static NotificationCenter* getInstance();
    static void destroyInstance();

    /// With a `sender`, the observer hears only posts whose object is that sender. A second observer
    /// for the same (target, name) is a caller's bug: asserted, and refused.
    void addObserver(const void* target, Callback callback, const std::string& name, Ref* sender = nullptr);
    void removeObserver(const void* target, const std::string& name);
    /// Removes every observer of `target`; answers how many there were.
    int removeAllObservers(const void* target);
    void postNotification(const std::string& name) { postNotification(name, nullptr); }
    void postNotification(const std::string& name, Ref* object);
    bool hasObserver(const void* target, const std::string& name) const;

private:
    struct Observer {
        const void* target;
        std::string name;
        Ref* sender;
        Callback callback;
        bool removed = false;
    };

    NotificationCenter() = default;
    void remove(const std::function<bool(const Observer&)>& matches, int* count);

    // Shared so a post in progress keeps the observers (and their callbacks) it is calling alive.
    std::vector<std::shared_ptr<Observer>> m_observers;
};

}  // namespace engine
