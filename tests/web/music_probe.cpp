// Links the libraries of importing music for the web (the decoders of Ogg Vorbis, Opus and FLAC, TagLib,
// libebur128) and SDL2_mixer's build that plays those formats into one page, and checks that each
// does its job in the browser as on the desktop: the files tools/web/test made with sox and opusenc (a
// 440 Hz tone at half scale for two seconds, tagged) decode to that tone, their tags read back, a tone of
// known level measures that loudness. Reports like fetch_probe.
#include <FLAC/stream_decoder.h>
#include <SDL.h>
#include <SDL_mixer.h>
#include <ebur128.h>
#include <opusfile.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

int g_failures = 0;

void report(bool ok, const std::string& name, const std::string& why) {
    if (ok) {
        std::printf("PROBE ok %s\n", name.c_str());
    } else {
        ++g_failures;
        std::printf("PROBE fail %s: %s\n", name.c_str(), why.c_str());
    }
}

// What a decoder gave: frames per channel, its rate, and the loudest sample.
struct Decoded {
    long frames = 0;
    long rate = 0;
    float peak = 0;
};

void judgeTone(const std::string& name, const Decoded& d) {
    const double seconds = d.rate > 0 ? static_cast<double>(d.frames) / d.rate : 0;
    char why[160];
    std::snprintf(why, sizeof why, "%.3f s at %ld Hz, peak %.3f (want 2 s, peak 0.5)", seconds, d.rate, d.peak);
    report(std::fabs(seconds - 2.0) < 0.03 && std::fabs(d.peak - 0.5f) < 0.06f, name, why);
}

Decoded decodeVorbis(const char* path) {
    Decoded d;
    OggVorbis_File file;
    if (ov_fopen(path, &file) != 0) return d;
    d.rate = ov_info(&file, -1)->rate;
    const int channels = ov_info(&file, -1)->channels;
    float** pcm = nullptr;
    int section = 0;
    long got = 0;
    while ((got = ov_read_float(&file, &pcm, 4096, &section)) > 0) {
        for (int c = 0; c < channels; ++c)
            for (long i = 0; i < got; ++i) d.peak = std::fmax(d.peak, std::fabs(pcm[c][i]));
        d.frames += got;
    }
    ov_clear(&file);
    return d;
}

Decoded decodeOpus(const char* path) {
    Decoded d;
    int error = 0;
    OggOpusFile* file = op_open_file(path, &error);
    if (!file) return d;
    d.rate = 48000;  // opusfile always decodes at 48 kHz
    const int channels = op_channel_count(file, -1);
    std::vector<float> buffer(5760 * channels);
    int got = 0;
    while ((got = op_read_float(file, buffer.data(), static_cast<int>(buffer.size()), nullptr)) > 0) {
        for (int i = 0; i < got * channels; ++i) d.peak = std::fmax(d.peak, std::fabs(buffer[i]));
        d.frames += got;
    }
    op_free(file);
    return d;
}

FLAC__StreamDecoderWriteStatus flacWrite(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                         const FLAC__int32* const buffer[], void* client) {
    auto* d = static_cast<Decoded*>(client);
    const float scale = 1.0f / static_cast<float>(1 << (frame->header.bits_per_sample - 1));
    for (unsigned c = 0; c < frame->header.channels; ++c)
        for (unsigned i = 0; i < frame->header.blocksize; ++i)
            d->peak = std::fmax(d->peak, std::fabs(static_cast<float>(buffer[c][i]) * scale));
    d->frames += frame->header.blocksize;
    d->rate = frame->header.sample_rate;
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void flacError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

Decoded decodeFlac(const char* path) {
    Decoded d;
    FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
    if (FLAC__stream_decoder_init_file(decoder, path, flacWrite, nullptr, flacError, &d) ==
        FLAC__STREAM_DECODER_INIT_STATUS_OK) {
        FLAC__stream_decoder_process_until_end_of_stream(decoder);
    }
    FLAC__stream_decoder_delete(decoder);
    return d;
}

void probeDecoders() {
    judgeTone("vorbisfile-decodes", decodeVorbis("/probe/tone.ogg"));
    judgeTone("opusfile-decodes", decodeOpus("/probe/tone.opus"));
    judgeTone("flac-decodes", decodeFlac("/probe/tone.flac"));
}

void probeTags() {
    for (const char* name : {"tone.ogg", "tone.opus", "tone.flac", "tone.mp3"}) {
        const std::string path = std::string("/probe/") + name;
        TagLib::FileRef file(path.c_str());
        std::string title, artist;
        if (!file.isNull() && file.tag()) {
            title = file.tag()->title().to8Bit(true);
            artist = file.tag()->artist().to8Bit(true);
        }
        // The artist's name is not ASCII, so the text encodings are read as well as the fields.
        report(title == "Probe Tone" && artist == "Zoë Test", std::string("taglib-") + name,
               "read \"" + title + "\" by \"" + artist + "\"");
    }
}

void probeMixer() {
    const int wanted = MIX_INIT_OGG | MIX_INIT_OPUS | MIX_INIT_FLAC | MIX_INIT_MP3;
    const int got = Mix_Init(wanted);
    report(got == wanted, "mixer-formats", "Mix_Init gave " + std::to_string(got) + " of " + std::to_string(wanted));
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        report(false, "mixer-open", SDL_GetError());
        return;
    }
    const struct {
        const char* file;
        Mix_MusicType type;
    } cases[] = {{"tone.ogg", MUS_OGG}, {"tone.opus", MUS_OPUS}, {"tone.flac", MUS_FLAC}, {"tone.mp3", MUS_MP3}};
    for (const auto& c : cases) {
        Mix_Music* music = Mix_LoadMUS((std::string("/probe/") + c.file).c_str());
        const double seconds = music ? Mix_MusicDuration(music) : 0;
        char why[120];
        std::snprintf(why, sizeof why, "type %d, %.2f s (%s)", music ? Mix_GetMusicType(music) : -1, seconds,
                      music ? "loaded" : Mix_GetError());
        report(music && Mix_GetMusicType(music) == c.type && std::fabs(seconds - 2.0) < 0.1,
               std::string("mixer-plays-") + c.file, why);
        if (music) Mix_FreeMusic(music);
    }
    Mix_CloseAudio();
}

// A 997 Hz sine at a tenth of full scale in one channel: -20 dBFS, which EBU R128 reads as -23 LUFS.
void probeLoudness() {
    const unsigned rate = 48000;
    ebur128_state* state = ebur128_init(1, rate, EBUR128_MODE_I);
    std::vector<float> tone(rate * 5);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.1f * static_cast<float>(std::sin(2 * M_PI * 997.0 * static_cast<double>(i) / rate));
    ebur128_add_frames_float(state, tone.data(), tone.size());
    double loudness = 0;
    ebur128_loudness_global(state, &loudness);
    ebur128_destroy(&state);
    report(std::fabs(loudness + 23.0) < 0.2, "ebur128-loudness", std::to_string(loudness) + " LUFS, want -23");
}

}  // namespace

int main() {
    SDL_Init(SDL_INIT_AUDIO);
    probeDecoders();
    probeTags();
    probeMixer();
    probeLoudness();
    std::printf("PROBE done %d\n", g_failures);
    return 0;
}
