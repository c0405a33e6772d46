/*
 * Checks the cover image made for a song, first from picture bytes and then from the title alone.
 * Each cover is written as a real PNG in a temporary folder, read back and decoded. The tests then
 * look at single pixels, or compare whole files byte for byte.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/MyMusicCover.h"
#include "engine/render/Image.h"
#include "tests/engine/TempDir.h"

namespace {

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A wide JPEG-like picture: left half red, right half blue, encoded as PNG through the engine.
std::vector<uint8_t> halvesPicture(const TempDir& dir) {
    const int w = 400, h = 200;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = x < w / 2 ? 255 : 0;
            p[2] = x < w / 2 ? 0 : 255;
            // The source is opaque all over, so a transparent pixel in the cover comes from the
            // rounding.
            p[3] = 255;
        }
    }
    EXPECT_TRUE(engine::Image(w, h, pixels, false).saveToPNG(dir / "wide.png", true));
    return readFile(dir / "wide.png");
}

}  // namespace

// The middle square of a 400 by 200 picture spans x 100 to 299, so the colour edge at x 200 falls
// on the cover's centre line, with column 30 on the red side and column 105 on the blue.
TEST(MyMusicCoverTest, AnEmbeddedPictureIsCroppedToTheMiddleAndRounded) {
    TempDir dir("korvane-cover");
    ASSERT_TRUE(MyMusicCover::write(halvesPicture(dir), "Title", dir / "cover.png"));
    const engine::Image cover = engine::Image::decode(readFile(dir / "cover.png"));
    ASSERT_EQ(cover.getWidth(), MyMusicCover::kSize);
    ASSERT_EQ(cover.getHeight(), MyMusicCover::kSize);
    // The square from the middle of a 2:1 picture still has both halves, each squeezed to no other colour.
    EXPECT_EQ(cover.pixelAt(30, 68).r, 255);
    EXPECT_EQ(cover.pixelAt(105, 68).b, 255);
    EXPECT_EQ(cover.pixelAt(0, 0).a, 0) << "the corners are rounded like the catalogue's covers";
    EXPECT_EQ(cover.pixelAt(68, 68).a, 255);
}

TEST(MyMusicCoverTest, WithoutAUsablePictureTheTitleGivesAStableCoverOfItsOwn) {
    TempDir dir("korvane-cover");
    ASSERT_TRUE(MyMusicCover::write({'n', 'o', 't'}, "Night Drive", dir / "a.png"));
    // Unreadable bytes and no bytes at all must end in the same title cover, so a.png and b.png
    // are compared whole.
    ASSERT_TRUE(MyMusicCover::write({}, "Night Drive", dir / "b.png"));
    ASSERT_TRUE(MyMusicCover::write({}, "Morning Run", dir / "c.png"));
    EXPECT_EQ(readFile(dir / "a.png"), readFile(dir / "b.png"));
    EXPECT_NE(readFile(dir / "a.png"), readFile(dir / "c.png"));
    const engine::Image cover = engine::Image::decode(readFile(dir / "a.png"));
    ASSERT_EQ(cover.getWidth(), MyMusicCover::kSize);
    EXPECT_EQ(cover.pixelAt(0, 0).a, 0);
    EXPECT_EQ(cover.pixelAt(68, 68).a, 255);
    // A missing folder is not created on demand; the failed write is reported as false.
    EXPECT_FALSE(MyMusicCover::write({}, "x", dir / "no-such-folder/cover.png"));
}
