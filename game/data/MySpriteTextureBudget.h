// A small budget of textures created through the sprite factory: each use is counted, and once the
// budget is full the least used texture is dropped from the engine's texture cache to make room.
// Process-wide; main thread only.
#pragma once

#include <string>
#include <vector>

struct MySpriteTextureInfo {
    std::string key;
    int count = 0;
};

/// The textures in the budget with their use counts.
extern std::vector<MySpriteTextureInfo> _mySpriteVector;
/// How many textures the budget may hold.
extern int mCurPhoneMomoryMax;

/// Records one more use of the texture; may evict the least used one.
void _pushToMySpriteVector(const std::string& key);
/// Sizes the budget from the device memory in MB (5 below 513, 10 below 2049, else 15); answers its argument.
int _setPhoneMomoryMax(int memoryMB);
bool _sortByCount(const MySpriteTextureInfo& a, const MySpriteTextureInfo& b);
/// Sorts the budget by use count, least used first.
void _quicksort();
/// Drops every budgeted texture from the texture cache and empties the budget.
void _clearMySpriteVector();
