#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/GlobalState.h"

// A player's own songs play through the same music stream as the game's: every format an import takes.
TEST(ImportedMusicTest, EveryImportableFormatPlaysAsMusic) {
    auto* audio = engine::AudioEngine::getInstance();
    ASSERT_STREQ(audio->getBackend()->getName(), "sdl");
    for (const char* name : {"tone.mp3", "tone.ogg", "tone.opus", "tone.flac", "tone.wav"}) {
        audio->playBackgroundMusic(std::string(KORVANE_SOURCE_DIR) + "/tests/fixtures/audio/" + name, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        EXPECT_TRUE(audio->isBackgroundMusicPlaying()) << name;
        EXPECT_GT(audio->getMusicPosition(), 0.1f) << name;
        audio->stopBackgroundMusic(true);
    }
    engine::GlobalState::shutdown();
}
