// The song cache: a song is found again only while nothing that shapes its audio has changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "BeatmapSource.h"
#include "SongCache.h"
#include "tests/engine/TempDir.h"

namespace {

// Stores one song under the key of a base set of inputs, then varies one input at a time. The base
// key has to return the stored bytes, and each variation has to miss.
TEST(SongCache, FindsASongOnlyWhileItsSourceTempoTypeAndRendererAreTheSame) {
    TempDir scratch{"korvane-song-cache"};
    const std::string dir = scratch.path() + "/cache", rendered = scratch.path() + "/rendered.mp3";
    std::ofstream(rendered) << "audio";
    const std::string font = std::string(KORVANE_FIXTURE_DIR) + "/small.json";  // any file stands for the font
    const std::string json = R"({"chapters": []})";
    const SongCache cache(dir, "renderer A");
    const std::string key = cache.keyOf(json, 120, 1, font);
    EXPECT_FALSE(cache.fetch(key, scratch.path() + "/out.mp3")) << "nothing is kept yet";
    cache.store(key, rendered);

    std::string copied;
    ASSERT_TRUE(cache.fetch(key, scratch.path() + "/out.mp3"));
    ASSERT_TRUE(readTextFile(scratch.path() + "/out.mp3", &copied));
    EXPECT_EQ(copied, "audio");

    // The source row adds a single space inside the empty array, so the key has to follow the text
    // and not its parsed meaning.
    const struct {
        const char* what;
        std::string key;
    } changed[] = {
        {"source", cache.keyOf(R"({"chapters": [ ]})", 120, 1, font)},
        {"tempo", cache.keyOf(json, 121, 1, font)},
        {"type", cache.keyOf(json, 120, 5, font)},
        {"SoundFont", cache.keyOf(json, 120, 1, font + ".other")},
        {"renderer", SongCache(dir, "renderer B").keyOf(json, 120, 1, font)},
    };
    for (const auto& c : changed) {
        // A different key alone would not show that lookup honours it, so the fetch has to miss as
        // well.
        EXPECT_NE(c.key, key) << c.what;
        EXPECT_FALSE(cache.fetch(c.key, scratch.path() + "/miss.mp3")) << c.what;
    }
}

}  // namespace
