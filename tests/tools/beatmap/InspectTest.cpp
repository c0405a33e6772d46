#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

// Runs the tool and answers its standard output; `status` gets the exit status.
std::string run(const std::string& arguments, int* status) {
    const std::string command = std::string(KORVANE_BEATMAP_TOOL) + " " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    std::array<char, 4096> chunk;
    size_t n;
    while (pipe && (n = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) out.append(chunk.data(), n);
    const int raw = pipe ? pclose(pipe) : -1;
    *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

const std::string kFixtures = KORVANE_FIXTURE_DIR;

struct Expected {
    float time, length, lengthTime;
    const char* note;
};

void expectBlock(const rapidjson::Value& block, const Expected& e) {
    EXPECT_FLOAT_EQ(block["time"].GetFloat(), e.time) << e.note;
    EXPECT_FLOAT_EQ(block["length"].GetFloat(), e.length) << e.note;
    EXPECT_FLOAT_EQ(block["lengthTime"].GetFloat(), e.lengthTime) << e.note;
    EXPECT_STREQ(block["note"].GetString(), e.note);
}

}  // namespace

TEST(BeatmapInspect, PrintsTheLoadersMergedListAtTheCatalogueTempo) {
    int status = 0;
    // 120.9 in the catalogue reads as 120 bpm: one unit is 0.25 s
    const std::string out =
        run("inspect " + kFixtures + "/small.json --catalogue " + kFixtures + "/catalogue.csv --id 7", &status);
    ASSERT_EQ(status, 0) << out;
    rapidjson::Document doc;
    ASSERT_FALSE(doc.Parse(out.c_str()).HasParseError()) << out;
    ASSERT_TRUE(doc.IsArray());
    ASSERT_EQ(doc.Size(), 4u) << out;

    // c3 sounds in a main rest, so it is a pillar of its own, before a4
    expectBlock(doc[0], {0.5f, 1.0f, 0.25f, "c3"});
    EXPECT_EQ(doc[0]["second"].Size(), 0u);
    // a4 spans 0.75..1.0 s and takes e3 at its start and g3 at its very end
    expectBlock(doc[1], {0.75f, 1.0f, 0.25f, "a4"});
    ASSERT_EQ(doc[1]["second"].Size(), 2u);
    expectBlock(doc[1]["second"][0], {0.75f, 1.0f, 0.25f, "e3"});
    expectBlock(doc[1]["second"][1], {1.0f, 1.0f, 0.25f, "g3"});
    // the second track's cursor ran on through its own rests: d3 at 5.5 units
    expectBlock(doc[2], {1.0f, 2.0f, 0.5f, "b4"});
    ASSERT_EQ(doc[2]["second"].Size(), 1u);
    expectBlock(doc[2]["second"][0], {1.375f, 0.5f, 0.125f, "d3"});
    // the hidden pillar is a block like any other; g2 comes after the last main block and is dropped
    expectBlock(doc[3], {1.5f, 1.0f, 0.25f, "C-99"});
    ASSERT_EQ(doc[3]["second"].Size(), 1u);
    expectBlock(doc[3]["second"][0], {1.75f, 2.0f, 0.5f, "f3"});
}

TEST(BeatmapInspect, EncodedAssetGivesTheSameListAndDecodesBack) {
    const std::string asset = testing::TempDir() + "/korvane_small_asset";
    int status = 0;
    run("encode " + kFixtures + "/small.json " + asset, &status);
    ASSERT_EQ(status, 0);
    const std::string fromSource = run("inspect " + kFixtures + "/small.json --bpm 120", &status);
    const std::string fromAsset = run("inspect " + asset + " --bpm 120", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(fromSource, fromAsset);
    const std::string decoded = run("decode " + asset, &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(decoded.find("\"C-99[K],empty[K]\""), std::string::npos);
    std::remove(asset.c_str());
}

TEST(BeatmapInspect, RejectsWhatTheLoaderRejects) {
    const std::string broken = testing::TempDir() + "/korvane_broken.json";
    FILE* f = fopen(broken.c_str(), "w");
    fputs("{\"chapters\": [ ], }", f);
    fclose(f);
    int status = 0;
    run("inspect " + broken + " --bpm 100", &status);
    EXPECT_EQ(status, 1);
    run("encode " + broken + " " + broken + ".out", &status);
    EXPECT_EQ(status, 1);
    std::remove(broken.c_str());
}
