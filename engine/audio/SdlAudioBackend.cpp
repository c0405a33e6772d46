/*
 * Plays music and effects through SDL2_mixer, keeping its state in Impl. Music is a single file
 * held in memory and streamed from there, timed by a wall clock that is steered towards the
 * decoder's position. Effects are decoded once per resolved path, on a worker when preloaded, and
 * pitched variants are resampled and cached beside the original. Each started effect gets a fresh
 * id recorded against its mixer channel, which is how later stop and volume calls find it.
 * Teardown order matters: channels and music stop before their memory goes, and that happens
 * before the mixer closes.
 */
#include "engine/audio/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <future>
#include <map>
#include <vector>

#include "engine/base/Log.h"
#include "engine/services/FileUtils.h"

namespace engine {

namespace {

// Also the size of the per-channel arrays in Impl, so the mixer must not hand out a channel at or
// above it unnoticed.
constexpr int kChannels = 32;
constexpr int kFrequency = 44100;
constexpr int kBufferFrames = 1024;

// Maps 0 to 1 onto the mixer's integer scale, whose maximum is 128: 0.5 becomes 64.
int mixVolume(float volume) {
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

// Counts music time ourselves for decoders that cannot report their position.
class MusicClock {
public:
    void start(double at) {
        m_base = at;
        m_since = Clock::now();
        m_running = true;
    }
    void pause() {
        // value() must be read while the clock still counts as running; clearing m_running first
        // would lose the time since m_since.
        m_base = value();
        m_running = false;
    }
    // Leaves m_running alone, so a seek during a pause moves the position without starting the
    // clock.
    void set(double at) {
        m_base = at;
        m_since = Clock::now();
    }
    void stop() {
        m_base = 0;
        m_running = false;
    }
    void nudge(double by) { m_base += by; }
    // While running, the base plus the time since m_since: set to 10, it reads 12.5 two and a half
    // seconds later. The steady clock keeps changes of the system time out of it.
    double value() const {
        if (!m_running) return m_base;
        return m_base + std::chrono::duration<double>(Clock::now() - m_since).count();
    }

private:
    using Clock = std::chrono::steady_clock;
    // The position at m_since while running, or the frozen position itself while not.
    double m_base = 0;
    Clock::time_point m_since;
    bool m_running = false;
};

// One decoded effect; a pitched copy keeps its own samples because the mixer does not free them.
struct Sample {
    Mix_Chunk* chunk = nullptr;
    // Filled for pitched copies only, whose chunk points into it; it must not be resized while
    // that chunk exists. An original's samples belong to its chunk.
    std::vector<Uint8> pcm;
};

struct EffectSet {
    Sample original;
    std::map<int, Sample> pitched;  // by pitch in thousandths
};

}  // namespace

struct SdlAudioBackend::Impl {
    // Music: the file's bytes must outlive the Mix_Music that streams from them.
    std::string musicPath;
    std::vector<uint8_t> musicData;
    Mix_Music* music = nullptr;
    bool musicLoop = false;
    bool musicPaused = false;
    float musicVolume = 1.0f;
    // The play position: the wall clock since play, seek or resume, held to the decoder's position,
    // which moves in steps of one mixer buffer.
    mutable MusicClock clock;

    // Map nodes do not move when others are added, so pointers to an EffectSet stay valid until
    // that entry is erased.
    std::map<std::string, EffectSet> effects;  // by full path
    // Effects preloaded but still decoding on a worker: the first frame need not wait for ten decodes.
    std::map<std::string, std::future<Mix_Chunk*>> decoding;
    float effectsVolume = 1.0f;
    unsigned int nextEffectId = 1;
    // The id last started on each channel, 0 for none. It is not cleared when an effect ends by
    // itself; the next effect on that channel overwrites it.
    unsigned int channelId[kChannels] = {};
    // Each effect's own gain, kept so that a later change of the effects volume can rescale a
    // sounding channel.
    float channelGain[kChannels] = {};

    ~Impl() {
        // get() waits for each worker, so no decode is still running when the mixer closes, and
        // chunks that were never played are freed here.
        for (auto& entry : decoding) {
            if (Mix_Chunk* chunk = entry.second.get()) Mix_FreeChunk(chunk);
        }
        decoding.clear();
        // Channels are silenced before the samples they read from are freed.
        Mix_HaltChannel(-1);
        for (auto& entry : effects) freeSet(entry.second);
        effects.clear();
        releaseMusic();
    }

    // Gives the full path, or an empty string after one log line when the path is empty or not
    // found.
    static std::string resolve(const std::string& path, const char* what) {
        std::string full = path.empty() ? std::string() : FileUtils::getInstance()->fullPathForFilename(path);
        if (full.empty()) log("AudioEngine: no %s file '%s'", what, path.c_str());
        return full;
    }

    void releaseMusic() {
        if (music) {
            // The music is halted and freed before the byte buffer is cleared, since the decoder
            // reads from that buffer until then.
            Mix_HaltMusic();
            Mix_FreeMusic(music);
        }
        music = nullptr;
        musicData.clear();
        // clear() alone keeps the capacity, which for a whole song is worth giving back.
        musicData.shrink_to_fit();
        musicPath.clear();
        musicPaused = false;
        clock.stop();
    }

    /// The file's bytes at hand; with `open`, its decoder too (opening one reads the stream's frames, which
    /// a preload at start-up need not wait for).
    bool loadMusic(const std::string& full, bool open = true) {
        if (music && full == musicPath) return true;
        // A preloaded file has its bytes but no decoder yet; it skips the read and goes on to open
        // one. A different file first stops and releases the current music, because only one is
        // held at a time.
        if (full != musicPath || musicData.empty()) {
            releaseMusic();
            musicData = FileUtils::getInstance()->getDataFromFile(full);
            if (musicData.empty()) {
                log("AudioEngine: cannot read music '%s'", full.c_str());
                return false;
            }
            musicPath = full;
        }
        if (!open) return true;
        // This wraps the buffer without copying it. The 1 passed to the loader hands it the
        // wrapper to close.
        SDL_RWops* rw = SDL_RWFromConstMem(musicData.data(), static_cast<int>(musicData.size()));
        music = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
        if (!music) {
            log("AudioEngine: cannot decode music '%s': %s", full.c_str(), Mix_GetError());
            // Forgetting bytes and path makes the next attempt read the file afresh.
            musicData.clear();
            musicPath.clear();
            return false;
        }
        return true;
    }

    // The mixer reports paused music as playing too, so callers that care check musicPaused as
    // well.
    bool musicActive() const { return music && Mix_PlayingMusic(); }

    // About 0.023 s (1024 / 44100), the step in which the decoder's position advances.
    static constexpr double kBufferSeconds = static_cast<double>(kBufferFrames) / kFrequency;

    static void freeSample(Sample& sample) {
        if (!sample.chunk) return;
        // A channel still mixing this chunk would read freed memory, so it is halted first.
        // Mix_GetChunk may also name a chunk that has finished; halting that idle channel changes
        // nothing.
        for (int ch = 0; ch < kChannels; ++ch) {
            if (Mix_GetChunk(ch) == sample.chunk) Mix_HaltChannel(ch);
        }
        Mix_FreeChunk(sample.chunk);
        sample.chunk = nullptr;
        sample.pcm.clear();
    }

    // Frees the chunks but leaves the map entries; the caller erases them.
    static void freeSet(EffectSet& set) {
        for (auto& entry : set.pitched) freeSample(entry.second);
        freeSample(set.original);
    }

    // Works from its arguments alone, so it can run on a worker. The mixer converts the sound into
    // memory of its own, so `data` is needed only until this returns.
    static Mix_Chunk* decode(const std::vector<uint8_t>& data, const std::string& full) {
        SDL_RWops* rw = data.empty() ? nullptr : SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
        Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!chunk)
            log("AudioEngine: cannot load effect '%s': %s", full.c_str(), data.empty() ? "empty file" : Mix_GetError());
        return chunk;
    }

#ifdef __EMSCRIPTEN__
    // The page runs on one thread and cannot start a worker: its effects decode when preloaded.
    static constexpr bool kCanStartWorkers = false;
#else
    static constexpr bool kCanStartWorkers = true;
#endif

    /// Starts decoding the effect on a worker; loadEffect takes the result when it is first played.
    void preloadEffect(const std::string& full) {
        // A path is in `effects` or in `decoding`, not in both; this check and the erase in
        // loadEffect keep it so.
        if (effects.count(full) || decoding.count(full)) return;
        if (!kCanStartWorkers) {
            loadEffect(full);
            return;
        }
        std::vector<uint8_t> data = FileUtils::getInstance()->getDataFromFile(full);  // the file layer is ours
        // launch::async forces a real thread; the default policy may put the work off until get().
        // The lambda owns the bytes, so they last as long as the decode.
        decoding.emplace(full,
                         std::async(std::launch::async, [data = std::move(data), full] { return decode(data, full); }));
    }

    // Returns the cached effect, else takes a preload's result, else decodes on the spot. Null
    // means decoding failed.
    EffectSet* loadEffect(const std::string& full) {
        auto found = effects.find(full);
        if (found != effects.end()) return &found->second;
        Mix_Chunk* chunk = nullptr;
        auto pending = decoding.find(full);
        if (pending != decoding.end()) {
            // Blocks until the worker is done. A future yields its result once, so the entry is
            // removed straight after.
            chunk = pending->second.get();
            decoding.erase(pending);
        } else {
            chunk = decode(FileUtils::getInstance()->getDataFromFile(full), full);
        }
        // Checked before an entry is made, so `effects` holds only effects with a chunk. A failure
        // is not remembered: the next request tries the file again.
        if (!chunk) return nullptr;
        EffectSet& set = effects[full];
        set.original.chunk = chunk;
        return &set;
    }

    // The mixer cannot change playback rate, so a pitched effect is a resampled copy (linear interpolation).
    Mix_Chunk* pitchedChunk(EffectSet& set, float pitch) {
        // Rounding to thousandths lets nearly equal pitches share a copy: 1.5 gives key 1500, and
        // 1.0004 gives 1000, the original. Zero and negative pitches also play the original.
        int key = static_cast<int>(std::lround(pitch * 1000.0f));
        if (key <= 0 || key == 1000) return set.original.chunk;
        auto found = set.pitched.find(key);
        if (found != set.pitched.end()) return found->second.chunk;
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        // Asks for the format really in use, since the loop below reads the samples as 16-bit
        // integers.
        if (!Mix_QuerySpec(&frequency, &format, &channels) || format != AUDIO_S16SYS || channels <= 0) {
            log("AudioEngine: pitch needs 16-bit output; playing at pitch 1");
            return set.original.chunk;
        }
        const Mix_Chunk* source = set.original.chunk;
        // Two bytes per sample and channel: 176400 bytes of stereo are 44100 frames. At key 2000
        // the step is 2 and 22050 frames come out, half as long and an octave higher.
        size_t frames = source->alen / (2u * static_cast<size_t>(channels));
        double step = key / 1000.0;
        size_t outFrames = static_cast<size_t>(static_cast<double>(frames) / step);
        if (frames < 2 || outFrames == 0) return set.original.chunk;
        std::vector<int16_t> in(frames * channels);
        std::memcpy(in.data(), source->abuf, in.size() * sizeof(int16_t));
        // The entry is created first so that the samples are written at their final address, which
        // the chunk will keep.
        Sample& sample = set.pitched[key];
        sample.pcm.resize(outFrames * channels * sizeof(int16_t));
        int16_t* out = reinterpret_cast<int16_t*>(sample.pcm.data());
        for (size_t i = 0; i < outFrames; ++i) {
            double at = static_cast<double>(i) * step;
            // Both indexes are clamped to the last frame. With 4 frames and step 0.5, output 7
            // sits at 3.5, so both are 3 and the last sample is held.
            size_t i0 = std::min(static_cast<size_t>(at), frames - 1);
            size_t i1 = std::min(i0 + 1, frames - 1);
            double frac = at - static_cast<double>(i0);
            for (int c = 0; c < channels; ++c) {
                // At step 1.5, output 1 lies at 1.5 and is half of frame 1 plus half of frame 2. A
                // blend of two 16-bit values stays in their range, so the cast cannot overflow.
                double v = in[i0 * channels + c] * (1.0 - frac) + in[i1 * channels + c] * frac;
                out[i * channels + c] = static_cast<int16_t>(std::lround(v));
            }
        }
        // The chunk refers to these samples without copying them.
        sample.chunk = Mix_QuickLoad_RAW(sample.pcm.data(), static_cast<Uint32>(sample.pcm.size()));
        if (!sample.chunk) {
            // An entry left without a chunk would be found by the lookup above next time and
            // return null.
            set.pitched.erase(key);
            return set.original.chunk;
        }
        return sample.chunk;
    }

    void applyChannelVolume(int channel) {
        Mix_Volume(channel, mixVolume(channelGain[channel] * effectsVolume));
    }
};

// Returns null when the audio subsystem or the device cannot open, undoing what was already
// started. A missing MP3 decoder is only logged, as other formats may still play.
std::unique_ptr<SdlAudioBackend> SdlAudioBackend::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("AudioEngine: SDL audio unavailable: %s", SDL_GetError());
        return nullptr;
    }
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) log("AudioEngine: no MP3 decoder: %s", Mix_GetError());
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, kBufferFrames) != 0) {
        log("AudioEngine: cannot open the audio device: %s", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The mixer starts with fewer channels; this matches it to the per-channel arrays.
    Mix_AllocateChannels(kChannels);
    log("AudioEngine: SDL2_mixer on the '%s' audio driver", SDL_GetCurrentAudioDriver());
    return std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend(std::make_unique<Impl>()));
}

SdlAudioBackend::SdlAudioBackend(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

SdlAudioBackend::~SdlAudioBackend() {
    // Impl goes first because its destructor still calls the mixer to halt channels and free
    // chunks and music.
    m_impl.reset();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::preloadBackgroundMusic(const std::string& path) {
    std::string full = Impl::resolve(path, "music");
    // Only reads the bytes; the decoder is opened when the music is first played.
    if (!full.empty()) m_impl->loadMusic(full, false);
}

void SdlAudioBackend::playBackgroundMusic(const std::string& path, bool loop) {
    std::string full = Impl::resolve(path, "music");
    if (full.empty() || !m_impl->loadMusic(full)) return;
    // Set before the start so that the first buffer already has the right loudness.
    Mix_VolumeMusic(mixVolume(m_impl->musicVolume));
    // -1 repeats without end, 0 plays once. Music that is already loaded starts again from the
    // beginning.
    if (Mix_PlayMusic(m_impl->music, loop ? -1 : 0) != 0) {
        log("AudioEngine: cannot play music '%s': %s", full.c_str(), Mix_GetError());
        return;
    }
    m_impl->musicLoop = loop;
    m_impl->musicPaused = false;
    m_impl->clock.start(0);
}

void SdlAudioBackend::stopBackgroundMusic(bool releaseData) {
    if (releaseData) {
        m_impl->releaseMusic();
        return;
    }
    // Without `releaseData` the bytes and the decoder stay, so playing the same file again needs
    // no read.
    Mix_HaltMusic();
    m_impl->musicPaused = false;
    m_impl->clock.stop();
}

void SdlAudioBackend::pauseBackgroundMusic() {
    // Ignores a second pause, and a pause when no music is active.
    if (!m_impl->musicActive() || m_impl->musicPaused) return;
    Mix_PauseMusic();
    m_impl->musicPaused = true;
    m_impl->clock.pause();
}

void SdlAudioBackend::resumeBackgroundMusic() {
    if (!m_impl->musicActive() || !m_impl->musicPaused) return;
    Mix_ResumeMusic();
    m_impl->musicPaused = false;
    // While paused value() is the frozen position, so counting restarts from there and the length
    // of the pause is left out.
    m_impl->clock.start(m_impl->clock.value());
}

bool SdlAudioBackend::isBackgroundMusicPlaying() const {
    return m_impl->musicActive() && !m_impl->musicPaused;
}

void SdlAudioBackend::setBackgroundMusicVolume(float volume) {
    // Kept as given, so the getter returns the exact value and not the mixer's rounded step;
    // playBackgroundMusic applies it again.
    m_impl->musicVolume = volume;
    Mix_VolumeMusic(mixVolume(volume));
}

float SdlAudioBackend::getBackgroundMusicVolume() const {
    return m_impl->musicVolume;
}

void SdlAudioBackend::setMusicPosition(float seconds) {
    if (!m_impl->musicActive()) return;
    if (seconds < 0) seconds = 0;
    if (Mix_SetMusicPosition(seconds) != 0) {
        log("AudioEngine: cannot seek music to %.3f s: %s", seconds, Mix_GetError());
        return;
    }
    // Moved only after the mixer accepted the seek, so a refused one leaves the reported position
    // as it was.
    m_impl->clock.set(seconds);
}

float SdlAudioBackend::getMusicPosition() const {
    if (!m_impl->musicActive()) return 0.0f;
    double position = m_impl->clock.value();
    // Negative when the decoder cannot tell its position; the clock alone then decides, below.
    const double decoded = Mix_GetMusicPosition(m_impl->music);
    if (decoded >= 0) {
        // Far off (the decoder was seeked or looped): take the decoder's word. Near: lean on it a little
        // at every look, so the smooth clock follows the device's rate without taking its steps.
        const double error = decoded - position;
        // The limit is about 0.093 s. With the clock at 10.00 and the decoder at 10.05 the error
        // is within it, and one call moves the clock by 0.001 s. During a pause a small error is
        // left alone, so the reported position stands still.
        if (std::abs(error) > 4 * Impl::kBufferSeconds) {
            m_impl->clock.set(decoded);
            position = decoded;
        } else if (!m_impl->musicPaused) {
            m_impl->clock.nudge(error * 0.02);
            position += error * 0.02;
        }
        return static_cast<float>(position);
    }
    double duration = Mix_MusicDuration(m_impl->music);
    // The clock runs on through repeats, so it is wrapped here: 130 s into a looping 60 s song is
    // 10 s. An unknown duration is not positive and skips this.
    if (m_impl->musicLoop && duration > 0) position = std::fmod(position, duration);
    return static_cast<float>(position);
}

void SdlAudioBackend::preloadEffect(const std::string& path) {
    std::string full = Impl::resolve(path, "effect");
    if (!full.empty()) m_impl->preloadEffect(full);
}

unsigned int SdlAudioBackend::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    std::string full = Impl::resolve(path, "effect");
    EffectSet* set = full.empty() ? nullptr : m_impl->loadEffect(full);
    if (!set) return 0;
    Mix_Chunk* chunk = m_impl->pitchedChunk(*set, pitch);
    // -1 asks for the first free channel; a negative result means there is none.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) {
        // A channel beyond the arrays cannot be tracked, so its sound is stopped and not left
        // playing without an id.
        if (channel >= 0) Mix_HaltChannel(channel);
        log("AudioEngine: no free channel for '%s': %s", path.c_str(), Mix_GetError());
        return 0;
    }
    unsigned int id = m_impl->nextEffectId++;
    m_impl->channelId[channel] = id;
    m_impl->channelGain[channel] = gain;
    // A channel keeps the volume of its previous effect, so it is set for each new one.
    m_impl->applyChannelVolume(channel);
    pan = std::max(-1.0f, std::min(1.0f, pan));
    // Panning only lowers the far side: pan 0.5 gives left 128 and right 255, and pan 0 leaves
    // both at 255.
    auto left = static_cast<Uint8>(std::lround(255 * (pan > 0 ? 1 - pan : 1)));
    auto right = static_cast<Uint8>(std::lround(255 * (pan < 0 ? 1 + pan : 1)));
    Mix_SetPanning(channel, left, right);
    return id;
}

void SdlAudioBackend::stopEffect(unsigned int id) {
    // 0 marks channels without an effect, so letting it through would match those.
    if (id == 0) return;
    for (int ch = 0; ch < kChannels; ++ch) {
        if (m_impl->channelId[ch] != id) continue;
        Mix_HaltChannel(ch);
        m_impl->channelId[ch] = 0;
    }
}

void SdlAudioBackend::stopAllEffects() {
    // Music does not play on a numbered channel, so it carries on here, as it does in the pause
    // and resume calls below.
    Mix_HaltChannel(-1);
    for (unsigned int& id : m_impl->channelId) id = 0;
}

void SdlAudioBackend::pauseAllEffects() {
    Mix_Pause(-1);
}
void SdlAudioBackend::resumeAllEffects() {
    Mix_Resume(-1);
}

void SdlAudioBackend::setEffectsVolume(float volume) {
    m_impl->effectsVolume = volume;
    for (int ch = 0; ch < kChannels; ++ch) {
        // Untracked channels are skipped; they get their volume when an effect starts on them.
        if (m_impl->channelId[ch]) m_impl->applyChannelVolume(ch);
    }
}

float SdlAudioBackend::getEffectsVolume() const {
    return m_impl->effectsVolume;
}

void SdlAudioBackend::unloadEffect(const std::string& path) {
    // Looks the path up without resolve(), so unloading an unknown effect logs nothing here.
    std::string full = path.empty() ? std::string() : FileUtils::getInstance()->fullPathForFilename(path);
    auto pending = m_impl->decoding.find(full);
    if (pending != m_impl->decoding.end()) {  // one still decoding is waited for, then freed
        if (Mix_Chunk* chunk = pending->second.get()) Mix_FreeChunk(chunk);
        m_impl->decoding.erase(pending);
        return;
    }
    auto found = m_impl->effects.find(full);
    if (found == m_impl->effects.end()) return;
    // Halts the channels and frees the chunks first; erasing the entry then releases the pitched
    // samples.
    Impl::freeSet(found->second);
    m_impl->effects.erase(found);
}

}  // namespace engine
