// The tags the run gives its nodes: other code finds the hearts and reads a pillar's marker by them.
#pragma once

namespace gameplay_tag {

/// The marker on a pillar's top ("ding"): a plain light, a diamond block, a star block.
constexpr int kPlainDing = 555;
constexpr int kDiamondDing = 666;
constexpr int kStarDing = 777;
/// The three hearts of long mode are kFirstHeart, kFirstHeart + 1 and kFirstHeart + 2, left to right.
constexpr int kFirstHeart = 300;
constexpr int kHeartCount = 3;

}  // namespace gameplay_tag
