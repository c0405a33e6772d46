// What the audio engine asks of a sound back end: one background music stream and any number of effects.
// Implemented by SdlAudioBackend (real sound) and NullAudioBackend (records calls for logic tests).
#pragma once

#include <string>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    /// A short name for logs and tests ("sdl", "null").
    virtual const char* getName() const = 0;

    // Paths are as the caller gave them (asset names or absolute paths); the back end resolves them.
    virtual void preloadBackgroundMusic(const std::string& path) = 0;
    virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
    virtual void stopBackgroundMusic(bool releaseData) = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    /// True while music plays and is not paused.
    virtual bool isBackgroundMusicPlaying() const = 0;
    /// Volumes are already clamped to [0, 1].
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float getBackgroundMusicVolume() const = 0;
    virtual void setMusicPosition(float seconds) = 0;
    /// Seconds from the start of the music; 0 when none is loaded.
    virtual float getMusicPosition() const = 0;
    /// True when the position follows what is being played in real time (a back end that only
    /// records calls has no such clock).
    virtual bool hasPlayClock() const { return true; }

    virtual void preloadEffect(const std::string& path) = 0;
    /// An id above 0 that is never reused, or 0 when nothing plays.
    virtual unsigned int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stopEffect(unsigned int id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float getEffectsVolume() const = 0;
    virtual void unloadEffect(const std::string& path) = 0;
};

}  // namespace engine
