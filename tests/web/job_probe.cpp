// The web's background jobs (engine/base/BackgroundJob on Emscripten's fibers) in a page: two jobs of about
// 300 ms of work each keep the page's frames coming while they run, share the slices and get their work
// right across their yields; a cancelled job ends at its next check; join() runs a job's rest at once.
// Reports like fetch_probe.
#include <emscripten.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/BackgroundJob.h"

namespace {

int g_failures = 0;
int g_frames = 0;
double g_started = 0;
double g_lastFrame = 0;
double g_longestGap = 0;  // between two frames while the first job ran

void report(bool ok, const char* name, const std::string& why) {
    if (ok) {
        std::printf("PROBE ok %s\n", name);
    } else {
        ++g_failures;
        std::printf("PROBE fail %s: %s\n", name, why.c_str());
    }
}

// `count` steps of arithmetic, yielding often; the sum checks that nothing of its state was lost on the way.
long long busyWork(long long count, const std::atomic<bool>* cancel, int* framesSeen) {
    long long sum = 0;
    for (long long i = 0; i < count; ++i) {
        if (cancel && *cancel) return -1;
        sum += (i * i + 3) % 7;
        if (i % 1000 == 999) engine::BackgroundJob::yieldPoint();
        if (framesSeen) *framesSeen = g_frames;
    }
    return sum;
}

long long g_steps = 0;     // about 300 ms of work, measured on this machine at the start
long long g_expected = 0;  // its sum, worked out outside any job

struct Result {
    long long sum = 0;
    int framesAtEnd = -1;
    bool finished = false;
};

Result g_first, g_second, g_cancelled;
std::atomic<bool> g_cancel{false};
engine::BackgroundJob g_jobs[3];

void checkJoin() {
    Result joined;
    {
        engine::BackgroundJob job([&joined] {
            joined.sum = busyWork(g_steps / 6, nullptr, nullptr);
            joined.finished = true;
        });
        job.join();
    }
    report(joined.finished && joined.sum > 0, "join-runs-the-rest", "the joined job did not finish");
}

void frame() {
    ++g_frames;
    const double now = emscripten_get_now();
    if (g_lastFrame > 0 && !g_first.finished) g_longestGap = std::max(g_longestGap, now - g_lastFrame);
    g_lastFrame = now;
    if (g_frames == 3) g_cancel = true;
    engine::BackgroundJob::runSlices(8);
    const bool done = g_first.finished && g_second.finished && g_cancelled.finished;
    if (!done && emscripten_get_now() - g_started < 10000) return;
    emscripten_cancel_main_loop();
    report(done, "jobs-finish", "not all jobs finished within 10 s");
    // Jobs of ~300 ms (less while the page's code is not yet fully compiled) in 8 ms slices: frames come
    // as they would without them. A job that did not yield would hold one frame for all of its 300 ms; a
    // busy machine delays a frame now and then by far less.
    report(g_first.framesAtEnd >= 5 && g_longestGap < 150, "frames-keep-coming",
           std::to_string(g_first.framesAtEnd) + " frames while the job ran, the longest gap " +
               std::to_string(g_longestGap) + " ms");
    report(g_first.sum == g_expected && g_second.sum == g_expected, "work-intact",
           "sums " + std::to_string(g_first.sum) + " and " + std::to_string(g_second.sum) + ", want " +
               std::to_string(g_expected));
    // Both get slices from the start, so the second ends within a few frames of the first.
    report(
        std::abs(g_second.framesAtEnd - g_first.framesAtEnd) <= 8, "jobs-share-slices",
        "they ended at frames " + std::to_string(g_first.framesAtEnd) + " and " + std::to_string(g_second.framesAtEnd));
    report(g_cancelled.sum == -1, "cancel-ends-job", "the cancelled job ran to its end");
    report(!engine::BackgroundJob::insideJob(), "outside-job", "insideJob outside a job");
    checkJoin();
    std::printf("PROBE done %d\n", g_failures);
}

}  // namespace

int main() {
    const double start = emscripten_get_now();
    busyWork(1000000, nullptr, nullptr);
    const double ms = std::max(0.1, emscripten_get_now() - start);
    g_steps = static_cast<long long>(1000000 * 300 / ms);
    g_expected = busyWork(g_steps, nullptr, nullptr);
    g_started = emscripten_get_now();
    g_jobs[0] = engine::BackgroundJob([] {
        g_first.sum = busyWork(g_steps, nullptr, &g_first.framesAtEnd);
        g_first.finished = engine::BackgroundJob::insideJob();
    });
    g_jobs[1] = engine::BackgroundJob([] {
        g_second.sum = busyWork(g_steps, nullptr, &g_second.framesAtEnd);
        g_second.finished = true;
    });
    g_jobs[2] = engine::BackgroundJob([] {
        g_cancelled.sum = busyWork(g_steps * 20, &g_cancel, nullptr);
        g_cancelled.finished = true;
    });
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
