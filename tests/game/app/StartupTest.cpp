#include <gtest/gtest.h>

#include <vector>

#include "app/DataDecode.h"
#include "app/GameConfig.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"

namespace {

struct Adaptation {
    float frameW, frameH;
    float designW, designH;
    float wScale, hScale, bgScale, designScale;
};

TEST(GameConfig, AdaptsTheDesignSizeToTheFrame) {
    const Adaptation cases[] = {
        {720, 1280, 720, 1280, 1.0f, 1.0f, 1.0f, 1.0f},
        {1080, 2340, 720, 1560, 1.0f, 1.21875f, 1.21875f, 1.0f},
        {1536, 2048, 960, 1280, 1.33333f, 0.75f, 1.33333f, 0.75f},
    };
    for (const auto& c : cases) {
        engine::Director::getInstance()->getOpenGLView()->setFrameSize(c.frameW, c.frameH);
        GameConfig::resetInstance();
        GameConfig* config = GameConfig::getInstance();
        EXPECT_NEAR(config->getDesignResolutionSize().width, c.designW, 0.01) << c.frameW << "x" << c.frameH;
        EXPECT_NEAR(config->getDesignResolutionSize().height, c.designH, 0.01) << c.frameW << "x" << c.frameH;
        EXPECT_NEAR(config->getDesignWScale(), c.wScale, 1e-4);
        EXPECT_NEAR(config->getDesignHScale(), c.hScale, 1e-4);
        EXPECT_NEAR(config->getBgScale(), c.bgScale, 1e-4);
        EXPECT_NEAR(config->getDesignScale(), c.designScale, 1e-4);
    }
    GameConfig::resetInstance();
    engine::Director::destroyInstance();
}

std::vector<unsigned char> bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

TEST(DataDecode, UnscramblesOnlyFilesEndingInTheMarker) {
    const int key = 0x1234A5;
    std::vector<unsigned char> plain = bytes("\x89PNG picture");
    std::vector<unsigned char> scrambled = plain;
    for (auto& b : scrambled) b ^= 0xA5;
    for (char c : std::string("dataencrypto")) scrambled.push_back(static_cast<unsigned char>(c));

    uint32_t size = static_cast<uint32_t>(scrambled.size());
    xom_DataDecodeFun("a.png", scrambled.data(), &size, key);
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

    std::vector<unsigned char> tiny = bytes("encrypto");
    size = static_cast<uint32_t>(tiny.size());
    xom_DataDecodeFun("d.png", tiny.data(), &size, key);
    EXPECT_EQ(size, 8u);
}

TEST(DataDecode, PlistVariantTerminatesOnlyWhereThereIsRoom) {
    std::vector<unsigned char> data = bytes("xyzdataencrypto");
    uint32_t size = static_cast<uint32_t>(data.size());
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
