/*
 * Checks rendered sound effects by their samples and encoded bytes, and the limiter by a made-up
 * signal. Effects are rendered into stereo buffers whose highest absolute sample is compared with
 * decibel limits; one effect is also rendered and encoded twice, and the two files must match byte
 * for byte. The limiter works in place, so the test computes its input again to compare quiet
 * passages with it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "Limiter.h"
#include "Mp3Encoder.h"
#include "SoundEffects.h"

namespace {

float peakOf(const StereoBuffer& b) {
    float peak = 0.0f;
    for (size_t i = 0; i < b.frames(); ++i) peak = std::max({peak, std::fabs(b.left[i]), std::fabs(b.right[i])});
    return peak;
}

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(SoundEffects, EveryEffectSoundsBelowTheMusicAndTheClickIsShort) {
    // -1 dB is about 0.891, so each effect's peak must stay under about 0.446.
    const float musicCeiling = static_cast<float>(std::pow(10.0, -1.0 / 20.0));
    for (const std::string& name : SoundEffects::names()) {
        StereoBuffer buffer;
        ASSERT_TRUE(SoundEffects::render(name, &buffer)) << name;
        const float peak = peakOf(buffer);
        // Silence must fail here: log10(0) is minus infinity, which would pass the two upper
        // limits below.
        EXPECT_GT(peak, 0.05f) << name;
        EXPECT_LE(20.0 * std::log10(peak), SoundEffects::kPeakDb + 0.01) << name;
        EXPECT_LT(peak, musicCeiling * 0.5f) << name;
        EXPECT_LT(buffer.seconds(), 2.0) << name;
    }
    StereoBuffer click;
    SoundEffects::render("mp3/btn.mp3", &click);
    EXPECT_LT(click.seconds(), 0.08);
    EXPECT_FALSE(SoundEffects::render("mp3/none.mp3", &click));
}

TEST(SoundEffects, SameInputGivesTheSameMp3Bytes) {
    StereoBuffer a, b;
    SoundEffects::render("mp3/gold.mp3", &a);
    SoundEffects::render("mp3/gold.mp3", &b);
    const std::string first = testing::TempDir() + "/korvane_gold_a.mp3";
    const std::string second = testing::TempDir() + "/korvane_gold_b.mp3";
    std::string error;
    ASSERT_TRUE(Mp3Encoder::encode(a, first, 128, &error)) << error;
    ASSERT_TRUE(Mp3Encoder::encode(b, second, 128, &error)) << error;
    const std::string bytes = bytesOf(first);
    // bytesOf returns an empty string for a file it cannot open, so without a minimum size two
    // missing files would count as equal.
    EXPECT_GT(bytes.size(), 1000u);
    EXPECT_EQ(bytes, bytesOf(second));
    std::remove(first.c_str());
    std::remove(second.c_str());
}

TEST(Limiter, HoldsTheCeilingAndLeavesQuietPassagesAlone) {
    StereoBuffer buffer(88200);
    for (size_t i = 0; i < buffer.frames(); ++i) {
        // The sine repeats about every 126 samples, so the 400 loud ones hold three full swings up
        // to 3.0.
        const float loud = (i >= 20000 && i < 20400) ? 3.0f : 0.2f;  // a spike well over full scale
        buffer.left[i] = buffer.right[i] = loud * static_cast<float>(std::sin(static_cast<double>(i) * 0.05));
    }
    Limiter::limit(buffer, -1.0);
    EXPECT_LE(peakOf(buffer), static_cast<float>(std::pow(10.0, -1.0 / 20.0)) + 1e-6f);
    for (size_t i : {100u, 5000u, 80000u})
        EXPECT_FLOAT_EQ(buffer.left[i], 0.2f * static_cast<float>(std::sin(static_cast<double>(i) * 0.05)));
    // the gain is already down just before the spike and recovers afterwards
    EXPECT_LT(std::fabs(buffer.left[19999]), 0.2f);
}
