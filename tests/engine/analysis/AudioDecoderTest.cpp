/*
 * Checks that AudioDecoder turns files of five formats into the same mono music, and that it
 * refuses unsuitable files with the right status. The suite setup synthesises one song, writes it
 * as WAV and has external encoders make the other files from that WAV. The tests then decode these
 * files, or renamed, cut and re-encoded variants written to the same temporary folder, and compare
 * clicks, lengths and levels with what was synthesised. The shared song and folder are static, so
 * a test must leave both unchanged for the others.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>

#include "engine/analysis/AudioDecoder.h"
#include "tests/engine/TempDir.h"
#include "tests/engine/analysis/SynthAudio.h"

using namespace engine::analysis;

namespace {

// Long enough for the default limits, which refuse the 10 s song below, and between the 20 s
// maximum and 30 s minimum that the limits test sets.
constexpr double kSeconds = 25.0;
constexpr double kFirstClick = 0.5;

/// 25 s of clicks at 120 BPM over a quiet tone, and the same music in every format, made once.
class AudioDecoderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Comes first because path() dereferences dir_; likewise the WAV must be written before
        // the encoders read it.
        dir_ = std::make_unique<TempDir>("analysis-decoder");
        music_ = synth::silence(kSeconds);
        for (double t : synth::steadyBeats(120.0, kFirstClick, kSeconds - 0.5)) synth::addClick(music_, t);
        synth::addTone(music_, 0.0, kSeconds, 220.0, 0.05f);
        synth::writeFile(path("wav"), synth::wav(music_));
        for (const char* format : {"mp3", "ogg", "opus", "flac"}) {
            ASSERT_TRUE(synth::encode(path("wav"), format, path(format))) << "encoder for " << format;
        }
    }
    static void TearDownTestSuite() { dir_.reset(); }

    static std::string path(const std::string& format) { return *dir_ / ("music." + format); }
    static std::string bytesOf(const std::string& format) { return TempDir::read(path(format)); }

    /// The time of the loudest sample in [from, to) seconds.
    static double peakTime(const DecodedAudio& audio, double from, double to) {
        // The range must lie inside the audio, as the indices are not checked against its size.
        // Starting `top` at -1 lets even a zero sample count, and of equal peaks the earliest
        // wins.
        size_t best = 0;
        float top = -1.0f;
        for (size_t i = static_cast<size_t>(from * audio.sampleRate); i < static_cast<size_t>(to * audio.sampleRate);
             ++i) {
            if (std::fabs(audio.mono[i]) > top) {
                top = std::fabs(audio.mono[i]);
                best = i;
            }
        }
        return static_cast<double>(best) / audio.sampleRate;
    }

    static std::unique_ptr<TempDir> dir_;
    static synth::Signal music_;
};

std::unique_ptr<TempDir> AudioDecoderTest::dir_;
synth::Signal AudioDecoderTest::music_;

TEST_F(AudioDecoderTest, EveryFormatDecodesToOneChannelAtTheAnalysisRateWithTheClicksInPlace) {
    struct Case {
        const char* file;
        const char* format;
        int sourceRate;
        double peakTolerance;  // seconds; lossy codecs smear a click's attack a little
    };
    for (const Case& c :
         {Case{"wav", "wav", 44100, 0.001}, Case{"flac", "flac", 44100, 0.001}, Case{"mp3", "mp3", 44100, 0.003},
          Case{"ogg", "ogg", 44100, 0.003}, Case{"opus", "opus", 48000, 0.003}}) {
        SCOPED_TRACE(c.file);
        DecodedAudio audio;
        // Below any real share, so a first report of 0 still counts as rising.
        float lastShare = -1.0f;
        bool monotonic = true;
        ASSERT_EQ(AudioDecoder::decodeFile(path(c.file), audio, {},
                                           [&](float share) {
                                               monotonic = monotonic && share >= lastShare;
                                               lastShare = share;
                                           }),
                  DecodeStatus::Ok);
        EXPECT_EQ(audio.format, c.format);
        EXPECT_EQ(audio.sampleRate, AudioDecoder::kSampleRate);
        // Opus decodes at 48 kHz, so its source rate differs although it was encoded from the 44.1
        // kHz WAV.
        EXPECT_EQ(audio.sourceRate, c.sourceRate);
        EXPECT_EQ(audio.sourceChannels, 2);
        // Tight enough to catch codec padding left in: a single MP3 frame of 1152 samples lasts 26
        // ms at 44.1 kHz.
        EXPECT_NEAR(audio.seconds, kSeconds, 0.01);
        EXPECT_NEAR(static_cast<double>(audio.mono.size()) / audio.sampleRate, kSeconds, 0.01);
        EXPECT_TRUE(monotonic);
        EXPECT_EQ(lastShare, 1.0f);
        // Encoder delay and the resampler must not move the music: the clicks stay where they were written.
        for (double click : {kFirstClick, 12.0, 24.0}) {
            // A click starts at zero and peaks shortly after, hence the 0.0005 s offset: WAV may
            // peak from 0.5 ms before the written time to 1.5 ms after it. Clicks are 0.5 s apart,
            // so the 0.2 s either side holds no other click.
            EXPECT_NEAR(peakTime(audio, click - 0.2, click + 0.2), click + 0.0005, c.peakTolerance) << click;
        }
        // Both channels averaged (the second is at half level): a click peaks near 0.75 of its written height.
        double top = 0.0;
        for (float s : audio.mono) top = std::max(top, std::fabs(static_cast<double>(s)));
        // A click of gain 0.5 averages to 0.375. Its noise adds at most 30 %, giving 0.4875, and
        // the tone 0.0375, so an exact decode stays under 0.525.
        EXPECT_GT(top, 0.3);
        EXPECT_LT(top, 0.6);
    }
}

TEST_F(AudioDecoderTest, WavSampleFormatsGiveTheSameMusic) {
    DecodedAudio reference;
    ASSERT_EQ(AudioDecoder::decodeFile(path("wav"), reference), DecodeStatus::Ok);
    struct Case {
        synth::WavSample type;
        int channels;
        double tolerance;
    };
    // The reference is 16-bit, rounded by up to 0.5 / 32767, about 1.5e-5, which 1e-4 covers;
    // 8-bit steps of 1 / 127 need 0.02. The mono file differs by a quarter of each sample, up to
    // about 0.175.
    for (const Case& c : {Case{synth::WavSample::U8, 2, 0.02}, Case{synth::WavSample::S24, 2, 1e-4},
                          Case{synth::WavSample::S32, 2, 1e-4}, Case{synth::WavSample::F32, 2, 1e-4},
                          Case{synth::WavSample::F64, 2, 1e-4}, Case{synth::WavSample::S16, 1, 0.3}}) {
        SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.channels);
        const std::string file = dir_->write("variant.wav", synth::wav(music_, c.channels, c.type));
        DecodedAudio audio;
        ASSERT_EQ(AudioDecoder::decodeFile(file, audio), DecodeStatus::Ok);
        // Fatal on a mismatch, because the loop below indexes both signals by one size.
        ASSERT_EQ(audio.mono.size(), reference.mono.size());
        EXPECT_EQ(audio.sourceChannels, c.channels);
        double worst = 0.0;
        for (size_t i = 0; i < audio.mono.size(); ++i) {
            worst = std::max(worst, std::fabs(static_cast<double>(audio.mono[i] - reference.mono[i])));
        }
        EXPECT_LT(worst, c.tolerance);  // mono has no half-level second channel: its clicks are a third louder
    }
}

TEST_F(AudioDecoderTest, TheContentDecidesTheFormatNotTheName) {
    std::filesystem::copy_file(path("mp3"), *dir_ / "actually-mp3.wav",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(path("flac"), *dir_ / "actually-flac.ogg",
                               std::filesystem::copy_options::overwrite_existing);
    DecodedAudio audio;
    ASSERT_EQ(AudioDecoder::decodeFile(*dir_ / "actually-mp3.wav", audio), DecodeStatus::Ok);
    EXPECT_EQ(audio.format, "mp3");
    ASSERT_EQ(AudioDecoder::decodeFile(*dir_ / "actually-flac.ogg", audio), DecodeStatus::Ok);
    EXPECT_EQ(audio.format, "flac");
}

TEST_F(AudioDecoderTest, WhatIsNoSongIsRefusedWithItsReason) {
    synth::Signal quiet = synth::silence(kSeconds);
    synth::addTone(quiet, 0.0, kSeconds, 440.0, 0.0005f);  // -66 dBFS
    // Real clicks, so that only the length can be the reason for refusal.
    synth::Signal shortSong = synth::silence(10.0);
    for (double t : synth::steadyBeats(120.0, 0.5, 9.5)) synth::addClick(shortSong, t);
    const std::string wav = bytesOf("wav");
    struct Case {
        const char* name;
        std::string bytes;
        DecodeStatus expected;
    };
    // The ADPCM case replaces bytes 20 and 21 of the WAV, its format tag, with 2; the explicit
    // length keeps the zero byte in the string. The halved WAV still declares all 4,410,000 data
    // bytes in its header while only about half of them follow.
    const Case cases[] = {
        {"text.mp3", "not music at all, just some words in a file\n", DecodeStatus::NotAudio},
        {"empty.ogg", "", DecodeStatus::NotAudio},
        {"noise.flac", std::string(100000, '\x5a'), DecodeStatus::NotAudio},
        {"adpcm.wav", wav.substr(0, 20) + std::string("\x02\x00", 2) + wav.substr(22, 2000), DecodeStatus::NotAudio},
        {"silence.wav", synth::wav(synth::silence(kSeconds)), DecodeStatus::Silent},
        {"faint.wav", synth::wav(quiet), DecodeStatus::Silent},
        {"short.wav", synth::wav(shortSong), DecodeStatus::TooShort},
        // Cut files: a known format that breaks off must not import as half a song.
        {"cut.wav", wav.substr(0, wav.size() / 2), DecodeStatus::Corrupt},
        {"cut.mp3", bytesOf("mp3").substr(0, bytesOf("mp3").size() / 2), DecodeStatus::Corrupt},
        {"cut.ogg", bytesOf("ogg").substr(0, bytesOf("ogg").size() / 2), DecodeStatus::Corrupt},
        {"cut.opus", bytesOf("opus").substr(0, bytesOf("opus").size() / 2), DecodeStatus::Corrupt},
        {"cut.flac", bytesOf("flac").substr(0, bytesOf("flac").size() / 2), DecodeStatus::Corrupt},
        {"headless.flac", bytesOf("flac").substr(0, 300), DecodeStatus::Corrupt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedAudio audio;
        // Old samples, so the empty check below proves that a refused file clears the output.
        audio.mono.assign(10, 1.0f);
        EXPECT_EQ(AudioDecoder::decodeFile(dir_->write(c.name, c.bytes), audio), c.expected);
        EXPECT_TRUE(audio.mono.empty());
    }
    DecodedAudio audio;
    EXPECT_EQ(AudioDecoder::decodeFile(*dir_ / "missing.mp3", audio), DecodeStatus::Unreadable);
    EXPECT_EQ(AudioDecoder::decodeFile(dir_->path(), audio), DecodeStatus::Unreadable);
}

TEST_F(AudioDecoderTest, LimitsOfSizeAndLengthHoldForEveryFormat) {
    for (const char* format : {"wav", "flac", "mp3", "ogg", "opus"}) {
        SCOPED_TRACE(format);
        DecodedAudio audio;
        DecodeLimits small;
        // One byte under the real size, the smallest excess that must be refused.
        small.maxBytes = std::filesystem::file_size(path(format)) - 1;
        EXPECT_EQ(AudioDecoder::decodeFile(path(format), audio, small), DecodeStatus::TooBig);
        DecodeLimits brief;
        brief.maxSeconds = 20.0;
        // Set by any progress report, so it stays false only if none is made.
        bool decoded = false;
        EXPECT_EQ(AudioDecoder::decodeFile(path(format), audio, brief, [&](float) { decoded = true; }),
                  DecodeStatus::TooLong);
        EXPECT_FALSE(decoded) << "the header's length refuses it before decoding";
        DecodeLimits longer;
        longer.minSeconds = 30.0;
        EXPECT_EQ(AudioDecoder::decodeFile(path(format), audio, longer), DecodeStatus::TooShort);
    }
}

TEST_F(AudioDecoderTest, CancelStopsTheDecode) {
    std::atomic<bool> cancel{false};
    int calls = 0;
    DecodedAudio audio;
    const DecodeStatus status = AudioDecoder::decodeFile(
        path("flac"), audio, {},
        [&](float share) {
            ++calls;
            // Raised about a fifth of the way in, when samples may already be decoded: the status
            // must still be Cancelled and the output empty. The bound on calls shows that reports
            // end soon after.
            if (share > 0.2f) cancel = true;
        },
        &cancel);
    EXPECT_EQ(status, DecodeStatus::Cancelled);
    EXPECT_TRUE(audio.mono.empty());
    EXPECT_LT(calls, 40);
    EXPECT_STREQ(describe(DecodeStatus::NotAudio), "not an audio file");
}

}  // namespace
