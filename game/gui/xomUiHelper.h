// The toolkit's free functions: the sprite and label factories every screen builds with, centring,
// the click sound, the dimming mask, saving a node as a picture, string splitting and texture removal.
// Main thread only; the factories answer autoreleased nodes for the caller to add to the scene graph.
#pragma once

#include <string>
#include <vector>

#include "data/MySprite.h"
#include "engine/base/Math.h"

namespace engine {
class ActionInstant;
class Label;
class Node;
class Scale9Sprite;
class Sprite;
class SpriteFrame;
}  // namespace engine

/// A sprite of the cached frame `name`, else of the picture file `name`; never nullptr: an empty name or a
/// picture that cannot be loaded gives an empty sprite (the latter without a node name). With
/// `addToBudget` the name is first counted in the managed-texture budget.
engine::Sprite* xom_CreateSprite(const std::string& name, bool addToBudget = false);
/// The cached frame `name`, else the frame of a sprite loaded from the file (an empty sprite's frame, which
/// may be nullptr, when there is no picture). Autoreleased or owned by the cache.
engine::SpriteFrame* xom_GetSpriteFrame(const std::string& name);
/// Two mirrored copies of one picture side by side (horizontal) or one above the other, in an empty sprite.
engine::Sprite* xom_CreateFlipSprite(const std::string& name, bool horizontal);
/// `preferredSize` applies only when both sides are above 0.
engine::Scale9Sprite* xom_CreateScale9Sprite(const std::string& name, const engine::Size& preferredSize);
/// A label in the toolkit's font, size and colour (a bitmap font when the font name holds ".fnt").
engine::Label* xom_CreateLabel(const std::string& text);
/// nullptr for an empty name or a picture that cannot be loaded.
MySprite* xom_CreateMySprite(const std::string& name, MySprite::ClickCallback callback, int clickEffect);
MySprite* xom_Create9ScaleMySprite(const engine::Size& size, engine::Scale9Sprite* sprite,
                                   MySprite::ClickCallback callback, int clickEffect, const engine::Color3B& color);

/// Centres the node in the reference's content size, or in the window when the reference is null.
void xom_ToNodeCenter(engine::Node* node, engine::Node* reference);
void xom_ToNodeWidthCenter(engine::Node* node, engine::Node* reference);
void xom_ToNodeHeightCenter(engine::Node* node, engine::Node* reference);
/// Scales the node so its content covers the window's frame in pixels.
void xom_ToWinSize(engine::Node* node);

/// Plays a sound effect when "enableMusicEff" is on; a name without '.' gets the toolkit's sound extension.
void xom_PlayEffect(const std::string& name, bool loop = false, bool unused = false);
/// The full-screen dimming mask of modal layers, added under `parent` at z-order -1.
engine::Scale9Sprite* create_9scale_mask(engine::Node* parent);
void xom_SetFirstSearchPath(const std::string& path);
void xom_RemoveTexture(const std::string& name, bool alsoFrame);

/// The pieces of `text` before each `delimiter`; what follows the last delimiter is not a piece
/// ("a,b," gives a and b, "a,b" only a). An empty delimiter gives no pieces.
std::vector<std::string> splitString(const std::string& text, const std::string& delimiter);

/// Renders the node into a PNG in the writable folder (named from the local time when `fileName` is
/// empty), deleting the previously saved one; `onSaved` (retained until then) runs once the file is written.
void xom_SaveToFile(engine::Node* node, engine::ActionInstant* onSaved, const std::string& fileName, bool copyToPhotos,
                    bool showTip);
/// As above, into `directory` and without an action.
void xom_SaveToFile(engine::Node* node, const std::string& fileName, bool copyToPhotos, bool showTip,
                    const std::string& directory);
