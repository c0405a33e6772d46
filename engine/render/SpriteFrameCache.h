// Sprite frames by name, loaded from sprite-sheet property lists (see docs/formats.md). Main thread only.
#pragma once

#include <map>
#include <set>
#include <string>

namespace engine {

class SpriteFrame;

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();
    ~SpriteFrameCache();

    /// Loads every frame of the sheet (and its picture); a sheet already loaded is not read again.
    /// Answers false (and logs) when the sheet or its picture cannot be read.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const { return m_loadedFiles.count(plist) > 0; }
    /// Removes the frames that came from this sheet.
    void removeSpriteFramesFromFile(const std::string& plist);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    /// The frame, or nullptr; valid while the frame stays in the cache.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;

private:
    SpriteFrameCache() = default;
    std::map<std::string, SpriteFrame*> m_frames;
    std::map<std::string, std::set<std::string>> m_framesOfFile;
    std::set<std::string> m_loadedFiles;
};

}  // namespace engine
