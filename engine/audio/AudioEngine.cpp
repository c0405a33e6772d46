/*
 * Puts one process-wide object in front of a replaceable sound back end and forwards playback
 * calls to it. Calls go through getBackend(), which opens SDL audio on first need and falls back
 * to the silent back end when that fails. Volume has two layers: the game's own value and the
 * player's master factor. The back end receives their product, and the getters divide the master
 * out again so the game reads back what it set.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>

#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/base/GlobalState.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

AudioEngine* g_audioEngine = nullptr;

// A NaN comes out as 1, because std::min keeps its first argument when the comparison fails.
float clampVolume(float volume) {
    return std::max(0.0f, std::min(1.0f, volume));
}

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    if (!g_audioEngine) {
        g_audioEngine = new AudioEngine();
        GlobalState::add(GlobalState::AUDIO, "AudioEngine", &AudioEngine::destroyInstance);
    }
    return g_audioEngine;
}

void AudioEngine::destroyInstance() {
    // Deleting the engine also destroys the back end it owns, which closes the device.
    delete g_audioEngine;
    g_audioEngine = nullptr;
}

// Constructor and destructor are defined here because the header only forward-declares
// AudioBackend, and unique_ptr needs the complete type to delete it.
AudioEngine::AudioEngine() = default;
AudioEngine::~AudioEngine() = default;

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    // Close the old device before a new one may open.
    m_backend.reset();
    m_backend = std::move(backend);
    // With both masters at 1 nothing is sent, so the new back end keeps its own starting volumes.
    if (m_backend && (m_masterMusic != 1.0f || m_masterEffects != 1.0f)) applyVolumes();
}

NullAudioBackend* AudioEngine::useNullBackend() {
    auto backend = std::make_unique<NullAudioBackend>();
    // The plain pointer is taken before the move, which leaves `backend` empty.
    NullAudioBackend* raw = backend.get();
    setBackend(std::move(backend));
    return raw;
}

AudioBackend* AudioEngine::getBackend() {
    if (!m_backend) {
        m_backend = SdlAudioBackend::open();
        if (!m_backend) {
            log("AudioEngine: no sound device; continuing silently");
            m_backend = std::make_unique<NullAudioBackend>();
        }
        if (m_masterMusic != 1.0f || m_masterEffects != 1.0f) applyVolumes();
    }
    return m_backend.get();
}

void AudioEngine::preloadBackgroundMusic(const std::string& path) {
    getBackend()->preloadBackgroundMusic(path);
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    getBackend()->playBackgroundMusic(path, loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    getBackend()->stopBackgroundMusic(releaseData);
}
void AudioEngine::pauseBackgroundMusic() {
    getBackend()->pauseBackgroundMusic();
}
void AudioEngine::resumeBackgroundMusic() {
    getBackend()->resumeBackgroundMusic();
}
bool AudioEngine::isBackgroundMusicPlaying() {
    return getBackend()->isBackgroundMusicPlaying();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    m_musicVolume = clampVolume(volume);
    getBackend()->setBackgroundMusicVolume(m_musicVolume * m_masterMusic);
}

float AudioEngine::getBackgroundMusicVolume() {
    // With game volume 0.8 and master 0.5 the back end holds 0.4, and 0.4 / 0.5 gives 0.8 again.
    // At master 0 the product has lost the game's value, so the remembered one is returned.
    return m_masterMusic > 0 ? getBackend()->getBackgroundMusicVolume() / m_masterMusic : m_musicVolume;
}
void AudioEngine::setMusicPosition(float seconds) {
    getBackend()->setMusicPosition(seconds);
}
float AudioEngine::getMusicPosition() {
    return getBackend()->getMusicPosition();
}

bool AudioEngine::isMusicPositionLive() {
    AudioBackend* backend = getBackend();
    return backend->hasPlayClock() && backend->isBackgroundMusicPlaying();
}

void AudioEngine::preloadEffect(const std::string& path) {
    getBackend()->preloadEffect(path);
}

unsigned int AudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    return getBackend()->playEffect(path, loop, pitch, pan, clampVolume(gain));
}

void AudioEngine::stopEffect(unsigned int id) {
    getBackend()->stopEffect(id);
}
void AudioEngine::stopAllEffects() {
    getBackend()->stopAllEffects();
}
void AudioEngine::pauseAllEffects() {
    getBackend()->pauseAllEffects();
}
void AudioEngine::resumeAllEffects() {
    getBackend()->resumeAllEffects();
}
void AudioEngine::setEffectsVolume(float volume) {
    m_effectsVolume = clampVolume(volume);
    getBackend()->setEffectsVolume(m_effectsVolume * m_masterEffects);
}
float AudioEngine::getEffectsVolume() {
    return m_masterEffects > 0 ? getBackend()->getEffectsVolume() / m_masterEffects : m_effectsVolume;
}

void AudioEngine::setMasterVolumes(float music, float effects) {
    // The game's volumes are read while the old masters are still in place; dividing by the new
    // ones would give wrong values.
    m_musicVolume = getBackgroundMusicVolume();
    m_effectsVolume = getEffectsVolume();
    m_masterMusic = clampVolume(music);
    m_masterEffects = clampVolume(effects);
    applyVolumes();
}

// Uses m_backend directly, so a back end must be installed before this is called.
void AudioEngine::applyVolumes() {
    m_backend->setBackgroundMusicVolume(m_musicVolume * m_masterMusic);
    m_backend->setEffectsVolume(m_effectsVolume * m_masterEffects);
}
void AudioEngine::unloadEffect(const std::string& path) {
    getBackend()->unloadEffect(path);
}

}  // namespace engine
