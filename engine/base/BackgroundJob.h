// Runs a long piece of work (an import's decoding and analysis) away from the frames. On the desktop it is
// a thread of its own. A page has one thread: there the work is a coroutine that the web host's main loop
// resumes for a few milliseconds each frame (runSlices), and the work hands the turn back at its yield
// points (yieldPoint: cheap, a no-op on the desktop and whenever its slice has time left), so frames keep
// coming while it runs. Work that never reaches a yield point runs to its end in one slice.
#pragma once

#include <functional>
#include <memory>

namespace engine {

class BackgroundJob {
public:
    BackgroundJob();
    /// Starts `work` (on the web: at the next slice).
    explicit BackgroundJob(std::function<void()> work);
    BackgroundJob(BackgroundJob&&) noexcept;
    BackgroundJob& operator=(BackgroundJob&&) noexcept;
    /// Joins a job still running.
    ~BackgroundJob();

    bool joinable() const;
    /// Waits for the work to end. On the web the rest of it runs now, in one go; not from inside a job.
    void join();

    /// Called by the work now and then. On the web, gives the rest of the frame back to the page once the
    /// current slice is used up; anywhere else it returns at once.
    static void yieldPoint();
    /// The web host's main loop, once a frame: resumes every unfinished job in turn for `budgetMs` in all.
    static void runSlices(double budgetMs);
    /// True while a job's work is on the stack (it may yield).
    static bool insideJob();

    struct State;

private:
    std::unique_ptr<State> m_state;
};

}  // namespace engine
