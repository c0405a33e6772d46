// Runs per-frame and interval callbacks for targets, and the main-thread task queue.
//
// Rules: a callback runs at most once per frame; time counts from the frame after scheduling (the
// next update's dt is the first that counts); scheduling and unscheduling (also of the running
// callback itself) is safe from inside callbacks, and a callback scheduled during a frame first
// runs in the next frame. Called on the main thread, except performFunctionInMainThread, which any
// thread may call.
#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

using SchedulerFunc = std::function<void(float)>;

class Scheduler {
public:
    static constexpr unsigned int REPEAT_FOREVER = UINT_MAX - 1;
    static constexpr int PRIORITY_SYSTEM = INT_MIN;

    Scheduler();
    ~Scheduler();

    /// Runs `callback` every `interval` seconds (0 = every frame), `repeat` + 1 times, first after `delay`.
    /// Scheduling an existing key for the same target updates its interval, repeat and delay.
    void schedule(SchedulerFunc callback, void* target, float interval, unsigned int repeat, float delay, bool paused,
                  const std::string& key);
    void schedule(SchedulerFunc callback, void* target, float interval, bool paused, const std::string& key);
    /// The target's every-frame update, run before the interval callbacks, lower priority first.
    void scheduleUpdate(SchedulerFunc callback, void* target, int priority, bool paused);

    void unschedule(const std::string& key, void* target);
    void unscheduleUpdate(void* target);
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();
    bool isScheduled(const std::string& key, const void* target) const;
    bool isUpdateScheduled(const void* target) const;

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(const void* target) const;

    /// Seconds until the next update would run a callback of a target other than `ignored`: 0 while an
    /// unpaused per-frame callback exists, the time left on the soonest interval or delayed one otherwise, and
    /// a negative number when nothing is scheduled at all. A loop with nothing else to do may sleep that long.
    double timeUntilDue(const void* ignored) const;

    void setTimeScale(float scale) { m_timeScale = scale; }
    float getTimeScale() const { return m_timeScale; }

    /// Queues `task` to run on the main thread at the start of the next frame. Thread-safe. The queue is
    /// process-wide and outlives every Director, so a worker thread finishing late never reaches freed memory.
    static void performFunctionInMainThread(std::function<void()> task);
    /// Runs the queued main-thread tasks now (the Director does this every frame, even when stopped).
    static void runMainThreadTasks();
    static bool hasMainThreadTasks();
    /// Called (on the posting thread, under the queue's lock) whenever a task is queued, so a main loop that
    /// sleeps until something happens wakes up. Null removes it; it must not queue tasks itself.
    static void setMainThreadWaker(std::function<void()> waker);

    void update(float dt);

private:
    struct Entry {
        SchedulerFunc callback;
        void* target = nullptr;
        std::string key;
        bool isUpdate = false;
        int priority = 0;
        float interval = 0;
        float delay = 0;
        unsigned int repeat = REPEAT_FOREVER;
        unsigned int timesRun = 0;
        float elapsed = 0;
        bool dead = false;
    };

    Entry* find(const std::string& key, const void* target, bool isUpdate) const;
    void kill(Entry* entry);
    void compact();
    void tick(Entry& entry, float dt);

    std::vector<std::unique_ptr<Entry>> m_updates;  // sorted by priority, stable
    std::vector<std::unique_ptr<Entry>> m_timers;   // in order of scheduling
    std::unordered_map<const void*, bool> m_paused;
    bool m_updating = false;
    float m_timeScale = 1.0f;
};

}  // namespace engine
