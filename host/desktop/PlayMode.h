// The host side of --play SONG_ID [--autoplay]: after the splash, a scene with only that song's run;
// when the run is over one JSON line with its result goes to standard output and the loop ends.
// With autoplay, a player steers every landing onto the block (Autoplay). Main thread only.
#pragma once

#include <memory>
#include <string>

namespace engine {
class GLView;
}

class Autoplay;

class PlayMode {
public:
    /// `view` is the Director's view (it receives autoplay's touches) and must outlive the mode.
    PlayMode(int songId, bool autoplay, engine::GLView* view);
    ~PlayMode();

    /// Makes the splash hand over to the play scene; call before the application launches.
    void install();
    /// Call after every frame (the host's after-frame hook): drives autoplay.
    void afterFrame();

    /// 0 once the run ended normally; 1 while it has not (a window closed early); 2 for a song id
    /// that is not in the catalogue (its empty run still reports).
    int exitCode() const { return m_exitCode; }
    /// The result line, empty until the run is over.
    const std::string& resultLine() const { return m_resultLine; }

    /// {"passed":P,"blocks":B,"stars":S,"diamonds":D,"song":ID}
    static std::string formatResult(int passed, int blocks, int stars, int diamonds, int songId);

private:
    int m_songId;
    bool m_autoplayOn;
    engine::GLView* m_view;
    std::unique_ptr<Autoplay> m_autoplay;
    int m_exitCode = 1;
    std::string m_resultLine;
};
