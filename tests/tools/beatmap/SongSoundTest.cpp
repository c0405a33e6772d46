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
    ASSERT_TRUE(SongSound::fromSource(
        R"({"sound": {"lead": "trumpet", "attack": "xylophone", "bass": "tuba", "drums": "march", "kit": "orchestra",
                      "reverb": 0.3}})",
        5, &s, &error))
        << error;
    EXPECT_EQ(s.lead, 56);  // General MIDI programs, counted from 0
    EXPECT_EQ(s.attack, 13);
    EXPECT_EQ(s.bass, 58);
    EXPECT_EQ(s.drums, SongSound::Drums::March);
    EXPECT_EQ(s.kit, 48);
    EXPECT_FLOAT_EQ(s.reverb, 0.3f);
    EXPECT_EQ(s.accompaniment, 48);  // type 5's own strings
    ASSERT_TRUE(SongSound::fromSource(R"({"chapters": []})", 3, &s, &error));
    EXPECT_EQ(s.lead, 0);
    EXPECT_EQ(s.drums, SongSound::Drums::None);
}

TEST(SongSound, RefusesWhatItCannotPlay) {
    for (const char* json :
         {R"({"sound": {"lead": "kazoo"}})", R"({"sound": {"drums": 3}})", R"({"sound": {"kit": "tin cans"}})",
          R"({"sound": {"reverb": 2}})", R"({"sound": {"lead": "none"}})", R"({"sound": []})",
          // a bowed or blown melody speaks too slowly for a landing without a plucked double
          R"({"sound": {"lead": "fiddle"}})", R"({"sound": {"lead": "strings", "attack": "none"}})"}) {
        SongSound s;
        std::string error;
        EXPECT_FALSE(SongSound::fromSource(json, 1, &s, &error)) << json;
        EXPECT_FALSE(error.empty()) << json;
    }
}

// Two songs must be told apart within a few seconds: none shares its band (melody, accompaniment and drums).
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
        const auto key = std::make_tuple(s.lead, s.accompaniment, static_cast<int>(s.drums));
        const auto [it, fresh] = seen.emplace(key, id);
        EXPECT_TRUE(fresh) << "songs " << it->second << " and " << id << " share their band";
    }
    EXPECT_GE(seen.size(), 40u);
}

}  // namespace
