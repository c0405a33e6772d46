/*
 * Feeds the mp3 probe one song from the asset build, whole, damaged or under other headers, and
 * checks its verdicts. ProvenWhole needs a header whose announcement matches the audio, Contiguous
 * means sound frames with nothing to say where they end, and Refused covers the rest and comes
 * with a reason. The helpers build each variant in memory from the bytes song() reads. The offsets
 * and counts belong to song 20017, so a different encoding of it would need new numbers.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/audio/Mp3Probe.h"

using engine::Mp3Probe;
using Verdict = Mp3Probe::Verdict;

namespace {

// A song of the asset build as the CDN serves it: lame's Info frame, then 5,648 frames of 522 or 523 bytes.
constexpr size_t kInfoFrame = 522;
// The size of this song's last frame, used to step back from the end of the file to where that
// frame starts.
constexpr size_t kLastFrame = 523;

// A file that can't be opened gives an empty string, not an error, so tests that slice the result
// check its size first.
std::string song() {
    std::ifstream in(std::string(KORVANE_BINARY_DIR) + "/cdn/songs/20017.mp3", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The size is stored in four bytes of 7 bits each, so a body must stay under 2^28 bytes. 300
// becomes 0, 0, 2, 44, since 2 * 128 + 44 = 300; the whole tag is then 310 bytes.
std::string id3v2(size_t bodySize) {
    std::string tag = "ID3\x04";
    // Zero bytes are added one by one because a string built from a literal would end at the first
    // of them.
    tag += '\0';
    tag += '\0';
    for (int shift : {21, 14, 7, 0}) tag += static_cast<char>((bodySize >> shift) & 0x7f);
    return tag + std::string(bodySize, '\0');
}

// Highest byte first: 5648 is 0x1610 and becomes 00 00 16 10.
std::string bigEndian(uint32_t v) {
    std::string out;
    for (int shift : {24, 16, 8, 0}) out += static_cast<char>((v >> shift) & 0xff);
    return out;
}

// The header frame another encoder writes: a VBRI header 32 bytes into a frame shaped like `like`'s first.
std::string vbriFrame(const std::string& like, uint32_t frames, uint32_t bytes) {
    std::string frame = like.substr(0, 4) + std::string(kInfoFrame - 4, '\0');
    // The padding bit would make the frame one byte longer than the 522 bytes built here, and the
    // next frame would not be where the header says.
    frame[2] = static_cast<char>(frame[2] & ~0x02);  // no padding
    // 4 header bytes plus 32 put the mark at 36; the byte count follows 10 bytes after it and the
    // frame count 14. Each replacement is as long as what it replaces, so the frame keeps its
    // size.
    frame.replace(36, 4, "VBRI");
    frame.replace(46, 4, bigEndian(bytes));
    frame.replace(50, 4, bigEndian(frames));
    return frame;
}

// Clears from up to but not including to. The length stays the same, so a size check alone can't
// notice the damage.
std::string zeroed(std::string bytes, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) bytes[i] = '\0';
    return bytes;
}

TEST(Mp3ProbeTest, TheBuildsSongsAnnounceTheirLength) {
    const std::string whole = song();
    ASSERT_EQ(whole.size(), 2951314u) << "the asset build's song 20017";
    Mp3Probe::Announcement announced = Mp3Probe::readAnnouncement(whole);
    EXPECT_TRUE(announced.found);
    // The frame count leaves out the Info frame itself, while the byte count below includes it.
    EXPECT_EQ(announced.frames, 5648u);
    EXPECT_EQ(announced.bytes, whole.size());
    EXPECT_TRUE(Mp3Probe::readAnnouncement(id3v2(300) + whole).found);
    EXPECT_FALSE(Mp3Probe::readAnnouncement(whole.substr(kInfoFrame)).found) << "the stream without its Info frame";
    // A download served without framing is kept only when it proves itself whole, so every song must.
    int songs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(KORVANE_BINARY_DIR) + "/cdn/songs")) {
        std::string reason;
        EXPECT_EQ(Mp3Probe::checkFile(entry.path().string(), reason), Verdict::ProvenWhole) << entry.path() << reason;
        ++songs;
    }
    // Without this, an empty folder would pass with nothing checked.
    EXPECT_GT(songs, 0);
}

TEST(Mp3ProbeTest, OnlyWholeStreamsPass) {
    const std::string whole = song();
    // Stops here if the song could not be read, since cutting the Info frame off an empty string
    // would throw.
    ASSERT_GT(whole.size(), 1000000u);
    const size_t third = whole.size() / 3;
    // The song without its Info frame: nothing says where it should end.
    const std::string bare = whole.substr(kInfoFrame);
    const size_t lastFrame = whole.size() - kLastFrame;
    // Both offsets must land on a frame's 0xFF sync byte, or the cuts below would not test what
    // their names say.
    ASSERT_EQ(static_cast<unsigned char>(bare[0]), 0xFF);
    ASSERT_EQ(static_cast<unsigned char>(whole[lastFrame]), 0xFF);
    std::string junk = whole;
    // 300 bytes for 300 bytes, so the announced size still fits and only the content gives the
    // junk away.
    junk.replace(third, 300, std::string(300, 'U'));
    // 19853 is a frame boundary: the 522 bytes of the Info frame plus 37 audio frames. The same
    // cut is refused when a header announces 5648 frames, but passes as Contiguous without one,
    // because nothing contradicts it.
    struct Case {
        const char* name;
        std::string bytes;
        Verdict verdict;
    } cases[] = {
        {"the encoder's output", whole, Verdict::ProvenWhole},
        {"behind an ID3v2 tag", id3v2(300) + whole, Verdict::ProvenWhole},
        {"before an ID3v1 tag", whole + "TAG" + std::string(125, ' '), Verdict::ProvenWhole},
        {"cut on a frame boundary", whole.substr(0, 19853), Verdict::Refused},
        {"cut before its last frame", whole.substr(0, lastFrame), Verdict::Refused},
        {"cut inside a frame", whole.substr(0, 19853 + 200), Verdict::Refused},
        {"100 bytes cut off", whole.substr(0, whole.size() - 100), Verdict::Refused},
        {"its middle third zeroed", zeroed(whole, third, 2 * third), Verdict::Refused},
        {"300 bytes of junk inside", junk, Verdict::Refused},
        {"a second song spliced on", whole + whole, Verdict::Refused},
        {"cut inside the ID3v1 tag", whole + "TAG" + std::string(20, ' '), Verdict::Refused},
        {"cut inside the ID3v2 tag", id3v2(300).substr(0, 200), Verdict::Refused},
        {"without a header", bare, Verdict::Contiguous},
        {"without a header, cut on a frame boundary", bare.substr(0, 19853 - kInfoFrame), Verdict::Contiguous},
        {"without a header, its middle third zeroed", zeroed(bare, third, 2 * third), Verdict::Refused},
        {"under a VBRI header", vbriFrame(bare, 5648, static_cast<uint32_t>(whole.size())) + bare,
         Verdict::ProvenWhole},
        {"under a VBRI header, cut", vbriFrame(bare, 5648, static_cast<uint32_t>(whole.size())) + bare.substr(0, 19853),
         Verdict::Refused},
        {"a header frame and no audio", whole.substr(0, kInfoFrame), Verdict::Refused},
        {"an HTML page", "<html><body>Sorry</body></html>", Verdict::Refused},
        {"empty", "", Verdict::Refused},
        {"three bytes", "\xff\xfb\xa0", Verdict::Refused},
    };
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_EQ(Mp3Probe::check(c.bytes, reason), c.verdict) << c.name << ": " << reason;
        // A reason is given exactly when the bytes are refused.
        EXPECT_EQ(reason.empty(), c.verdict != Verdict::Refused) << c.name;
        // The yes-or-no form accepts Contiguous as well as ProvenWhole.
        EXPECT_EQ(Mp3Probe::isWholeMp3(c.bytes, reason), c.verdict != Verdict::Refused) << c.name;
    }
}

TEST(Mp3ProbeTest, RefusalsSayWhatIsWrong) {
    const std::string whole = song();
    const size_t third = whole.size() / 3;
    // Only a fragment of each reason is compared, so the wording around it may change. In the
    // first case 19853 - 522 = 19331 bytes remain, which is 37 frames of 522 or 523 bytes.
    struct Case {
        std::string bytes;
        const char* says;
    } cases[] = {
        {whole.substr(0, 19853), "announces 5648 frames but holds 37"},
        {zeroed(whole, third, 2 * third), "zero bytes at byte"},
        {whole.substr(0, 19853 + 200), "the last frame is cut short"},
    };
    for (const Case& c : cases) {
        std::string reason;
        Mp3Probe::check(c.bytes, reason);
        EXPECT_NE(reason.find(c.says), std::string::npos) << reason;
    }
}

TEST(Mp3ProbeTest, OnlyRegularFilesAreRead) {
    std::string reason;
    // A good file first, so that a probe refusing everything would not pass this test.
    EXPECT_EQ(Mp3Probe::checkFile(std::string(KORVANE_BINARY_DIR) + "/cdn/songs/20017.mp3", reason),
              Verdict::ProvenWhole)
        << reason;
    // /dev/zero never ends, so reading it to the end would hang; /tmp is a folder. Each reason
    // must name its own path, which also shows that it was written anew for each call.
    for (const char* path : {"/dev/zero", "/nonexistent/1.mp3", "/tmp"}) {
        EXPECT_EQ(Mp3Probe::checkFile(path, reason), Verdict::Refused) << path;
        EXPECT_NE(reason.find(path), std::string::npos) << reason;
    }
}

}  // namespace
