// The light sweep across a button: a bright band that slides over the node, clipped to the shape of a
// mask picture, with a pause between passes.
#pragma once

#include <string>

namespace engine {
class Node;
class Sprite;
}  // namespace engine

/// Adds the clipped sweep to `node` and starts it; answers the sweep sprite (a descendant of `node`).
/// The pass takes `sweepTime`, fades in and out over `fadeTime`, then waits `pause`; the first pass waits
/// `firstDelay`. With `repeat` it runs for ever; with `fitHeight` the band is scaled to the node's height.
engine::Sprite* createSlashOnNode(engine::Node* node, const std::string& maskPicture, const std::string& sweepPicture,
                                  float sweepTime, float fadeTime, bool repeat, float pause, float firstDelay,
                                  bool fitHeight);
