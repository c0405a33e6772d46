// What the ad flows need of the screens above them: the full-screen touch guards they put up and the
// place a rewarded-video outcome is written to. The layers above install these at start-up (the game
// data its outcome sink, the application the guards), so the bridge never includes a screen.
// Main thread only.
#pragma once

#include <functional>

namespace engine {
class Node;
class Ref;
}  // namespace engine

class AdScreens {
public:
    using Timeout = std::function<void(engine::Ref*)>;
    /// An autoreleased guard that swallows every touch and calls `onTimeout` after `seconds`.
    using WaitCoverMaker = std::function<engine::Node*(int seconds, Timeout onTimeout)>;
    /// An autoreleased guard that swallows every touch and calls `onTimeout` after its own time-out.
    using BlockerMaker = std::function<engine::Node*(Timeout onTimeout)>;
    using VideoResultSink = std::function<void(int code)>;

    static void setWaitCoverMaker(WaitCoverMaker maker) { waitCoverMaker() = std::move(maker); }
    static void setBlockerMaker(BlockerMaker maker) { blockerMaker() = std::move(maker); }
    static void setVideoResultSink(VideoResultSink sink) { videoResultSink() = std::move(sink); }

    /// Null when no maker is installed (the flow then runs without a guard).
    static engine::Node* makeWaitCover(int seconds, Timeout onTimeout) {
        return waitCoverMaker() ? waitCoverMaker()(seconds, std::move(onTimeout)) : nullptr;
    }
    static engine::Node* makeBlocker(Timeout onTimeout) {
        return blockerMaker() ? blockerMaker()(std::move(onTimeout)) : nullptr;
    }
    /// Writes a rewarded-video outcome (3 watched, 4 no reward) where the waiting screens poll it.
    static void reportVideoResult(int code) {
        if (videoResultSink()) videoResultSink()(code);
    }

private:
    static WaitCoverMaker& waitCoverMaker() {
        static WaitCoverMaker maker;
        return maker;
    }
    static BlockerMaker& blockerMaker() {
        static BlockerMaker maker;
        return maker;
    }
    static VideoResultSink& videoResultSink() {
        static VideoResultSink sink;
        return sink;
    }
};
