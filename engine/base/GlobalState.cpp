#include "engine/base/GlobalState.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "engine/base/Assert.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

struct Entry {
    int step;
    const char* name;
    GlobalState::Teardown teardown;
};

struct Registry {
    std::vector<Entry> entries;
    bool tearingDown = false;
    int step = INT_MIN;  // of the global being torn down
    const char* name = "";
};

// Never destroyed: a static destructor that runs at exit may still ask for a global.
Registry& registry() {
    static auto* r = new Registry();
    return *r;
}

// A teardown that keeps making globals again would never end; far more rounds than there are globals.
constexpr int kMaxTeardowns = 1000;

}  // namespace

void GlobalState::add(int step, const char* name, Teardown teardown) {
    Registry& r = registry();
    for (const Entry& e : r.entries) {
        if (e.teardown == teardown) return;
    }
    if (r.tearingDown && step <= r.step) {
        log("GlobalState: %s (step %d) was made again while %s (step %d) was torn down; it must be torn down "
            "after what uses it",
            name, step, r.name, r.step);
        KORVANE_ASSERT(step > r.step, "GlobalState: a global was used after its teardown step (see the line above)");
    }
    for (const Entry& e : r.entries) {
        if (e.step != step) continue;
        log("GlobalState: %s and %s both registered at step %d", e.name, name, step);
        KORVANE_ASSERT(e.step != step, "GlobalState: two globals at one teardown step (see the line above)");
    }
    r.entries.push_back({step, name, teardown});
}

void GlobalState::shutdown() {
    shutdownSteps(INT_MIN, INT_MAX);
}

void GlobalState::shutdownSteps(int first, int last) {
    Registry& r = registry();
    if (!KORVANE_ASSERT(!r.tearingDown, "GlobalState: shutdown called from a teardown")) return;
    r.tearingDown = true;
    for (int round = 0;; ++round) {
        // The earliest step left in the range; a global made again during a teardown joins the search.
        auto next = r.entries.end();
        for (auto it = r.entries.begin(); it != r.entries.end(); ++it) {
            if (it->step < first || it->step > last) continue;
            if (next == r.entries.end() || it->step < next->step) next = it;
        }
        if (next == r.entries.end()) break;
        if (round == kMaxTeardowns) {
            log("GlobalState: the teardowns keep making globals again; %s and the rest are left", next->name);
            break;
        }
        Entry entry = *next;
        r.entries.erase(next);
        r.step = entry.step;
        r.name = entry.name;
        entry.teardown();
    }
    r.tearingDown = false;
    r.step = INT_MIN;
    r.name = "";
}

bool GlobalState::isRegistered(Teardown teardown) {
    const auto& entries = registry().entries;
    return std::any_of(entries.begin(), entries.end(), [teardown](const Entry& e) { return e.teardown == teardown; });
}

}  // namespace engine
