/*
 * Checks that the probe accepts an mp3 only when it is complete, with or without tags around it,
 * and gives a reason for each rejection. One real song is the baseline, and the cases add tags to
 * it, cut it short or replace it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/audio/Mp3Probe.h"

using engine::Mp3Probe;

namespace {

std::string song() {
    std::ifstream in(std::string(KORVANE_ASSET_DIR) + "/cv/20001.mp3", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string id3v2(size_t bodySize) {
    std::string tag = "ID3\x04";
    // Appended one at a time, since a zero inside the literal would end the string there.
    tag += '\0';
    tag += '\0';
    // The tag size is stored as four 7-bit groups, highest first: 300 becomes 0, 0, 2, 44, as 2 *
    // 128 + 44 = 300.
    for (int shift : {21, 14, 7, 0}) tag += static_cast<char>((bodySize >> shift) & 0x7f);
    return tag + std::string(bodySize, '\0');
}

TEST(Mp3ProbeTest, OnlyWholeStreamsPass) {
    const std::string whole = song();
    // An unreadable asset yields an empty string and stops here.
    ASSERT_GT(whole.size(), 10000u);
    struct Case {
        const char* name;
        std::string bytes;
        bool whole;
    } cases[] = {
        {"the encoder's output", whole, true},
        {"behind an ID3v2 tag", id3v2(300) + whole, true},
        {"before an ID3v1 tag", whole + "TAG" + std::string(125, ' '), true},
        {"100 bytes cut off", whole.substr(0, whole.size() - 100), false},
        {"cut inside the ID3v1 tag", whole + "TAG" + std::string(20, ' '), false},
        {"cut inside the ID3v2 tag", id3v2(300).substr(0, 200), false},
        {"an HTML page", "<html><body>Sorry</body></html>", false},
        {"empty", "", false},
        {"three bytes", "\xff\xfb\xa0", false},
    };
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_EQ(Mp3Probe::isWholeMp3(c.bytes, reason), c.whole) << c.name << ": " << reason;
        EXPECT_EQ(reason.empty(), c.whole) << c.name;
    }
}

}  // namespace
