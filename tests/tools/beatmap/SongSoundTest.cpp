// Each song's own sound: how a source asks for it, and that no two songs are played alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <tuple>

#include "BeatmapSource.h"
#include "SongCatalogue.h"
#include "SongSound.h"

namespace {

TEST(SongSound, ReadsTheSourcesSoundOverTheTypesDefaults) {
    SongSound s;
    std::string error;
    ASSERT_TRUE(SongSound::fromSource(R"({"sound": {"lead": "bell", "drums": "waltz", "reverb": 0.3}})", 5, &s, &error))
        << error;
    EXPECT_EQ(s.lead, SongSound::Voice::Bell);
    EXPECT_EQ(s.drums, SongSound::Drums::Waltz);
    EXPECT_FLOAT_EQ(s.reverb, 0.3f);
    EXPECT_EQ(s.accompaniment, SongSound::Voice::Pad);  // type 5's own
    ASSERT_TRUE(SongSound::fromSource(R"({"chapters": []})", 3, &s, &error));
    EXPECT_EQ(s.lead, SongSound::Voice::Piano);
}

TEST(SongSound, RefusesWhatItCannotPlay) {
    for (const char* json : {R"({"sound": {"lead": "kazoo"}})", R"({"sound": {"drums": 3}})",
                             R"({"sound": {"reverb": 2}})", R"({"sound": {"lead": "pad"}})", R"({"sound": []})"}) {
        SongSound s;
        std::string error;
        EXPECT_FALSE(SongSound::fromSource(json, 1, &s, &error)) << json;
        EXPECT_FALSE(error.empty()) << json;
    }
}

// Two songs of a type must be told apart within a few seconds: none shares its voices and drums.
TEST(SongSound, NoTwoSongsArePlayedAlike) {
    SongCatalogue catalogue;
    ASSERT_TRUE(catalogue.load(std::string(KORVANE_SOURCE_DIR) + "/assets/data/song_list.csv"));
    std::map<std::tuple<int, int, int>, int> seen;
    for (const auto& [id, song] : catalogue.songs()) {
        std::string json, error;
        ASSERT_TRUE(
            readTextFile(std::string(KORVANE_SOURCE_DIR) + "/assets/src/songs/" + std::to_string(id) + ".json", &json));
        SongSound s;
        ASSERT_TRUE(SongSound::fromSource(json, song.type, &s, &error)) << id << ": " << error;
        const auto key =
            std::make_tuple(static_cast<int>(s.lead), static_cast<int>(s.accompaniment), static_cast<int>(s.drums));
        const auto [it, fresh] = seen.emplace(key, id);
        EXPECT_TRUE(fresh) << "songs " << it->second << " and " << id << " share their voices and drums";
    }
    EXPECT_GE(seen.size(), 24u);
}

}  // namespace
