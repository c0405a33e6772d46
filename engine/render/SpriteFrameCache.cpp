/*
 * Reads sprite sheets into named frames and decides which sheet's frame answers for a name.
 * Lookups read only m_frames; m_sheets keeps each sheet's own frames and m_order ranks the sheets,
 * so that a name can fall back to another sheet when the one serving it goes. Each key of m_sheets
 * stands in m_order exactly once, and frameOfSheets relies on that.
 */
#include "engine/render/SpriteFrameCache.h"

#include <algorithm>
#include <memory>

#include "engine/base/GlobalState.h"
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
    if (!slot()) {
        // Runs once per instance: after destroyInstance the next call builds an empty cache and
        // registers it again.
        slot().reset(new SpriteFrameCache());
        GlobalState::add(GlobalState::SPRITE_FRAMES, "SpriteFrameCache", &SpriteFrameCache::destroyInstance);
    }
    return slot().get();
}

void SpriteFrameCache::destroyInstance() {
    slot().reset();
}

SpriteFrameCache::~SpriteFrameCache() {
    removeSpriteFrames();
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, FramePrecedence precedence) {
    if (isSpriteFramesWithFileLoaded(plist)) return true;
    PlistValue root = loadPropertyList(plist);
    if (!root.isDict() || !root["frames"].isDict()) {
        log("SpriteFrameCache: \"%s\" is not a sprite sheet", plist.c_str());
        return false;
    }
    // A named picture is looked for beside the plist; without a name, "ui/menu.plist" leads to
    // "ui/menu.png".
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
    // This entry is what marks the sheet as loaded, so it is made only after both failure returns;
    // a failed load can be tried again.
    auto& frames = m_sheets[plist];
    for (const auto& [name, entry] : root["frames"].asDict()) {
        Rect rect = plistRect(entry["frame"].asString());
        if (rect.size.width <= 0 || rect.size.height <= 0) {
            log("SpriteFrameCache: frame \"%s\" of \"%s\" has no size", name.c_str(), plist.c_str());
            continue;
        }
        bool rotated = entry["rotated"].asBool(false);
        Vec2 offset = plistPoint(entry["offset"].asString());
        Size original = plistSize(entry["sourceSize"].asString());
        // Without a usable source width the frame counts as untrimmed, its original size being
        // that of its rectangle.
        if (original.width <= 0) original = rect.size;
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, rect, rotated, offset, original);
        frames[name] = frame;
        // Under leaves a name alone whoever serves it, a frame set by hand included; Over replaces
        // either.
        if (precedence == FramePrecedence::Over || !m_frames.count(name)) m_frames[name] = frame;
    }
    // Loading A and B with Over and then C with Under gives the order B, A, C.
    if (precedence == FramePrecedence::Over)
        m_order.insert(m_order.begin(), plist);
    else
        m_order.push_back(plist);
    return true;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto sheet = m_sheets.find(plist);
    if (sheet == m_sheets.end()) return;
    // Taken out of the map first, so the frames it served stay alive until they are replaced.
    auto frames = std::move(sheet->second);
    m_sheets.erase(sheet);
    // Must go before the loop: frameOfSheets looks up every listed sheet with at(), which throws
    // for one already erased from m_sheets.
    m_order.erase(std::find(m_order.begin(), m_order.end(), plist));
    for (const auto& [name, frame] : frames) {
        auto served = m_frames.find(name);
        if (served == m_frames.end() || served->second != frame) continue;  // another sheet's, or set by hand
        if (SpriteFrame* next = frameOfSheets(name))
            served->second = next;
        else
            m_frames.erase(served);
    }
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame) m_frames[name] = frame;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    m_frames.erase(name);
    // Otherwise removing a sheet later could bring the name back through frameOfSheets.
    for (auto& [plist, frames] : m_sheets) frames.erase(name);
}

void SpriteFrameCache::removeSpriteFrames() {
    // Moved out first: a frame's release must not find the maps half cleared.
    auto frames = std::move(m_frames);
    auto sheets = std::move(m_sheets);
    m_frames.clear();
    m_sheets.clear();
    m_order.clear();
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = m_frames.find(name);
    return it == m_frames.end() ? nullptr : it->second.get();
}

// Walks the sheets from the highest rank down, so the first hit wins; frames set by hand belong to
// no sheet and are not found here.
SpriteFrame* SpriteFrameCache::frameOfSheets(const std::string& name) const {
    for (const std::string& plist : m_order) {
        const auto& frames = m_sheets.at(plist);
        auto it = frames.find(name);
        if (it != frames.end()) return it->second.get();
    }
    return nullptr;
}

}  // namespace engine
