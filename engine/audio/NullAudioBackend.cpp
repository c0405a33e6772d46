/*
 * Stands in for a real audio device by turning each command into a text record and updating a few
 * plain fields. Commands pass through record() first and then change the state that the queries
 * read, so even a command with no effect on that state shows up in the list. No path is checked
 * and no sound is made.
 */
#include "engine/audio/NullAudioBackend.h"

#include <cstdio>

namespace engine {

namespace {

// Six significant digits at most: 1.0f prints as "1" and 0.5f as "0.5", so expected lines must be
// written in that form.
std::string text(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

std::string text(bool value) {
    return value ? "true" : "false";
}

}  // namespace

// Arguments are joined without quotes, for example "playEffect(hit.mp3, false, 1, 0, 0.5)".
std::string AudioCall::toString() const {
    std::string line = name + "(";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) line += ", ";
        line += args[i];
    }
    return line + ")";
}

std::vector<std::string> NullAudioBackend::getCallLines() const {
    std::vector<std::string> lines;
    lines.reserve(m_calls.size());
    for (const AudioCall& call : m_calls) lines.push_back(call.toString());
    return lines;
}

void NullAudioBackend::record(const char* name, std::vector<std::string> args) {
    m_calls.push_back(AudioCall{name, std::move(args)});
}

void NullAudioBackend::preloadBackgroundMusic(const std::string& path) {
    record("preloadBackgroundMusic", {path});
}

// Playing again while paused starts over: the pause is dropped and the position returns to 0.
void NullAudioBackend::playBackgroundMusic(const std::string& path, bool loop) {
    record("playBackgroundMusic", {path, text(loop)});
    m_musicPlaying = true;
    m_musicPaused = false;
    m_position = 0.0f;
}

void NullAudioBackend::stopBackgroundMusic(bool releaseData) {
    record("stopBackgroundMusic", {text(releaseData)});
    m_musicPlaying = false;
    m_musicPaused = false;
    m_position = 0.0f;
}

// A pause without music is recorded but leaves the flag alone, so it cannot hold back a later
// play.
void NullAudioBackend::pauseBackgroundMusic() {
    record("pauseBackgroundMusic");
    if (m_musicPlaying) m_musicPaused = true;
}

void NullAudioBackend::resumeBackgroundMusic() {
    record("resumeBackgroundMusic");
    m_musicPaused = false;
}

void NullAudioBackend::setBackgroundMusicVolume(float volume) {
    record("setBackgroundMusicVolume", {text(volume)});
    m_musicVolume = volume;
}

// A seek while stopped is recorded but dropped, as play would reset the position anyway.
void NullAudioBackend::setMusicPosition(float seconds) {
    record("setMusicPosition", {text(seconds)});
    if (m_musicPlaying) m_position = seconds;
}

void NullAudioBackend::preloadEffect(const std::string& path) {
    record("preloadEffect", {path});
}

// Ids count up from 1, and clearCalls() does not restart them, so a test that clears the list
// still sees the numbering go on.
unsigned int NullAudioBackend::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    record("playEffect", {path, text(loop), text(pitch), text(pan), text(gain)});
    return m_nextEffectId++;
}

void NullAudioBackend::stopEffect(unsigned int id) {
    record("stopEffect", {std::to_string(id)});
}
void NullAudioBackend::stopAllEffects() {
    record("stopAllEffects");
}
void NullAudioBackend::pauseAllEffects() {
    record("pauseAllEffects");
}
void NullAudioBackend::resumeAllEffects() {
    record("resumeAllEffects");
}

void NullAudioBackend::setEffectsVolume(float volume) {
    record("setEffectsVolume", {text(volume)});
    m_effectsVolume = volume;
}

void NullAudioBackend::unloadEffect(const std::string& path) {
    record("unloadEffect", {path});
}

}  // namespace engine
