// The asset tree the build produces holds everything the game loads, in readable form.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "AssetChecks.h"

namespace {

using assetcheck::Entry;

std::string readText(const std::string& path) {
    std::ifstream f(path);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += "  " + l + "\n";
    return s;
}

std::vector<Entry> manifest() {
    std::vector<std::string> problems;
    auto entries = assetcheck::parseManifest(readText(KORVANE_SOURCE_DIR "/assets/manifest"), problems);
    EXPECT_TRUE(problems.empty()) << joined(problems);
    return entries;
}

TEST(AssetManifest, ExpandsEveryPatternTheGameFormats) {
    std::set<std::string> paths;
    for (const auto& e : manifest()) EXPECT_TRUE(paths.insert(e.path).second) << "listed twice: " << e.path;
    std::vector<std::string> expected;
    for (int theme : {1, 2, 7}) {
        expected.push_back("game/wfcj" + std::to_string(theme) + "_bg_1.jpg");
        expected.push_back("game/DH_dian" + std::to_string(theme) + ".plist");
        for (int n : {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 100, 101, 102})
            expected.push_back("game/wfcj" + std::to_string(theme) + "_pic_" + std::to_string(n) + ".png");
    }
    for (int icon = 1; icon <= 30; ++icon) expected.push_back("song/" + std::to_string(icon) + ".png");
    for (int digit = 1; digit <= 5; ++digit) expected.push_back("fuhuo/fh_js_0" + std::to_string(digit) + ".png");
    expected.push_back("language/chinese/multilanguage.plist");
    for (const auto& p : expected) EXPECT_TRUE(paths.count(p)) << "not in the manifest: " << p;
}

TEST(AssetManifest, EveryEntryOfTheBuiltTreeLoads) {
    ASSERT_EQ(IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) & (IMG_INIT_PNG | IMG_INIT_JPG), IMG_INIT_PNG | IMG_INIT_JPG);
    std::vector<std::string> problems;
    const auto entries = manifest();
    ASSERT_GT(entries.size(), 200u);
    for (const auto& e : entries) {
        auto p = assetcheck::checkEntry(KORVANE_ASSET_DIR, e, KORVANE_PICTURES_SCRAMBLED != 0, KORVANE_DATA_CRYPTO_KEY);
        problems.insert(problems.end(), p.begin(), p.end());
    }
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems:\n" << joined(problems);
}

// The checks themselves must see the faults they exist for, on a small hand-made tree.
class BrokenTree : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::temp_directory_path() / ("korvane-assets-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "game");
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    void write(const std::string& rel, const std::string& text) { std::ofstream(root / rel, std::ios::binary) << text; }
    void picture(const std::string& rel, int w, int h, bool scramble) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
        SDL_FillRect(s, nullptr, 0xFF336699);
        ASSERT_EQ(IMG_SavePNG(s, (root / rel).c_str()), 0);
        SDL_FreeSurface(s);
        if (!scramble) return;
        std::string bytes = readText((root / rel).string());
        for (auto& c : bytes) c = static_cast<char>(c ^ (kKey & 0xFF));
        write(rel, bytes + "dataencrypto");
    }
    std::vector<std::string> check(const std::string& line) {
        std::vector<std::string> parseProblems;
        auto entries = assetcheck::parseManifest(line, parseProblems);
        EXPECT_EQ(entries.size(), 1u);
        return assetcheck::checkEntry(root.string(), entries.at(0), true, kKey);
    }

    static constexpr int kKey = 0x1234AB;
    std::filesystem::path root;
};

TEST_F(BrokenTree, PicturesMustBeScrambledDecodableAndHoldTheirInsets) {
    picture("plain.png", 8, 8, false);
    picture("small.png", 20, 20, true);
    picture("good.png", 406, 406, true);
    write("junk.png", "not a picture at all, just text dataencrypto");
    EXPECT_FALSE(check("picture missing.png").empty());
    EXPECT_FALSE(check("picture plain.png").empty());
    EXPECT_FALSE(check("picture junk.png").empty());
    EXPECT_FALSE(check("picture small.png insets=13,13,380,380").empty());
    EXPECT_FALSE(check("picture small.png size=406x406").empty());
    EXPECT_TRUE(check("picture good.png size=406x406 insets=13,13,380,380").empty());
}

TEST_F(BrokenTree, ArmaturesNeedTheAskedNameMovementAndDisplays) {
    picture("game/part.png", 16, 16, true);
    const std::string arm = R"({"format":"korvane-armature","version":1,"sheets":[],"armatures":[{"name":"wf_x",
        "bones":[{"name":"a","parent":"","displays":["part.png"]},{"name":"b","parent":"a","displays":["gone.png"]}],
        "movements":[{"name":"Idle","fps":60,"duration":10,"loop":true,"tracks":[{"bone":"a","frames":[{"frame":5},{"frame":2}]}]}]}]})";
    write("game/x.ExportJson", arm);
    const auto p = check("armature game/x.ExportJson armature=wf_x animation=Animation1");
    const auto has = [&](const char* what) {
        for (const auto& s : p) if (s.find(what) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("no movement Animation1")) << joined(p);
    EXPECT_TRUE(has("gone.png")) << joined(p);
    EXPECT_TRUE(has("out of order")) << joined(p);
    EXPECT_FALSE(check("armature game/x.ExportJson armature=wf_y").empty());
}

TEST_F(BrokenTree, FontsNeedEveryPrintedGlyphAndTheirPage) {
    picture("game/f_0.png", 64, 32, true);
    write("game/f.fnt",
          "info face=\"f\" size=32\ncommon lineHeight=36 base=30 scaleW=64 scaleH=32 pages=1 packed=0\n"
          "page id=0 file=\"f_0.png\"\nchars count=2\n"
          "char id=48 x=0 y=0 width=20 height=30 xoffset=0 yoffset=0 xadvance=22 page=0 chnl=15\n"
          "char id=49 x=50 y=0 width=20 height=30 xoffset=0 yoffset=0 xadvance=22 page=0 chnl=15\n");
    const auto p = check("font game/f.fnt glyphs=+01");
    ASSERT_EQ(p.size(), 2u) << joined(p);  // '+' is missing and glyph 1 runs off the page
}

TEST_F(BrokenTree, ParticlesNeedTheirKeysAndTexture) {
    write("game/p.plist", "<plist version=\"1.0\"><dict><key>maxParticles</key><integer>0</integer>"
                          "<key>textureFileName</key><string>none.png</string></dict></plist>");
    const auto p = check("particle game/p.plist");
    EXPECT_GT(p.size(), 3u) << joined(p);
}

}  // namespace
