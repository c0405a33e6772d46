#include "engine/base/BackgroundJob.h"

#include <utility>

#include "engine/base/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/fiber.h>

#include <algorithm>
#include <vector>
#else
#include <thread>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__

// A coroutine on Emscripten's fibers (Asyncify): a C stack and an unwind buffer of its own. The functions
// that may be on its stack when it yields, and the main loop's path into it, must be instrumented
// (ASYNCIFY_ONLY in host/web/CMakeLists.txt).
struct BackgroundJob::State {
    static constexpr size_t kStack = 1 << 20;      // the work's C stack: decoders keep frames on it
    static constexpr size_t kUnwind = 256 * 1024;  // where its call stack is saved while it waits
    std::function<void()> work;
    emscripten_fiber_t fiber{};
    std::vector<char> stack = std::vector<char>(kStack);
    std::vector<char> unwind = std::vector<char>(kUnwind);
    bool done = false;
};

namespace {

emscripten_fiber_t g_main{};
std::vector<char> g_mainUnwind(256 * 1024);
BackgroundJob::State* g_running = nullptr;
double g_sliceEnd = 0;
std::vector<BackgroundJob::State*> g_jobs;  // unfinished, oldest first

void entry(void* arg) {
    auto* state = static_cast<BackgroundJob::State*>(arg);
    state->work();
    state->done = true;
    // A fiber's entry must never return: it goes back to the main loop for good.
    emscripten_fiber_swap(&state->fiber, &g_main);
}

bool unfinished(BackgroundJob::State* state) {
    return std::find(g_jobs.begin(), g_jobs.end(), state) != g_jobs.end();
}

void resume(BackgroundJob::State* state, double until) {
    g_running = state;
    g_sliceEnd = until;
    emscripten_fiber_init_from_current_context(&g_main, g_mainUnwind.data(), g_mainUnwind.size());
    emscripten_fiber_swap(&g_main, &state->fiber);
    g_running = nullptr;
    if (!state->done) return;
    g_jobs.erase(std::remove(g_jobs.begin(), g_jobs.end(), state), g_jobs.end());
    // What the work held goes now, as a thread's would (it may hold its own job's owner, and so the
    // job: nothing of `state` is touched after this).
    std::function<void()> finished = std::move(state->work);
    state->work = nullptr;
}

}  // namespace

BackgroundJob::BackgroundJob(std::function<void()> work) : m_state(std::make_unique<State>()) {
    m_state->work = std::move(work);
    emscripten_fiber_init(&m_state->fiber, entry, m_state.get(), m_state->stack.data(), m_state->stack.size(),
                          m_state->unwind.data(), m_state->unwind.size());
    g_jobs.push_back(m_state.get());
}

bool BackgroundJob::joinable() const {
    return m_state && !m_state->done;
}

void BackgroundJob::join() {
    if (!m_state) return;
    if (g_running) {
        log("BackgroundJob: join from inside a job; the other job is left to its slices");
        return;
    }
    // By the list, not the state: the end of the work may let go of this very job.
    State* state = m_state.get();
    while (unfinished(state)) resume(state, 1e300);
}

void BackgroundJob::yieldPoint() {
    if (!g_running || emscripten_get_now() < g_sliceEnd) return;
    emscripten_fiber_swap(&g_running->fiber, &g_main);
}

void BackgroundJob::runSlices(double budgetMs) {
    if (g_running || g_jobs.empty()) return;
    const double until = emscripten_get_now() + budgetMs;
    // A copy: a finished job leaves the list while it is walked. Each job has an equal share of what is
    // left, so none waits for another to end.
    const std::vector<State*> jobs = g_jobs;
    for (size_t i = 0; i < jobs.size(); ++i) {
        const double now = emscripten_get_now();
        if (now >= until) break;
        // One that ended meanwhile (joined, or let go by the end of another) is gone.
        if (unfinished(jobs[i])) resume(jobs[i], now + (until - now) / static_cast<double>(jobs.size() - i));
    }
}

bool BackgroundJob::insideJob() {
    return g_running != nullptr;
}

#else

struct BackgroundJob::State {
    std::thread thread;
};

namespace {
thread_local bool t_insideJob = false;
}  // namespace

BackgroundJob::BackgroundJob(std::function<void()> work) : m_state(std::make_unique<State>()) {
    m_state->thread = std::thread([work = std::move(work)] {
        t_insideJob = true;
        work();
    });
}

bool BackgroundJob::joinable() const {
    return m_state && m_state->thread.joinable();
}

void BackgroundJob::join() {
    if (joinable()) m_state->thread.join();
}

void BackgroundJob::yieldPoint() {}

void BackgroundJob::runSlices(double) {}

bool BackgroundJob::insideJob() {
    return t_insideJob;
}

#endif

BackgroundJob::BackgroundJob() = default;
BackgroundJob::BackgroundJob(BackgroundJob&&) noexcept = default;

BackgroundJob& BackgroundJob::operator=(BackgroundJob&& other) noexcept {
    if (this != &other) {
        join();
        m_state = std::move(other.m_state);
    }
    return *this;
}

BackgroundJob::~BackgroundJob() {
    join();
#ifdef __EMSCRIPTEN__
    // Still unfinished only when joined from inside another job: it is abandoned, never resumed.
    if (m_state) g_jobs.erase(std::remove(g_jobs.begin(), g_jobs.end(), m_state.get()), g_jobs.end());
#endif
}

}  // namespace engine
