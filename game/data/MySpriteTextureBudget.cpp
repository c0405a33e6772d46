/*
 * Keeps a list of texture keys with their use counts, capped by device memory. A push raises the
 * count of a known key; a new key may first push out the one with the lowest count, from this list
 * and from the texture cache alike. Both the push and the sizing call own() to register the
 * teardown.
 */
#include "data/MySpriteTextureBudget.h"

#include <algorithm>

#include "engine/render/TextureCache.h"
#include "i18n/GameGlobals.h"

namespace {
constexpr int kFirstBudget = 5;

// The global state's teardown: the empty budget of a fresh process. The textures stay in the engine's
// cache, which is torn down after.
void forgetBudget() {
    _mySpriteVector.clear();
    mCurPhoneMomoryMax = kFirstBudget;
}

void own() {
    engine::GlobalState::add(GameGlobals::SPRITE_BUDGET, "MySpriteTextureBudget", &forgetBudget);
}
}  // namespace

std::vector<MySpriteTextureInfo> _mySpriteVector;
int mCurPhoneMomoryMax = kFirstBudget;

void _pushToMySpriteVector(const std::string& key) {
    if (key.empty()) return;
    own();
    for (auto& info : _mySpriteVector) {
        if (info.key == key) {
            ++info.count;
            return;
        }
    }
    if (static_cast<int>(_mySpriteVector.size()) >= mCurPhoneMomoryMax && !_mySpriteVector.empty()) {
        // Puts the lowest count in front. std::sort promises no order among equals, so which of
        // several textures used once is dropped is open.
        _quicksort();
        engine::TextureCache::getInstance()->removeTextureForKey(_mySpriteVector.front().key);
        _mySpriteVector.erase(_mySpriteVector.begin());
    }
    _mySpriteVector.push_back({key, 1});
}

// Trims nothing itself: eviction waits for the next new key.
int _setPhoneMomoryMax(int memoryMB) {
    own();
    if (memoryMB < 513) {
        mCurPhoneMomoryMax = 5;
    } else if (memoryMB < 2049) {
        mCurPhoneMomoryMax = 10;
    } else {
        mCurPhoneMomoryMax = 15;
    }
    return memoryMB;
}

bool _sortByCount(const MySpriteTextureInfo& a, const MySpriteTextureInfo& b) {
    return a.count < b.count;
}

void _quicksort() {
    std::sort(_mySpriteVector.begin(), _mySpriteVector.end(), _sortByCount);
}

void _clearMySpriteVector() {
    for (const auto& info : _mySpriteVector) engine::TextureCache::getInstance()->removeTextureForKey(info.key);
    _mySpriteVector.clear();
}
