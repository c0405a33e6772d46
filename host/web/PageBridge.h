// What the web host and its page (pre.js, page.js) tell each other between frames: whether the game must
// be held (the audio context waits for a user activation; the song about to play is still streaming in),
// the page's texts in the game's language, and whether a run wants the screen kept on.
// Main thread only; one per page, owned by main.cpp.
#pragma once

#include <string>

namespace host {

class PageBridge {
public:
    /// Why the game cannot take its next frame now: "audio", "stream", or "" when it can. Tells the page
    /// (its overlays) when the answer changes.
    const char* holdReason();
    /// Gives the page "Tap to start", the streaming wait and the turn-your-phone hint in the current
    /// language whenever the language changed since the last call.
    void updateTexts();
    /// Asks the page for a screen wake lock while music plays, and lets it go after.
    void updateWakeLock(bool musicPlaying);
    /// The page's safe-area probe: a notch or cut-out at the top of the screen.
    static bool pageHasNotch();

private:
    std::string m_held = "-";  // nothing told yet
    int m_language = -1;
    int m_awake = -1;
};

}  // namespace host
