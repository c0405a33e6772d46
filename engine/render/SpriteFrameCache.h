// Sprite frames by name, loaded from sprite-sheet property lists (see docs/formats.md). Main thread only.
// Several loaded sheets may hold a frame of the same name (a picture packed both in its own sheet and in
// a sheet of what is drawn together): one of them is served, and removing a sheet hands its names back
// to the next loaded sheet that holds them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"

namespace engine {

class SpriteFrame;

/// How a sheet's frames stand against frames of the same names from sheets already loaded.
enum class FramePrecedence {
    Over,   ///< served in place of them (the sheet loaded last wins)
    Under,  ///< served only where no other sheet holds the name; behind every sheet loaded before
};

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();
    ~SpriteFrameCache();

    /// Loads every frame of the sheet (and its picture); a sheet already loaded is not read again, and
    /// keeps its precedence. Answers false (and logs) when the sheet or its picture cannot be read.
    bool addSpriteFramesWithFile(const std::string& plist, FramePrecedence precedence = FramePrecedence::Over);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const { return m_sheets.count(plist) > 0; }
    /// Removes the sheet; the names it served go to the next loaded sheet holding them, or away.
    void removeSpriteFramesFromFile(const std::string& plist);
    /// Serves `frame` under `name` over every sheet, until the name is removed or a sheet loads over it.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    /// Forgets the name, in every sheet too.
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    /// The frame served under the name, or nullptr; valid while the frame stays in the cache.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;

private:
    SpriteFrameCache() = default;
    /// The frame of the first sheet in precedence order holding `name`, or nullptr.
    SpriteFrame* frameOfSheets(const std::string& name) const;

    std::map<std::string, RefPtr<SpriteFrame>> m_frames;                         // served, by name
    std::map<std::string, std::map<std::string, RefPtr<SpriteFrame>>> m_sheets;  // loaded sheet -> its frames
    std::vector<std::string> m_order;                                            // loaded sheets, first served first
};

}  // namespace engine
