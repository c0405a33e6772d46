// The asset tree the build produces holds everything the game loads, and the engine's own loaders read
// every entry of it through the game's decode hook.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "AssetChecks.h"
#include "app/DataDecode.h"
#include "engine/base/GlobalState.h"
#include "engine/render/Image.h"
#include "engine/services/FileUtils.h"
#include "tests/engine/TempDir.h"

namespace {

using assetcheck::Entry;
using namespace engine;

// A missing file reads as an empty string without an error; the tests that must not pass on
// nothing guard themselves with a minimum count.
std::string readText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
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

// The file layer set up as the game sets it up (decode hook and key for "png" and "jpg"), over one tree;
// every cache is dropped afterwards so each test starts fresh.
class EngineTree : public ::testing::Test {
protected:
    // This root is the one search path set, so an entry absent from the tree is not picked up from
    // another folder.
    static void useTree(const std::string& root) {
        FileUtils* files = FileUtils::getInstance();
        files->setSearchPaths({root});
        files->setDecodeHook(xom_DataDecodeFun);
        files->setDecodeKey("png", KORVANE_DATA_CRYPTO_KEY);
        files->setDecodeKey("jpg", KORVANE_DATA_CRYPTO_KEY);
    }
    void TearDown() override { engine::GlobalState::shutdown(); }
};

TEST(AssetManifest, ExpandsEveryPatternTheGameFormats) {
    std::set<std::string> paths;
    for (const auto& e : manifest()) EXPECT_TRUE(paths.insert(e.path).second) << "listed twice: " << e.path;
    std::vector<std::string> expected;
    for (int theme : {1, 2, 7}) {
        expected.push_back("game/wfcj" + std::to_string(theme) + "_bg_1.jpg");
        expected.push_back("game/DH_dian" + std::to_string(theme) + ".plist");
        // The numbers are not continuous: 7 is left out and 11 is followed by 100. With the two
        // files above, a theme needs 16 paths, so the three need 48.
        for (int n : {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 100, 101, 102})
            expected.push_back("game/wfcj" + std::to_string(theme) + "_pic_" + std::to_string(n) + ".png");
    }
    // the cover of every song of the catalogue (column 6 numbers it)
    std::istringstream catalogue(readText(KORVANE_SOURCE_DIR "/assets/data/song_list.csv"));
    std::string row;
    std::getline(catalogue, row);
    int songs = 0;
    while (std::getline(catalogue, row)) {
        std::stringstream cells(row);
        std::string cell;
        // The loop's body is empty because getline does the work: after it, `cell` holds column 6,
        // counted from 0. Cells are split at plain commas, so the columns up to that one must not
        // contain any.
        for (int column = 0; column <= 6 && std::getline(cells, cell, ','); ++column) {
        }
        // atoi and to_string normalise the number, so a cell "07" asks for "song/7.png".
        expected.push_back("song/" + std::to_string(std::atoi(cell.c_str())) + ".png");
        ++songs;
    }
    // Without this floor an unreadable catalogue would add no covers and the test would pass
    // without checking them.
    EXPECT_GE(songs, 40);
    for (int digit = 1; digit <= 5; ++digit) expected.push_back("fuhuo/fh_js_0" + std::to_string(digit) + ".png");
    expected.push_back("language/chinese/multilanguage.plist");
    for (const auto& p : expected) EXPECT_TRUE(paths.count(p)) << "not in the manifest: " << p;
}

using BuiltTree = EngineTree;

TEST_F(BuiltTree, EveryEntryLoadsThroughTheEngine) {
    useTree(KORVANE_ASSET_DIR);
    std::vector<std::string> problems;
    const auto entries = manifest();
    // Stops here on a short manifest, since a loop over few or no entries would find no problems
    // and pass.
    ASSERT_GT(entries.size(), 200u);
    for (const auto& e : entries) {
        auto p = assetcheck::checkEntry(e);
        problems.insert(problems.end(), p.begin(), p.end());
    }
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems:\n" << joined(problems);
}

TEST(AssetTree, EveryPictureIsProtectedAsTheBuildSays) {
    const auto p = assetcheck::checkProtection(KORVANE_ASSET_DIR, KORVANE_PICTURES_SCRAMBLED != 0);
    EXPECT_TRUE(p.empty()) << joined(p);
}

// The checks themselves must see the faults they exist for, on a small hand-made tree.
class BrokenTree : public EngineTree {
protected:
    void SetUp() override {
        // write opens a stream and creates no folders, so "game" must exist first; other
        // subfolders would have to be made the same way.
        std::filesystem::create_directories(root / "game");
        useTree(root.string());
    }

    void write(const std::string& rel, const std::string& text) { std::ofstream(root / rel, std::ios::binary) << text; }
    /// A w x h picture of one colour, scrambled as the build does unless `scramble` is false.
    void picture(const std::string& rel, int w, int h, bool scramble = true) {
        picture(
            rel, w, h, [](int, int) { return Color4B(0xC0, 0xC0, 0xC0, 0xC0); }, scramble);
    }
    /// A w x h picture whose pixel (x, y), y from the top, is `at(x, y)`.
    void picture(const std::string& rel, int w, int h, const std::function<Color4B(int, int)>& at,
                 bool scramble = true) {
        std::vector<uint8_t> px;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Color4B c = at(x, y);
                px.insert(px.end(), {c.r, c.g, c.b, c.a});
            }
        // gtest's ASSERT macros return from this function alone, which is why it must be void; the
        // calling test goes on after a failure here.
        ASSERT_TRUE(Image(w, h, px, false).saveToPNG((root / rel).string(), true));
        // The length test keeps `size() - 4` from wrapping below zero on a short name, which would
        // make compare throw.
        if (rel.size() > 4 && rel.compare(rel.size() - 4, 4, ".jpg") == 0) {
            // Pictures are decoded as what their name says: a ".jpg" must hold a JPEG.
            SDL_Surface* png = IMG_Load((root / rel).string().c_str());
            // The file is still a PNG under a ".jpg" name; IMG_Load recognises it by content, and
            // the save below replaces it with a JPEG, which has no alpha.
            ASSERT_NE(png, nullptr);
            ASSERT_EQ(IMG_SaveJPG(png, (root / rel).string().c_str(), 95), 0);
            SDL_FreeSurface(png);
        }
        if (!scramble) return;
        std::string bytes = readText((root / rel).string());
        // XOR with one byte undoes itself, so the same step with the same key restores the
        // picture. The marker is added afterwards and stays readable at the end of the file.
        for (auto& c : bytes) c = static_cast<char>(c ^ (KORVANE_DATA_CRYPTO_KEY & 0xFF));
        write(rel, bytes + "dataencrypto");
    }
    // Runs one manifest line through parser and check. A line that does not parse answers
    // "unparsed" instead of an empty list, because callers read an empty list as a pass.
    std::vector<std::string> check(const std::string& line) {
        std::vector<std::string> parseProblems;
        auto entries = assetcheck::parseManifest(line, parseProblems);
        EXPECT_EQ(entries.size(), 1u) << line;
        return entries.empty() ? std::vector<std::string>{"unparsed"} : assetcheck::checkEntry(entries[0]);
    }
    static bool mentions(const std::vector<std::string>& problems, const std::string& what) {
        for (const auto& p : problems)
            if (p.find(what) != std::string::npos) return true;
        return false;
    }

    // Declared before `root`, which is initialised from it; members are initialised in declaration
    // order.
    TempDir scratch{"korvane-assets"};
    const std::filesystem::path root = scratch.path();
};

TEST_F(BrokenTree, AnEntryMissingFromTheTreeFails) {
    for (const char* line : {"picture game/gone.png", "sheet game/gone.plist frames=a.png", "particle game/gone.plist",
                             "armature game/gone.ExportJson armature=gone", "font game/gone.fnt glyphs=0"})
        EXPECT_FALSE(check(line).empty()) << line;
}

TEST_F(BrokenTree, PicturesMustDecodeAndHoldTheirInsets) {
    picture("small.png", 20, 20);
    picture("good.png", 406, 406);
    // Ends with the marker like a scrambled picture, so the test shows that the marker alone does
    // not make a file pass.
    write("junk.png", "not a picture at all, just text dataencrypto");
    EXPECT_FALSE(check("picture junk.png").empty());
    // The insets read as x, y, width, height: 13 + 380 = 393 leaves 13 pixels in a 406-wide
    // picture but lies far outside a 20-wide one.
    EXPECT_TRUE(mentions(check("picture small.png insets=13,13,380,380"), "leave no border"));
    EXPECT_TRUE(mentions(check("picture small.png size=406x406"), "the layout needs"));
    EXPECT_TRUE(mentions(check("picture small.png minsize=21x4"), "smaller than"));
    EXPECT_TRUE(check("picture good.png size=406x406 insets=13,13,380,380").empty());
}

TEST_F(BrokenTree, PicturesMustShowWhatTheLayoutExpects) {
    // Backgrounds: the view's width plus the drift both ways.
    picture("narrow.jpg", 900, 2);
    // 720 + 2 x 120 = 960, so this picture is exactly wide enough, while the one of 900 is 60
    // short.
    picture("wide.jpg", 960, 2);
    EXPECT_TRUE(mentions(check("picture narrow.jpg drift=120"), "narrower than the 720-wide view"));
    EXPECT_TRUE(check("picture wide.jpg drift=120").empty());
    // A coin cut off by its canvas reaches the edge; a faint glow tail may.
    const auto disc = [](int cx, int cy, int r) {
        // Captures by value, since the returned lambda outlives the parameters cx, cy and r.
        // Comparing squared distances gives solid colour up to r, alpha 30 up to r + 3 and full
        // transparency beyond.
        return [=](int x, int y) {
            const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            return d2 <= r * r ? Color4B(255, 200, 60, 255) : Color4B(255, 200, 60, d2 <= (r + 3) * (r + 3) ? 30 : 0);
        };
    };
    // Centred on row 24, the disc would reach row 34, but the last row is 29, so solid pixels
    // touch the edge. Centred on row 15 it ends at row 25 and its glow at 28.
    picture("clipped.png", 40, 30, disc(20, 24, 10));
    picture("whole.png", 40, 30, disc(20, 15, 10));
    EXPECT_TRUE(mentions(check("picture clipped.png margin=1"), "it is clipped"));
    EXPECT_TRUE(check("picture whole.png margin=1").empty()) << joined(check("picture whole.png margin=1"));
    // A play badge: a white plate needs a triangle that is not white.
    const auto plate = [](const Color4B& glyph) {
        return [=](int x, int y) {
            // A triangle in an 8 x 8 square: row 6 has one glyph pixel, row 13 has eight. With a
            // white glyph it melts into the plate, which is the blank case.
            return x >= 8 && x < 16 && y >= 6 && y < 14 && x - 8 <= y - 6 ? glyph : Color4B::WHITE;
        };
    };
    picture("blank.png", 24, 20, plate(Color4B::WHITE));
    picture("badge.png", 24, 20, plate(Color4B(154, 34, 144, 255)));
    EXPECT_TRUE(mentions(check("picture blank.png badge=2,2,20,16"), "shows no glyph"));
    EXPECT_TRUE(check("picture badge.png badge=2,2,20,16").empty());
}

TEST_F(BrokenTree, OnlyScrambledPicturesPassWhenScramblingIsOn) {
    picture("game/plain.png", 8, 8, false);
    picture("game/hidden.png", 8, 8);
    // The same two files are judged both ways: with scrambling on the plain one is the fault, with
    // it off the scrambled one.
    const auto p = assetcheck::checkProtection(root.string(), true);
    ASSERT_EQ(p.size(), 1u) << joined(p);
    EXPECT_TRUE(mentions(p, "plain.png"));
    EXPECT_EQ(assetcheck::checkProtection(root.string(), false).size(), 1u);
}

TEST_F(BrokenTree, SheetsNeedTheirFramesInsideThePageAndApart) {
    picture("game/s.png", 64, 64);
    // The numbers decide the cases on this 64 x 64 page. in.png ends at x = 32; beside.png starts
    // at 34 and onto.png at 33, so with each frame widened by one pixel the first pair meets at 33
    // and the second crosses between 32 and 33. out.png would end at 40 + 32 = 72.
    write("game/s.plist", R"(<plist version="1.0"><dict><key>frames</key><dict>
        <key>in.png</key><dict><key>frame</key><string>{{0,0},{32,32}}</string><key>offset</key><string>{0,0}</string>
          <key>rotated</key><false/><key>sourceSize</key><string>{32,32}</string></dict>
        <key>out.png</key><dict><key>frame</key><string>{{40,40},{32,32}}</string><key>offset</key><string>{0,0}</string>
          <key>rotated</key><false/><key>sourceSize</key><string>{32,32}</string></dict>
        <key>beside.png</key><dict><key>frame</key><string>{{34,0},{8,8}}</string></dict>
        <key>onto.png</key><dict><key>frame</key><string>{{33,10},{8,8}}</string></dict></dict>
      <key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key><string>s.png</string>
        <key>size</key><string>{64,64}</string></dict></dict></plist>)");
    const auto p = check("sheet game/s.plist frames=in.png,out.png,none.png,beside.png,onto.png");
    EXPECT_TRUE(mentions(p, "out.png lies outside")) << joined(p);
    // Two pixels apart, the frames' repeated edges meet but do not cross; one pixel apart, they do.
    EXPECT_TRUE(mentions(p, "frames in.png and onto.png overlap")) << joined(p);
    EXPECT_FALSE(mentions(p, "beside.png and")) << joined(p);
    EXPECT_FALSE(mentions(p, "and beside.png")) << joined(p);
    EXPECT_TRUE(mentions(p, "no frame none.png")) << joined(p);
    // Does not clash with the overlap message above, which says "frames in.png", not "frame
    // in.png".
    EXPECT_FALSE(mentions(p, "frame in.png")) << joined(p);
}

TEST_F(BrokenTree, ArmaturesNeedTheAskedNameMovementAndDisplays) {
    picture("game/part.png", 16, 16);
    // Three faults are planted: Idle is the single movement, bone b shows a picture that was not
    // written, and bone a's second keyframe asks for display 3 though it has just display 0.
    write("game/x.ExportJson", R"({"format":"korvane-armature","version":1,"sheets":[],"armatures":[{"name":"wf_x",
        "bones":[{"name":"a","parent":"","displays":["part.png"]},{"name":"b","parent":"a","displays":["gone.png"]}],
        "movements":[{"name":"Idle","fps":60,"duration":10,"loop":true,
          "tracks":[{"bone":"a","frames":[{"frame":0},{"frame":5,"display":3}]}]}]}]})");
    const auto p = check("armature game/x.ExportJson armature=wf_x animation=Animation1");
    EXPECT_TRUE(mentions(p, "no movement Animation1")) << joined(p);
    EXPECT_TRUE(mentions(p, "bone b display 0 is no frame")) << joined(p);
    EXPECT_TRUE(mentions(check("armature game/x.ExportJson armature=wf_y"), "no armature named wf_y"));
    // A keyframe showing a display the bone does not have is logged when the movement is played.
    EXPECT_TRUE(mentions(check("armature game/x.ExportJson armature=wf_x animation=Idle"), "engine logged"));
}

TEST_F(BrokenTree, FontsNeedEveryPrintedGlyphInsideTheirPage) {
    picture("game/f_0.png", 64, 32);
    // On the 64-wide page '0' (id 48) ends at x = 20 and '1' (id 49) at 50 + 20 = 70; '+' has no
    // entry.
    write("game/f.fnt",
          "info face=\"f\" size=32\ncommon lineHeight=36 base=30 scaleW=64 scaleH=32 pages=1 packed=0\n"
          "page id=0 file=\"f_0.png\"\nchars count=2\n"
          "char id=48 x=0 y=0 width=20 height=30 xoffset=0 yoffset=0 xadvance=22 page=0 chnl=15\n"
          "char id=49 x=50 y=0 width=20 height=30 xoffset=0 yoffset=0 xadvance=22 page=0 chnl=15\n");
    const auto p = check("font game/f.fnt glyphs=+01");
    EXPECT_TRUE(mentions(p, "no glyph '+'")) << joined(p);
    EXPECT_TRUE(mentions(p, "glyph '1' lies outside")) << joined(p);
    EXPECT_FALSE(mentions(p, "'0'")) << joined(p);
    // The same font passes here because the faulty glyphs are not among those the entry asks for.
    EXPECT_TRUE(check("font game/f.fnt glyphs=0").empty());
}

TEST_F(BrokenTree, ParticlesMustEmitWithTheirPicture) {
    picture("game/dot.png", 8, 8);
    const std::string head = "<plist version=\"1.0\"><dict><key>particleLifespan</key><real>1</real>";
    write("game/none.plist", head + "<key>maxParticles</key><integer>0</integer></dict></plist>");
    write("game/blind.plist", head +
                                  "<key>maxParticles</key><integer>10</integer>"
                                  "<key>textureFileName</key><string>nothing.png</string></dict></plist>");
    write("game/good.plist", head +
                                 "<key>maxParticles</key><integer>10</integer>"
                                 "<key>textureFileName</key><string>dot.png</string></dict></plist>");
    EXPECT_TRUE(mentions(check("particle game/none.plist"), "empty or inactive"));
    EXPECT_TRUE(mentions(check("particle game/blind.plist"), "no particle picture"));
    // With a life of 1 s and 40 particles, emitting at particles over life gives 40 a second, so a
    // 0.1 s burst lets out about 4 of its 40.
    write("game/weak.plist", head +
                                 "<key>maxParticles</key><integer>40</integer><key>duration</key><real>0.1</real>"
                                 "<key>textureFileName</key><string>dot.png</string></dict></plist>");
    EXPECT_TRUE(check("particle game/good.plist").empty()) << joined(check("particle game/good.plist"));
    EXPECT_TRUE(mentions(check("particle game/weak.plist"), "a burst that shows only"));
}

}  // namespace
