// A silent audio back end that records every command it is given, for logic tests and fixed-step runs.
// It keeps the state a caller can query (playing, paused, volumes, position) as a real back end would.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

/// One recorded command: its name and its arguments printed as text (floats with %g, bools as true/false).
struct AudioCall {
    std::string name;
    std::vector<std::string> args;
    /// "name(arg1, arg2)".
    std::string toString() const;
};

class NullAudioBackend : public AudioBackend {
public:
    const char* getName() const override { return "null"; }

    /// Commands in the order they arrived; queries (is..., get...) change nothing and are not recorded.
    const std::vector<AudioCall>& getCalls() const { return m_calls; }
    /// The calls as toString() lines, handy for comparing with a table.
    std::vector<std::string> getCallLines() const;
    void clearCalls() { m_calls.clear(); }

    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return m_musicPlaying && !m_musicPaused; }
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return m_musicVolume; }
    /// The position stays where it was last set: nothing plays, so nothing advances it.
    void setMusicPosition(float seconds) override;
    float getMusicPosition() const override { return m_musicPlaying ? m_position : 0.0f; }
    bool hasPlayClock() const override { return false; }

    void preloadEffect(const std::string& path) override;
    unsigned int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned int id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return m_effectsVolume; }
    void unloadEffect(const std::string& path) override;

private:
    void record(const char* name, std::vector<std::string> args = {});

    std::vector<AudioCall> m_calls;
    bool m_musicPlaying = false;
    bool m_musicPaused = false;
    float m_musicVolume = 1.0f;
    float m_effectsVolume = 1.0f;
    float m_position = 0.0f;
    unsigned int m_nextEffectId = 1;
};

}  // namespace engine
