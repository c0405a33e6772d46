/*
 * Checks that TextureCache::decodeImage yields a picture only when the bytes match the extension
 * in the name and the data is intact. SDL and SDL_image first write one tiny picture to memory as
 * PNG, JPEG and BMP; a table then pairs those bytes, or damaged copies, with file names and the
 * expected outcome.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

using engine::TextureCache;

namespace {

// A 4 x 3 picture in the format `save` writes.
std::string encoded(int (*save)(SDL_Surface*, SDL_RWops*)) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 3, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 40, 10, 255));
    // SDL_RWFromMem writes into a fixed block and cannot grow it, so the buffer is far larger than
    // 12 pixels need.
    std::vector<char> buffer(64 * 1024);
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    save(surface, rw);
    // The write position is the encoded length. It must be read before SDL_RWclose frees the
    // stream.
    std::string bytes(buffer.data(), static_cast<size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(surface);
    return bytes;
}

int savePng(SDL_Surface* s, SDL_RWops* rw) {
    // The 0 leaves the stream open, because `encoded` still asks it for its position and closes it
    // itself.
    return IMG_SavePNG_RW(s, rw, 0);
}
int saveJpg(SDL_Surface* s, SDL_RWops* rw) {
    return IMG_SaveJPG_RW(s, rw, 0, 90);
}
int saveBmp(SDL_Surface* s, SDL_RWops* rw) {
    return SDL_SaveBMP_RW(s, rw, 0);
}

bool decodes(const std::string& bytes, const std::string& name) {
    engine::Texture2D* texture =
        TextureCache::decodeImage(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), name);
    // The size is read before the pool is cleared, since clearing may free the texture.
    bool whole = texture && texture->getPixelsWide() == 4 && texture->getPixelsHigh() == 3;
    engine::AutoreleasePool::getInstance()->clear();
    return whole;
}

TEST(PictureDecodeTest, APictureIsDecodedOnlyAsWhatItsNameSays) {
    const std::string png = encoded(savePng), jpg = encoded(saveJpg), bmp = encoded(saveBmp);
    std::string huge = png;
    // A PNG has 8 signature bytes, then the chunk's length and type at 4 bytes each, so the
    // big-endian width starts at byte 16: 4 becomes 0x7f000004.
    huge[16] = 0x7f;  // the header now claims a width of about two billion
    struct Case {
        const char* name;
        // Binding the `substr` temporary here is fine: brace initialisation of the aggregate keeps
        // it alive as long as the table.
        const std::string& bytes;
        std::string file;
        bool decodes;
    } cases[] = {
        {"PNG as .png", png, "a/b.png", true},
        {"PNG as .PNG", png, "b.PNG", true},
        {"JPEG as .jpg", jpg, "b.jpg", true},
        {"JPEG as .jpeg", jpg, "b.jpeg", true},
        {"PNG as .jpg", png, "b.jpg", false},
        {"JPEG as .png", jpg, "b.png", false},
        {"BMP as .png", bmp, "b.png", false},
        {"BMP as .bmp", bmp, "b.bmp", false},
        {"no extension", png, "a.dir/picture", false},
        {"a header claiming a huge size", huge, "b.png", false},
        {"cut after the header", png.substr(0, 40), "b.png", false},
    };
    for (const Case& c : cases) EXPECT_EQ(decodes(c.bytes, c.file), c.decodes) << c.name;
}

}  // namespace
