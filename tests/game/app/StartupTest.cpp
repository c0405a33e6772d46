/*
 * Covers what must hold at launch: the design size fitted to the screen, the decoding of marked
 * data files, and the work done by applicationDidFinishLaunching. The decoder is first called
 * directly on buffers, then reached through an ordinary file read once the application has
 * launched with a configured key.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "app/DataDecode.h"
#include "app/GameApplication.h"
#include "app/GameConfig.h"
#include "engine/base/GlobalState.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/services/AppConfig.h"
#include "engine/services/FileUtils.h"
#include "platform/ConfigKeys.h"
#include "tests/support/GameTestFixture.h"

namespace {

// One frame size and the values it must lead to. In these cases bgScale equals the larger of
// wScale and hScale, and designScale the smaller.
struct Adaptation {
    float frameW, frameH;
    float designW, designH;
    float wScale, hScale, bgScale, designScale;
};

TEST(GameConfig, AdaptsTheDesignSizeToTheFrame) {
    // The design area keeps the frame's proportions. A 1080 x 2340 frame keeps width 720 and gets
    // height 720 * 2340 / 1080 = 1560, so hScale is 1560 / 1280 = 1.21875; 1536 x 2048 keeps
    // height 1280 and gets width 960.
    const Adaptation cases[] = {
        {720, 1280, 720, 1280, 1.0f, 1.0f, 1.0f, 1.0f},
        {1080, 2340, 720, 1560, 1.0f, 1.21875f, 1.21875f, 1.0f},
        {1536, 2048, 960, 1280, 1.33333f, 0.75f, 1.33333f, 0.75f},
    };
    for (const auto& c : cases) {
        engine::Director::getInstance()->getOpenGLView()->setFrameSize(c.frameW, c.frameH);
        // The instance is shared, so it is dropped after the frame size changes; otherwise the
        // previous case's values could be read again.
        GameConfig::resetInstance();
        GameConfig* config = GameConfig::getInstance();
        EXPECT_NEAR(config->getDesignResolutionSize().width, c.designW, 0.01) << c.frameW << "x" << c.frameH;
        EXPECT_NEAR(config->getDesignResolutionSize().height, c.designH, 0.01) << c.frameW << "x" << c.frameH;
        EXPECT_NEAR(config->getDesignWScale(), c.wScale, 1e-4);
        EXPECT_NEAR(config->getDesignHScale(), c.hScale, 1e-4);
        EXPECT_NEAR(config->getBgScale(), c.bgScale, 1e-4);
        EXPECT_NEAR(config->getDesignScale(), c.designScale, 1e-4);
    }
    engine::GlobalState::shutdown();
}

std::vector<unsigned char> bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

TEST(DataDecode, UnscramblesOnlyFilesEndingInTheMarker) {
    const int key = 0x1234A5;
    std::vector<unsigned char> plain = bytes("\x89PNG picture");
    std::vector<unsigned char> scrambled = plain;
    // Only the low byte of the key counts: 0x89 ^ 0xA5 = 0x2C, and the same XOR turns it back. The
    // marker is added afterwards, unscrambled.
    for (auto& b : scrambled) b ^= 0xA5;
    for (char c : std::string("dataencrypto")) scrambled.push_back(static_cast<unsigned char>(c));

    uint32_t size = static_cast<uint32_t>(scrambled.size());
    xom_DataDecodeFun("a.png", scrambled.data(), &size, key);
    // The decoder reports the new length through size but cannot shrink the vector, so the 12
    // marker bytes are cut off here.
    scrambled.resize(size);
    EXPECT_EQ(scrambled, plain);

    std::vector<unsigned char> untouched = plain;
    size = static_cast<uint32_t>(untouched.size());
    xom_DataDecodeFun("b.png", untouched.data(), &size, key);
    EXPECT_EQ(size, plain.size());
    EXPECT_EQ(untouched, plain);

    std::vector<unsigned char> onlyMarker = bytes("dataencrypto");
    size = 12;
    xom_DataDecodeFun("c.png", onlyMarker.data(), &size, key);
    EXPECT_EQ(size, 0u);

    // Eight bytes are fewer than the marker's 12, so comparing the last 12 would start before the
    // buffer.
    std::vector<unsigned char> tiny = bytes("encrypto");
    size = static_cast<uint32_t>(tiny.size());
    xom_DataDecodeFun("d.png", tiny.data(), &size, key);
    EXPECT_EQ(size, 8u);
}

TEST(DataDecode, PlistVariantTerminatesOnlyWhereThereIsRoom) {
    std::vector<unsigned char> data = bytes("xyzdataencrypto");
    uint32_t size = static_cast<uint32_t>(data.size());
    // Key 0 leaves the bytes as they are. The place of the marker's first byte, index 3, is free
    // to hold the terminator.
    xom_DataDecodeFun_plist("a.plist", data.data(), &size, 0);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(data[3], 0);

    // A plain file keeps every byte and nothing is written past its end (the sanitizer would see it).
    std::vector<unsigned char> plain = bytes("abc");
    size = 3;
    xom_DataDecodeFun_plist("b.plist", plain.data(), &size, 0);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(plain, bytes("abc"));
}

}  // namespace

namespace {

class LaunchTest : public GameTestFixture {};

TEST_F(LaunchTest, TheConfiguredDataCryptoKeyDecodesThePictures) {
    // The text is decimal, and it is set before launch so that the application finds it when it
    // starts.
    engine::AppConfig::set(ConfigKeys::DATA_CRYPTO_KEY, "85");  // low byte 0x55
    GameApplication app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    std::string scrambled = "\x89PNG bytes";
    for (char& c : scrambled) c = static_cast<char>(c ^ 0x55);
    auto* files = engine::FileUtils::getInstance();
    const std::string path = files->getWritablePath() + "probe.png";
    ASSERT_TRUE(files->writeStringToFile(scrambled + "dataencrypto", path));
    std::vector<uint8_t> read = files->getDataFromFile(path);
    EXPECT_EQ(std::string(read.begin(), read.end()), "\x89PNG bytes");
    // The configuration is static and would otherwise carry this key into later tests.
    engine::AppConfig::clear();
}

TEST_F(LaunchTest, LeftOversOfAKilledDownloadGoAtLaunch) {
    // A child that has exited and been waited for gives a process id with no running process
    // behind it, like that of a killed download. _exit keeps the child from running the exit
    // handlers it inherited.
    pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    auto* files = engine::FileUtils::getInstance();
    const std::string folder = files->getWritablePath() + "mp3/";
    files->createDirectory(folder);
    const std::string leftOver = folder + "20001.mp3.part-" + std::to_string(child) + "-1";
    ASSERT_TRUE(files->writeStringToFile("half a song", leftOver));
    // The finished song's name is the beginning of the left-over's name, so a clean-up that
    // matched this beginning alone would delete it too.
    ASSERT_TRUE(files->writeStringToFile("a whole song", folder + "20001.mp3"));
    GameApplication app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_FALSE(files->isFileExist(leftOver));
    EXPECT_TRUE(files->isFileExist(folder + "20001.mp3"));
}

}  // namespace
