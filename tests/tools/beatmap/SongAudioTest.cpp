#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "BeatmapSource.h"
#include "Loudness.h"
#include "Pitch.h"
#include "SongCatalogue.h"
#include "SongRenderer.h"
#include "data/BeatmapParser.h"
#include "engine/services/FileUtils.h"

namespace {

constexpr double kRate = 44100.0;

std::string audioPathOf(const CatalogueSong& song) {
    return song.isDownload ? std::string(KORVANE_CDN_SONG_DIR) + "/" + std::to_string(song.id) + ".mp3"
                           : std::string(KORVANE_ASSET_DIR) + "/cv/" + std::to_string(song.id) + ".mp3";
}

// Decodes with lame, which honours the encoder's delay and padding.
StereoBuffer decode(const std::string& mp3) {
    const std::string wav =
        testing::TempDir() + "/korvane_decoded_" + std::to_string(std::hash<std::string>()(mp3)) + ".wav";
    const std::string command = "lame --quiet --decode '" + mp3 + "' '" + wav + "'";
    if (std::system(command.c_str()) != 0) return StereoBuffer();
    std::ifstream in(wav, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(wav.c_str());
    // find the "data" chunk of a 16-bit stereo file
    size_t at = 12;
    while (at + 8 <= bytes.size() && std::string(&bytes[at], 4) != "data") {
        at += 8 + *reinterpret_cast<const uint32_t*>(&bytes[at + 4]);
    }
    if (at + 8 > bytes.size()) return StereoBuffer();
    const auto* pcm = reinterpret_cast<const int16_t*>(&bytes[at + 8]);
    const size_t frames =
        std::min<size_t>(*reinterpret_cast<const uint32_t*>(&bytes[at + 4]), bytes.size() - at - 8) / 4;
    StereoBuffer out(frames);
    for (size_t i = 0; i < frames; ++i) {
        out.left[i] = pcm[2 * i] / 32768.0f;
        out.right[i] = pcm[2 * i + 1] / 32768.0f;
    }
    return out;
}

std::vector<float> monoOf(const StereoBuffer& stereo) {
    std::vector<float> mono(stereo.frames());
    for (size_t i = 0; i < mono.size(); ++i) mono[i] = (stereo.left[i] + stereo.right[i]) / 2.0f;
    return mono;
}

std::vector<float> decodeMono(const std::string& mp3) {
    return monoOf(decode(mp3));
}

SongCatalogue& catalogue() {
    static SongCatalogue songs;
    if (songs.songs().empty()) songs.load(std::string(KORVANE_ASSET_DIR) + "/data/song_list.csv");
    return songs;
}

std::string sourceOf(int id) {
    std::string json;
    readTextFile(std::string(KORVANE_SOURCE_DIR) + "/assets/src/songs/" + std::to_string(id) + ".json", &json);
    return json;
}

void fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2.0 * M_PI / static_cast<double>(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wn(1.0);
            for (size_t k = 0; k < len / 2; ++k, wn *= w) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * wn;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// Spectral flux of compressed magnitudes for the hops [first, last]; hop h's window starts at sample
// h * kHop, and its value belongs to the time of the window's centre.
constexpr size_t kWindow = 256;
constexpr size_t kHop = 32;
std::vector<double> spectralFlux(const std::vector<float>& x, long first, long last) {
    std::vector<double> flux;
    std::vector<double> previous;
    for (long h = first - 1; h <= last; ++h) {
        std::vector<double> magnitude(kWindow / 2, 0.0);
        const long start = h * static_cast<long>(kHop);
        if (start >= 0 && start + static_cast<long>(kWindow) <= static_cast<long>(x.size())) {
            std::vector<std::complex<double>> frame(kWindow);
            for (size_t i = 0; i < kWindow; ++i) {
                frame[i] =
                    x[start + i] *
                    (0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / static_cast<double>(kWindow - 1)));
            }
            fft(frame);
            for (size_t k = 2; k < kWindow / 2; ++k) magnitude[k] = std::log1p(50.0 * std::abs(frame[k]));
        }
        if (!previous.empty()) {
            double sum = 0.0;  // bins above ~300 Hz: the melody and its partials
            for (size_t k = 2; k < kWindow / 2; ++k) sum += std::max(0.0, magnitude[k] - previous[k]);
            flux.push_back(sum);
        }
        previous = magnitude;
    }
    return flux;
}

double goertzelPower(const std::vector<float>& x, double from, double to, double hz) {
    const size_t a = static_cast<size_t>(std::max(0.0, from * kRate));
    const size_t b = std::min(x.size(), static_cast<size_t>(to * kRate));
    const double c = 2.0 * std::cos(2.0 * M_PI * hz / kRate);
    double s1 = 0.0, s2 = 0.0;
    for (size_t i = a; i < b; ++i) {
        const double s = x[i] + c * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}

}  // namespace

// Lengths come from the files' headers (sox counts whole MP3 frames, so up to one frame more than
// what a gapless decoder plays); the onset test below decodes for real.
TEST(SongAudio, EverySongLastsAsLongAsItsBeatmapWithinOneBeat) {
    ASSERT_GE(catalogue().songs().size(), 40u);
    for (const auto& [id, song] : catalogue().songs()) {
        double beatmapSeconds = 0.0;
        ASSERT_TRUE(SongRenderer::beatmapSeconds(sourceOf(id), song.bpm, &beatmapSeconds)) << id;
        FILE* pipe = popen(("soxi -s '" + audioPathOf(song) + "' 2>/dev/null").c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        long samples = -1;
        if (fscanf(pipe, "%ld", &samples) != 1) samples = -1;
        pclose(pipe);
        ASSERT_GT(samples, 0) << audioPathOf(song);
        EXPECT_NEAR(static_cast<double>(samples) / kRate, beatmapSeconds, 60.0 / song.bpm) << "song " << id;
    }
}

// The songs of the catalogue, read from its source when the tests are listed (one case per song, so they
// spread over the shards).
std::vector<int> catalogueIds() {
    SongCatalogue songs;
    songs.load(std::string(KORVANE_SOURCE_DIR) + "/assets/data/song_list.csv");
    std::vector<int> ids;
    for (const auto& entry : songs.songs()) ids.push_back(entry.first);
    return ids;
}

class EverySong : public ::testing::TestWithParam<int> {};

// The audio a run plays must sound each main-track note at the moment its pillar lands, and every song
// plays at one loudness, so no song is a jolt after the one before.
TEST_P(EverySong, SoundsEachLandingOnItsEventAtTheCommonLoudness) {
    const int id = GetParam();
    const CatalogueSong* song = catalogue().find(id);
    ASSERT_NE(song, nullptr);
    const StereoBuffer stereo = decode(audioPathOf(*song));
    ASSERT_GT(stereo.frames(), 0u) << audioPathOf(*song);
    EXPECT_NEAR(Loudness::integrated(stereo), SongRenderer::kSongLufs, 0.5) << "song " << id << " (LUFS)";
    const std::vector<float> audio = monoOf(stereo);

    std::vector<BlockAttribute*> main, second;
    ASSERT_TRUE(parseBeatmapTracks(sourceOf(id), 30.0f / static_cast<float>(song->bpm), main, second));
    int checked = 0, pitched = 0, pitchChecked = 0;
    int previousMidi = -1;
    for (const BlockAttribute* note : main) {
        const double t = note->getBlockTime();
        const int midi = midiOfNoteName(note->getBlockStr());
        if (midi < 0) continue;
        // strongest onset within 25 ms either side of the event
        const long centre = std::lround((t * kRate - kWindow / 2.0) / kHop);
        const std::vector<double> flux = spectralFlux(audio, centre - 35, centre + 35);
        const long best = centre - 35 + (std::max_element(flux.begin(), flux.end()) - flux.begin());
        const double onset = (static_cast<double>(best * kHop) + static_cast<double>(kWindow) / 2.0) / kRate;
        EXPECT_NEAR(onset, t, 0.008) << "song " << id << " note " << note->getBlockStr() << " at " << t;
        ++checked;
        // where the melody moves to a new pitch, that pitch rises at the event
        if (midi != previousMidi && previousMidi >= 0) {
            const double hz = frequencyOfMidi(midi);
            const double after = goertzelPower(audio, t + 0.015, t + 0.055, hz);
            const double before = goertzelPower(audio, t - 0.045, t - 0.005, hz);
            ++pitchChecked;
            if (after > 2.0 * before) ++pitched;
        }
        previousMidi = midi;
    }
    EXPECT_GT(checked, 60) << id;  // the slowest song has under a hundred
    // a few notes repeat a pitch the accompaniment was already sounding
    EXPECT_GE(pitched, pitchChecked * 95 / 100) << "song " << id << ": " << pitched << " of " << pitchChecked;
    releaseBlockList(main);
    releaseBlockList(second);
}

INSTANTIATE_TEST_SUITE_P(SongAudio, EverySong, ::testing::ValuesIn(catalogueIds()),
                         [](const ::testing::TestParamInfo<int>& song) { return std::to_string(song.param); });

namespace {

// RMS over the samples that sound at all, and the loudest RMS over any 100 ms, in dBFS.
double soundingRmsDb(const std::vector<float>& x) {
    double sum = 0.0;
    size_t counted = 0;
    for (float v : x)
        if (v * v > 1e-8f) {
            sum += v * v;
            ++counted;
        }
    return counted ? 10.0 * std::log10(sum / static_cast<double>(counted)) : -200.0;
}

double loudest100msDb(const std::vector<float>& x) {
    const size_t window = static_cast<size_t>(0.1 * kRate);
    double loudest = 0.0;
    for (size_t start = 0; start < x.size(); start += window / 4) {
        double sum = 0.0;
        for (size_t i = start; i < std::min(x.size(), start + window); ++i) sum += x[i] * x[i];
        loudest = std::max(loudest, sum / window);
    }
    return loudest > 0 ? 10.0 * std::log10(loudest) : -200.0;
}

}  // namespace

// Effects are mixed under the music: the loudest moment of every built effect stays below the level of the
// quietest of a few songs of different types, as the player hears both from the same files.
TEST(SongAudio, EveryEffectIsQuieterThanTheMusic) {
    double music = 0.0;
    for (int id : {20004, 20002, 20009}) {  // types 1, 5 and 3
        const CatalogueSong* song = catalogue().find(id);
        ASSERT_NE(song, nullptr);
        const std::vector<float> audio = decodeMono(audioPathOf(*song));
        ASSERT_FALSE(audio.empty()) << id;
        music = std::min(music, soundingRmsDb(audio));
    }
    for (const char* effect :
         {"mp3/btn.mp3", "mp3/baoxiang.mp3", "mp3/daojishi1.mp3", "mp3/daojishi5.mp3", "mp3/error.mp3", "mp3/gold.mp3",
          "mp3/gssh.mp3", "mp3/gsxx.mp3", "over/che.mp3", "over/che2.mp3"}) {
        const std::vector<float> audio = decodeMono(std::string(KORVANE_ASSET_DIR) + "/" + effect);
        ASSERT_FALSE(audio.empty()) << effect;
        EXPECT_LT(loudest100msDb(audio), music - 3.0) << effect << " against the music's " << music << " dBFS";
    }
}
