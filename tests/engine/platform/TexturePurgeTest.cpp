// A scene that leaves takes the pictures only it held out of the texture cache; pictures of the scene
// that comes, and of a scene waiting under a pushed one, stay.
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/DirectorFixture.h"
#include "tests/engine/TempDir.h"

using namespace engine;
using TexturePurge = engine::testing::DirectorFixture;

namespace {
std::string picture(const TempDir& dir, const std::string& name) {
    const std::string path = dir / name;
    EXPECT_TRUE(Image(2, 2, std::vector<uint8_t>(2 * 2 * 4, 255), false).saveToPNG(path, true));
    return path;
}

Scene* sceneShowing(const std::string& path) {
    Scene* scene = Scene::create();
    scene->addChild(Sprite::createWithTexture(TextureCache::getInstance()->addImage(path)));
    return scene;
}
}  // namespace

TEST_F(TexturePurge, ALeavingSceneDropsWhatOnlyItHeldAndACoveredSceneKeepsItsPictures) {
    TempDir dir;
    const std::string gone = picture(dir, "gone.png"), kept = picture(dir, "kept.png"),
                      covered = picture(dir, "covered.png"), pushed = picture(dir, "pushed.png");
    TextureCache* cache = TextureCache::getInstance();
    scene->addChild(Sprite::createWithTexture(cache->addImage(gone)));
    scene->addChild(Sprite::createWithTexture(cache->addImage(kept)));
    step(0);

    Director* director = Director::getInstance();
    Scene* next = sceneShowing(kept);
    director->replaceScene(next);
    step(0);
    EXPECT_EQ(cache->getTextureForKey(gone), nullptr);
    EXPECT_NE(cache->getTextureForKey(kept), nullptr) << "the scene that came shows it";

    next->addChild(Sprite::createWithTexture(cache->addImage(covered)));
    director->pushScene(sceneShowing(pushed));
    step(0);
    director->replaceScene(Scene::create());  // the pushed scene leaves for good; `next` stays under it
    step(0);
    EXPECT_EQ(cache->getTextureForKey(pushed), nullptr);
    EXPECT_NE(cache->getTextureForKey(covered), nullptr);
    EXPECT_NE(cache->getTextureForKey(kept), nullptr);
}
