#include "engine/services/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Assert.h"

namespace engine {

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::Entry* Scheduler::find(const std::string& key, const void* target, bool isUpdate) const {
    const auto& list = isUpdate ? m_updates : m_timers;
    for (const auto& e : list) {
        if (!e->dead && e->target == target && (isUpdate || e->key == key)) return e.get();
    }
    return nullptr;
}

void Scheduler::schedule(SchedulerFunc callback, void* target, float interval, unsigned int repeat, float delay,
                         bool paused, const std::string& key) {
    if (!callback || key.empty()) return;
    if (!m_paused.count(target)) m_paused[target] = paused;
    if (Entry* existing = find(key, target, false)) {
        existing->interval = std::max(0.0f, interval);
        existing->repeat = repeat;
        existing->delay = std::max(0.0f, delay);
        return;
    }
    auto e = std::make_unique<Entry>();
    e->callback = std::move(callback);
    e->target = target;
    e->key = key;
    e->interval = std::max(0.0f, interval);
    e->repeat = repeat;
    e->delay = std::max(0.0f, delay);
    m_timers.push_back(std::move(e));
}

void Scheduler::schedule(SchedulerFunc callback, void* target, float interval, bool paused, const std::string& key) {
    schedule(std::move(callback), target, interval, REPEAT_FOREVER, 0.0f, paused, key);
}

void Scheduler::scheduleUpdate(SchedulerFunc callback, void* target, int priority, bool paused) {
    if (!callback) return;
    if (!m_paused.count(target)) m_paused[target] = paused;
    // A new entry rather than a new callback in the old one: the old callback may be running right now.
    if (Entry* existing = find("", target, true)) kill(existing);
    auto e = std::make_unique<Entry>();
    e->callback = std::move(callback);
    e->target = target;
    e->isUpdate = true;
    e->priority = priority;
    auto at = std::upper_bound(m_updates.begin(), m_updates.end(), priority,
                               [](int p, const std::unique_ptr<Entry>& x) { return p < x->priority; });
    if (m_updating) {
        // Keep indices stable while a frame walks the list; the entry waits for the next frame anyway.
        m_updates.push_back(std::move(e));
    } else {
        m_updates.insert(at, std::move(e));
    }
}

void Scheduler::kill(Entry* entry) {
    entry->dead = true;
    if (!m_updating) compact();
}

void Scheduler::compact() {
    auto dead = [](const std::unique_ptr<Entry>& e) { return e->dead; };
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(), dead), m_timers.end());
    m_updates.erase(std::remove_if(m_updates.begin(), m_updates.end(), dead), m_updates.end());
    std::stable_sort(
        m_updates.begin(), m_updates.end(),
        [](const std::unique_ptr<Entry>& a, const std::unique_ptr<Entry>& b) { return a->priority < b->priority; });
}

void Scheduler::unschedule(const std::string& key, void* target) {
    if (Entry* e = find(key, target, false)) kill(e);
}

void Scheduler::unscheduleUpdate(void* target) {
    if (Entry* e = find("", target, true)) kill(e);
}

void Scheduler::unscheduleAllForTarget(void* target) {
    for (auto* list : {&m_timers, &m_updates}) {
        for (auto& e : *list) {
            if (e->target == target) e->dead = true;
        }
    }
    // The target is going away: a later object at the same address must not inherit its paused state.
    m_paused.erase(target);
    if (!m_updating) compact();
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&m_timers, &m_updates}) {
        for (auto& e : *list) {
            if (e->priority != PRIORITY_SYSTEM) e->dead = true;
        }
    }
    if (!m_updating) compact();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return find(key, target, false) != nullptr;
}

bool Scheduler::isUpdateScheduled(const void* target) const {
    return find("", target, true) != nullptr;
}

void Scheduler::pauseTarget(void* target) {
    m_paused[target] = true;
}

void Scheduler::resumeTarget(void* target) {
    auto it = m_paused.find(target);
    if (it != m_paused.end()) it->second = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
    auto it = m_paused.find(target);
    return it != m_paused.end() && it->second;
}

double Scheduler::timeUntilDue(const void* ignored) const {
    double soonest = -1;
    for (const auto& e : m_updates) {
        if (!e->dead && e->target != ignored && !isTargetPaused(e->target)) return 0;
    }
    for (const auto& e : m_timers) {
        if (e->dead || isTargetPaused(e->target)) continue;
        const float due = (e->timesRun == 0 && e->delay > 0) ? e->delay : e->interval;
        // The scale stretches the time a timer sees; none at all is a timer that never comes due.
        if (m_timeScale <= 0) continue;
        const double left = std::max(0.0, static_cast<double>(due - e->elapsed) / m_timeScale);
        if (soonest < 0 || left < soonest) soonest = left;
    }
    return soonest;
}

namespace {
struct TaskQueue {
    std::mutex mutex;
    std::vector<std::function<void()>> tasks;
    std::function<void()> waker;
};

// Never destroyed: worker threads may still post while the process exits.
TaskQueue& taskQueue() {
    static auto* queue = new TaskQueue();
    return *queue;
}
}  // namespace

void Scheduler::performFunctionInMainThread(std::function<void()> task) {
    TaskQueue& queue = taskQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    queue.tasks.push_back(std::move(task));
    if (queue.waker) queue.waker();
}

bool Scheduler::hasMainThreadTasks() {
    TaskQueue& queue = taskQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    return !queue.tasks.empty();
}

void Scheduler::setMainThreadWaker(std::function<void()> waker) {
    TaskQueue& queue = taskQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    queue.waker = std::move(waker);
}

void Scheduler::runMainThreadTasks() {
    TaskQueue& queue = taskQueue();
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(queue.mutex);
        tasks.swap(queue.tasks);
    }
    for (auto& task : tasks) task();
}

void Scheduler::tick(Entry& e, float dt) {
    if (!KORVANE_ASSERT(e.callback, "Scheduler: an entry without a callback")) return;
    if (e.isUpdate) {
        e.callback(dt);
        return;
    }
    e.elapsed += dt;
    bool first = e.timesRun == 0;
    float due = (first && e.delay > 0) ? e.delay : e.interval;
    if (e.elapsed < due) return;
    float ran = e.elapsed;
    // At most once per frame: keep only the remainder that is shorter than one interval.
    e.elapsed = e.interval > 0 ? std::min(e.elapsed - due, e.interval) : 0.0f;
    if (e.interval > 0 && e.elapsed >= e.interval) e.elapsed = 0;
    ++e.timesRun;
    bool last = e.repeat != REPEAT_FOREVER && e.timesRun > e.repeat;
    if (last) e.dead = true;  // before the call, so the callback may schedule the same key anew
    e.callback(ran);          // entries are never freed while a frame runs, so this stays valid
}

void Scheduler::update(float dt) {
    // A frame inside a frame would tick entries twice and compact the lists under the outer walk.
    if (!KORVANE_ASSERT(!m_updating, "Scheduler::update called from a scheduled callback")) return;
    if (!KORVANE_ASSERT(std::isfinite(dt) && dt >= 0, "Scheduler::update given a negative or non-finite dt")) dt = 0;
    dt *= m_timeScale;
    m_updating = true;
    // Indices, not iterators: callbacks may append entries, which wait for the next frame.
    size_t updates = m_updates.size();
    for (size_t i = 0; i < updates; ++i) {
        Entry& e = *m_updates[i];
        if (e.dead || isTargetPaused(e.target)) continue;
        tick(e, dt);
    }
    size_t timers = m_timers.size();
    for (size_t i = 0; i < timers; ++i) {
        Entry& e = *m_timers[i];
        if (e.dead || isTargetPaused(e.target)) continue;
        tick(e, dt);
    }
    m_updating = false;
    compact();
}

}  // namespace engine
