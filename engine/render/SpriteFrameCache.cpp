#include "engine/render/SpriteFrameCache.h"

#include <memory>

#include "engine/base/Log.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/services/PropertyList.h"

namespace engine {

namespace {
std::unique_ptr<SpriteFrameCache>& slot() {
    static std::unique_ptr<SpriteFrameCache> instance;
    return instance;
}

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}
}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!slot()) slot().reset(new SpriteFrameCache());
    return slot().get();
}

void SpriteFrameCache::destroyInstance() {
    slot().reset();
}

SpriteFrameCache::~SpriteFrameCache() {
    removeSpriteFrames();
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    if (isSpriteFramesWithFileLoaded(plist)) return true;
    PlistValue root = loadPropertyList(plist);
    if (!root.isDict() || !root["frames"].isDict()) {
        log("SpriteFrameCache: \"%s\" is not a sprite sheet", plist.c_str());
        return false;
    }
    std::string picture = root["metadata"]["textureFileName"].asString();
    if (picture.empty()) {
        picture = plist.substr(0, plist.rfind('.')) + ".png";
    } else {
        picture = folderOf(plist) + picture;
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(picture);
    if (!texture) {
        log("SpriteFrameCache: picture \"%s\" of \"%s\" cannot be loaded", picture.c_str(), plist.c_str());
        return false;
    }
    auto& names = m_framesOfFile[plist];
    for (const auto& [name, entry] : root["frames"].asDict()) {
        Rect rect = plistRect(entry["frame"].asString());
        if (rect.size.width <= 0 || rect.size.height <= 0) {
            log("SpriteFrameCache: frame \"%s\" of \"%s\" has no size", name.c_str(), plist.c_str());
            continue;
        }
        bool rotated = entry["rotated"].asBool(false);
        Vec2 offset = plistPoint(entry["offset"].asString());
        Size original = plistSize(entry["sourceSize"].asString());
        if (original.width <= 0) original = rect.size;
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, rect, rotated, offset, original);
        addSpriteFrame(frame, name);
        names.insert(name);
    }
    m_loadedFiles.insert(plist);
    return true;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = m_framesOfFile.find(plist);
    if (it != m_framesOfFile.end()) {
        for (const auto& name : it->second) removeSpriteFrameByName(name);
        m_framesOfFile.erase(it);
    }
    m_loadedFiles.erase(plist);
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    frame->retain();
    auto it = m_frames.find(name);
    if (it != m_frames.end()) {
        it->second->release();
        it->second = frame;
    } else {
        m_frames.emplace(name, frame);
    }
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = m_frames.find(name);
    if (it == m_frames.end()) return;
    SpriteFrame* f = it->second;
    m_frames.erase(it);
    f->release();
}

void SpriteFrameCache::removeSpriteFrames() {
    auto frames = std::move(m_frames);
    m_frames.clear();
    for (auto& [name, f] : frames) f->release();
    m_framesOfFile.clear();
    m_loadedFiles.clear();
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = m_frames.find(name);
    return it == m_frames.end() ? nullptr : it->second;
}

}  // namespace engine
