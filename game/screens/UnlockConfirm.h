// How a song row asks before gold is spent and shows that it was: the gold button trades its price for a
// localised "Unlock?" until the question is answered or lapses, and after the unlock the row's play button
// reads "Unlocked" for a short moment. Only the look: the song list decides when to ask and what a tap means.
#pragma once

namespace engine {
class Node;
}

class UnlockConfirm {
public:
    /// How long the question stands before the price comes back.
    static constexpr float kAskSeconds = 3.0f;
    /// How long the "Unlocked" moment lasts before the song starts.
    static constexpr float kMomentSeconds = 0.9f;

    /// The gold button `gold` of a row shows the question in place of its price.
    static void ask(engine::Node* gold);
    /// The gold button shows its price again (nothing happens to a button that is not asking).
    static void restore(engine::Node* gold);
    static bool isAsking(const engine::Node* gold);
    /// The "Unlocked" moment on the play button of the row whose background is `bg`.
    static void celebrate(engine::Node* bg);
};
