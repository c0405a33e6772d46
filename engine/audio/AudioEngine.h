// The game's sound facade: one background music stream (MP3) and short effects, on a pluggable back end.
//
// One per process, created on first use; destroyInstance() closes the device (tests start fresh). The back end
// is chosen lazily on the first call that needs it: SDL2_mixer, or the null back end (after a log line) when
// SDL audio cannot open. setBackend() picks one explicitly (null back end for logic tests, fixed-step runs).
// Paths are asset names found through FileUtils, or absolute paths (the writable folder's downloads); a file
// that is missing or cannot be decoded is logged and ignored. Volumes are clamped to [0, 1]. Main thread only.
#pragma once

#include <memory>
#include <string>

namespace engine {

class AudioBackend;
class NullAudioBackend;

class AudioEngine {
public:
    static AudioEngine* getInstance();
    static void destroyInstance();

    /// Takes ownership of `backend`; null goes back to lazy selection on the next call.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    /// Installs a fresh null back end and returns it (owned by the engine, valid until the back end changes).
    NullAudioBackend* useNullBackend();
    /// The current back end, chosen now if none is yet; owned by the engine.
    AudioBackend* getBackend();

    void preloadBackgroundMusic(const std::string& path);
    void playBackgroundMusic(const std::string& path, bool loop = false);
    /// Stops the music; with `releaseData` its decoded file is freed too.
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    /// True while music plays and is not paused.
    bool isBackgroundMusicPlaying();
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume();
    /// Seeks the current music (playing or paused); ignored when none is loaded.
    void setMusicPosition(float seconds);
    /// Seconds from the start of the current music; 0 when none plays. On a real device it moves smoothly
    /// between the mixer's buffers.
    float getMusicPosition();
    /// True while music plays on a back end whose position follows the sound in real time, so that a
    /// clock may be held to it (not the null back end, not paused, not finished).
    bool isMusicPositionLive();

    void preloadEffect(const std::string& path);
    /// Plays an effect: `pitch` 1 is the recorded speed, `pan` -1 (left) to 1 (right), `gain` 0 to 1 on top of
    /// the effects volume. Answers an id above 0 that is never reused, or 0 when nothing plays.
    unsigned int playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                            float gain = 1.0f);
    /// Ignores ids that already finished.
    void stopEffect(unsigned int id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void setEffectsVolume(float volume);
    float getEffectsVolume();
    /// Stops the effect wherever it plays and frees its samples.
    void unloadEffect(const std::string& path);

    /// The player's own music and effects volumes (0 to 1, clamped), applied on top of whatever the game
    /// sets; the getters above keep answering the game's own values. They survive a change of back end.
    void setMasterVolumes(float music, float effects);
    float getMasterMusicVolume() const { return m_masterMusic; }
    float getMasterEffectsVolume() const { return m_masterEffects; }

private:
    AudioEngine();
    ~AudioEngine();
    /// Hands the game's volumes, scaled by the master volumes, to the back end.
    void applyVolumes();

    std::unique_ptr<AudioBackend> m_backend;
    float m_masterMusic = 1.0f;
    float m_masterEffects = 1.0f;
    float m_musicVolume = 1.0f;    // as the game last set it
    float m_effectsVolume = 1.0f;  // as the game last set it
};

}  // namespace engine
