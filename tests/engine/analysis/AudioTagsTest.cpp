#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/analysis/AudioTags.h"
#include "engine/render/Image.h"
#include "tests/engine/TempDir.h"

using engine::analysis::AudioTags;

namespace {

std::string fixture(const std::string& name) {
    return std::string(KORVANE_SOURCE_DIR) + "/tests/fixtures/audio/" + name;
}

// The picture's colour, decoded as the cover will be.
std::string colourOf(const AudioTags& tags) {
    const engine::Image image = engine::Image::decode(tags.picture);
    if (image.empty()) return "none";
    const engine::Color4B c = image.pixelAt(image.getWidth() / 2, image.getHeight() / 2);
    return c.r > 200 ? "red" : c.g > 200 ? "green" : c.b > 200 ? "blue" : "other";
}

}  // namespace

TEST(AudioTagsTest, TitleArtistAndCoverOfEveryTaggedFormat) {
    const struct {
        const char* file;
        const char* title;
        const char* artist;
        const char* picture;
    } cases[] = {
        // Two pictures: the front cover is chosen over the back cover stored first; the artist is trimmed.
        {"tone.mp3", "Tone \xC3\xA0 la carte", "The Sines", "red"},
        {"tone.flac", "Flac tone", "Lossless", "blue"},
        // A picture that is not marked as the front cover is still the cover when it is the only one.
        {"tone.ogg", "Vorbis tone", "Xiph", "green"},
        {"tone.opus", "Opus tone", "", "red"},
        {"tone.wav", "", "", "none"},
    };
    for (const auto& c : cases) {
        const AudioTags tags = AudioTags::read(fixture(c.file));
        EXPECT_EQ(tags.title, c.title) << c.file;
        EXPECT_EQ(tags.artist, c.artist) << c.file;
        EXPECT_EQ(colourOf(tags), c.picture) << c.file;
    }
}

TEST(AudioTagsTest, FilesAreKnownByTheirContentNotTheirName) {
    TempDir dir("korvane-tags");
    std::filesystem::copy_file(fixture("tone.flac"), dir / "download (1)");
    EXPECT_EQ(AudioTags::read(dir / "download (1)").title, "Flac tone");

    const std::string text = dir.write("notes.mp3", "these are words, not music");
    const AudioTags none = AudioTags::read(text);
    EXPECT_TRUE(none.title.empty() && none.artist.empty() && none.picture.empty());
    EXPECT_TRUE(AudioTags::read(dir / "missing.ogg").title.empty());
}
