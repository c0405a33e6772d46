// Textures decoded from files, and labels, give their pixel copy up once uploaded, keep answering alpha
// hit tests, and come back (decoded or rasterised again) in a new context.
#include "engine/render/GLContext.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/TempDir.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;
using namespace engine::test;

// Follows one texture through decoding, upload, release of its pixels and a change of context. The
// alpha queries in between must still answer when getPixels() is empty.
TEST_F(RenderTest, AFileTextureDropsItsPixelsAfterUploadAndReloadsThemForANewContext) {
    // Left half opaque orange, right half transparent.
    std::vector<uint8_t> px(16 * 16 * 4, 0);
    // Just x 0..7 is written; the rest stays at 0 and so fully transparent.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * 16 + x) * 4];
            p[0] = 255;
            p[1] = 128;
            p[3] = 255;
        }
    }
    // Has to outlive the second render, because the picture is read from this directory again
    // after the context change.
    TempDir dir;
    ASSERT_TRUE(Image(16, 16, px, false).saveToPNG(dir.path() + "/half.png", true));

    Texture2D* texture = TextureCache::getInstance()->addImage(dir.path() + "/half.png");
    ASSERT_TRUE(texture);
    EXPECT_FALSE(texture->getPixels().empty()) << "nothing uploaded yet";
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setPosition(50, 50);
    sprite->setScale(4);
    Image first = render(sprite);
    EXPECT_TRUE(texture->getPixels().empty()) << "the GL copy is the picture now";
    EXPECT_EQ(texture->alphaAt(2, 2), 255);
    EXPECT_EQ(texture->alphaAt(12, 2), 0);
    // At scale 4 the 16-pixel picture covers 18..82 around x 50, so x 30 falls in the orange half
    // and x 70 in the transparent one, where the black background shows.
    EXPECT_TRUE(near(at(first, 30, 50), Color4B(255, 128, 0, 255)));

    // A new context knows none of the old names: the picture is decoded from its file again.
    GLContext::setCurrent(false);
    // Switching off and on again makes the GL names from the first render invalid, which forces a
    // new upload.
    GLContext::setCurrent(true);
    Image second = render(sprite);
    EXPECT_TRUE(near(at(second, 30, 50), Color4B(255, 128, 0, 255)));
    EXPECT_TRUE(near(at(second, 70, 50), Color4B(0, 0, 0, 255)));
    EXPECT_EQ(texture->alphaAt(2, 2), 255);
}

TEST_F(RenderTest, ALabelDropsItsPixelsAfterUploadAndRasterisesItsTextAgainForANewContext) {
    Label* label = Label::createWithSystemFont("WWWW", "Arial", 60);
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(10, 100);
    const Image first = render(label);
    ASSERT_TRUE(label->getTexture());
    EXPECT_TRUE(label->getTexture()->getPixels().empty());
    int inked = 0;
    // Counts bright pixels along one row that crosses the letters, over the 240 columns from 10 to
    // 249.
    for (int x = 10; x < 250; ++x) inked += at(first, x, 120).r > 128;
    // Without visible text the comparison below would pass on two blank images.
    ASSERT_GT(inked, 20) << "the text shows";

    GLContext::setCurrent(false);
    GLContext::setCurrent(true);
    const Image second = render(label);
    int same = 0;
    for (int x = 10; x < 250; ++x) same += near(at(first, x, 120), at(second, x, 120));
    // All 240 columns must match, so the text drawn again has the same shape and position.
    EXPECT_EQ(same, 240);
}

TEST_F(RenderTest, AnUnloadedTextureComesBackOnItsNextDrawOrLookupAndOnlyAFileOrRedrawCanUnload) {
    std::vector<uint8_t> px(8 * 8 * 4, 0);
    // Sets blue and alpha, giving an opaque blue picture.
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i + 2] = 255;
        px[i + 3] = 255;
    }
    TempDir dir;
    ASSERT_TRUE(Image(8, 8, px, false).saveToPNG(dir.path() + "/blue.png", true));
    Texture2D* file = TextureCache::getInstance()->addImage(dir.path() + "/blue.png");
    ASSERT_TRUE(file);
    Sprite* sprite = Sprite::createWithTexture(file);
    sprite->setPosition(50, 50);
    sprite->setScale(4);
    render(sprite);
    // The GL copy goes as well, and the pixels were already released after the upload, so the file
    // is all that is left to draw from.
    file->unload();
    EXPECT_TRUE(file->getPixels().empty());
    EXPECT_TRUE(near(at(render(sprite), 50, 50), Color4B(0, 0, 255, 255))) << "decoded and uploaded again";
    file->unload();
    // The lookup returns the same object, so sprites already holding the texture stay valid, and
    // it fills the pixels at once.
    EXPECT_EQ(TextureCache::getInstance()->addImage(dir.path() + "/blue.png"), file);
    EXPECT_FALSE(file->getPixels().empty()) << "a lookup (a screen loading) decodes it then, not at its draw";
    EXPECT_FALSE(file->isUnloaded());

    // Pixels with nowhere to come from again stay, or the picture would be lost.
    Texture2D* made = Texture2D::createWithRGBA(px.data(), 8, 8);
    Sprite* other = Sprite::createWithTexture(made);
    other->setPosition(50, 50);
    other->setScale(4);
    render(other);
    made->unload();
    EXPECT_FALSE(made->getPixels().empty());
    EXPECT_TRUE(near(at(render(other), 50, 50), Color4B(0, 0, 255, 255)));
}
