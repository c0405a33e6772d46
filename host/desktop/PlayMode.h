// The host side of --play SONG_ID [--autoplay]: after the splash, the home scene opens straight into a run
// of that song; when the run is over one JSON line with its result goes to standard output and the loop
// ends (the result layer is not shown, so nothing is paid or stored).
// With autoplay (the host's, which it drives and lets go of at the end), every landing is steered onto the
// block. Main thread only.
#pragma once

#include <string>

class Autoplay;

class PlayMode {
public:
    /// `autoplay` (may be null) must outlive the mode; whether it plays is its own switch.
    PlayMode(int songId, Autoplay* autoplay);
    ~PlayMode();

    /// Makes the splash hand over to the single-song home scene; call before the application launches.
    void install();
    /// Call after every frame (the host's after-frame hook): drives autoplay until the run is over.
    void afterFrame();

    /// 0 once the run ended normally; 1 while it has not (a window closed early); 2 for a song id
    /// that is not in the catalogue (the loop ends after the splash, with a message and no result line).
    int exitCode() const { return m_exitCode; }
    /// The result line, empty until the run is over.
    const std::string& resultLine() const { return m_resultLine; }

    /// {"passed":P,"blocks":B,"stars":S,"diamonds":D,"song":ID}
    static std::string formatResult(int passed, int blocks, int stars, int diamonds, int songId);

private:
    int m_songId;
    Autoplay* m_autoplay;
    int m_exitCode = 1;
    std::string m_resultLine;
};
