/*
 * Builds sprites, labels and buttons from a picture name or the shared defaults, and offers small
 * layout, sound and file helpers. The picture factories look in the sprite frame cache first and
 * go to a picture file when no frame has that name, so a cached frame hides a file of the same
 * name. Labels and sound names take their defaults from xomUiGlobalData at the time of the call.
 * Saving a node goes through saveNode(), which renders at once and finishes in a callback, with
 * the path of the last picture kept in UserDefault between calls.
 */
#include "gui/xomUiHelper.h"

#include <ctime>

#include "data/MySpriteTextureBudget.h"
#include "engine/actions/Action.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/platform/MessageBox.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "gui/xomUiGlobalData.h"
#include "i18n/CStrinCfg.h"
#include "platform/CPlatformDelegate.h"

namespace {

engine::Size winSize() {
    return engine::Director::getInstance()->getWinSize();
}

engine::Size referenceSize(engine::Node* reference) {
    return reference ? reference->getContentSize() : winSize();
}

}  // namespace

engine::Sprite* xom_CreateSprite(const std::string& name, bool addToBudget) {
    // Counted before the lookup, so the name enters the budget even when the picture turns out not
    // to exist.
    if (addToBudget) _pushToMySpriteVector(name);
    if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(frame);
        sprite->setName(name);
        return sprite;
    }
    if (name.empty()) {
        engine::Sprite* sprite = engine::Sprite::create();
        sprite->setName(name);
        return sprite;
    }
    engine::Sprite* sprite = engine::Sprite::create(name);
    if (!sprite || !sprite->getTexture()) {
        engine::log("gui/xomUiHelper: no picture %s, an empty sprite stands in", name.c_str());
        return engine::Sprite::create();
    }
    sprite->setName(name);
    return sprite;
}

engine::SpriteFrame* xom_GetSpriteFrame(const std::string& name) {
    if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) return frame;
    // xom_CreateSprite() never returns null, so its result can be dereferenced directly; only the
    // frame may be null.
    return xom_CreateSprite(name)->getSpriteFrame();
}

engine::Sprite* xom_CreateFlipSprite(const std::string& name, bool horizontal) {
    engine::Sprite* first = xom_CreateSprite(name);
    engine::Sprite* second = xom_CreateSprite(name);
    // The tags tell the two copies apart, but they sit on children of the container, which is
    // itself a child of the returned sprite, so a lookup has to go down two levels.
    first->setTag(1);
    second->setTag(2);
    const engine::Size image = first->getContentSize();
    engine::Node* container = engine::Node::create();
    if (horizontal) {
        // Both copies share one point and meet there by their anchors. For a 100x50 picture the
        // container is 200x50 and the point is (100, 25): the first copy ends there and covers x 0
        // to 100, the flipped one starts there and covers 100 to 200.
        first->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
        second->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        second->setFlippedX(true);
        container->setContentSize(engine::Size(image.width * 2, image.height));
        first->setPosition(image.width, image.height / 2);
        second->setPosition(first->getPosition());
    } else {
        first->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        second->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
        second->setFlippedY(true);
        container->setContentSize(engine::Size(image.width, image.height * 2));
        first->setPosition(0, 0);
        second->setPosition(0, 0);
    }
    container->addChild(first);
    container->addChild(second);
    // The wrapper gives callers a Sprite to handle. It draws no picture of its own and takes the
    // container's size so that layout code measures the whole pair.
    engine::Sprite* holder = engine::Sprite::create();
    holder->setContentSize(container->getContentSize());
    holder->addChild(container);
    return holder;
}

engine::Scale9Sprite* xom_CreateScale9Sprite(const std::string& name, const engine::Size& preferredSize) {
    engine::Scale9Sprite* sprite = nullptr;
    if (engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
        sprite = engine::Scale9Sprite::createWithSpriteFrameName(name);
    } else {
        sprite = engine::Scale9Sprite::create(name);
    }
    // Falls back to an empty sprite, so the size call below has an object to work on.
    if (!sprite) sprite = engine::Scale9Sprite::create();
    if (preferredSize.width > 0 && preferredSize.height > 0) sprite->setPreferredSize(preferredSize);
    return sprite;
}

engine::Label* xom_CreateLabel(const std::string& text) {
    xomUiGlobalData* global = xomUiGlobalData::getInstance();
    const std::string& font = global->m_fontName;
    bool bitmapFont = false;
    // Each dot is tried in turn because a name may hold several: in "a.b.fnt" the first dot starts
    // ".b.f" and fails, the second starts ".fnt" and matches. compare() stops at the end of the
    // string, so a dot close to the end is harmless.
    for (size_t dot = font.find('.'); dot != std::string::npos; dot = font.find('.', dot + 1)) {
        if (font.compare(dot, 4, ".fnt") == 0) {
            bitmapFont = true;
            break;
        }
    }
    if (bitmapFont) {
        engine::Label* label =
            engine::Label::createWithBMFont(font, text, engine::TextHAlignment::LEFT, 0, engine::Vec2::ZERO);
        if (!label) return engine::Label::create();
        // A bitmap font has a fixed drawn size, so the wanted size is reached by scaling: size 45
        // on base 30 gives 1.5. A base of 0 or less falls back to the font size itself, giving 1,
        // and the last test avoids dividing by zero when both are unusable.
        float base = global->m_bmFontBaseSize > 0 ? global->m_bmFontBaseSize : global->m_fontSize;
        label->setScale(base > 0 ? global->m_fontSize / base : 1.0f);
        label->setColor(global->m_fontColor);
        return label;
    }
    engine::Label* label = engine::Label::createWithSystemFont(
        text, font, global->m_fontSize, engine::Size::ZERO, engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
    const engine::Color3B& c = global->m_fontColor;
    // A system font label is created at m_fontSize directly and needs no scale; its colour is set
    // as an opaque text colour.
    label->setTextColor(engine::Color4B(c.r, c.g, c.b, 255));
    return label;
}

MySprite* xom_CreateMySprite(const std::string& name, MySprite::ClickCallback callback, int clickEffect) {
    MySprite* sprite = nullptr;
    // The callback is moved into whichever branch runs, so it must not be used after this. An
    // empty name with no cached frame skips both branches and leaves the result null.
    if (engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
        sprite = MySprite::createWithSpriteFrameName(name.c_str(), std::move(callback), clickEffect);
    } else if (!name.empty()) {
        sprite = MySprite::create(name.c_str(), std::move(callback), clickEffect);
    }
    if (sprite) sprite->setName(name);
    return sprite;
}

MySprite* xom_Create9ScaleMySprite(const engine::Size& size, engine::Scale9Sprite* sprite,
                                   MySprite::ClickCallback callback, int clickEffect, const engine::Color3B& color) {
    MySprite* button = MySprite::createEmpty(size, std::move(callback), clickEffect);
    if (sprite) {
        // The picture is stretched to the button's full size and placed at its middle; the colour
        // tints the picture, not the button. With no picture the button still has its size and
        // callback but shows nothing.
        sprite->setContentSize(size);
        sprite->setPosition(size.width / 2, size.height / 2);
        sprite->setColor(color);
        button->addChild(sprite);
    }
    return button;
}

void xom_ToNodeCenter(engine::Node* node, engine::Node* reference) {
    if (!node) return;
    // The result is in the reference's own coordinates, so it centres the node only if the node is
    // a child of that reference, or of a window-sized parent when the reference is null.
    engine::Size size = referenceSize(reference);
    node->setPosition(size.width / 2, size.height / 2);
}

void xom_ToNodeWidthCenter(engine::Node* node, engine::Node* reference) {
    // Only x changes, so this can be combined with a y set elsewhere.
    if (node) node->setPositionX(referenceSize(reference).width / 2);
}

void xom_ToNodeHeightCenter(engine::Node* node, engine::Node* reference) {
    if (node) node->setPositionY(referenceSize(reference).height / 2);
}

void xom_ToWinSize(engine::Node* node) {
    if (!node) return;
    const engine::Size& content = node->getContentSize();
    // An empty node would divide by zero below, so it keeps its scale.
    if (content.width <= 0 || content.height <= 0) return;
    const engine::Size& frame = engine::Director::getInstance()->getOpenGLView()->getFrameSize();
    // The axes scale separately, so the proportions may change: content of 400x300 in a frame of
    // 800x900 is scaled by 2 and 3.
    node->setScale(frame.width / content.width, frame.height / content.height);
}

void xom_PlayEffect(const std::string& name, bool loop, bool) {
    std::string file = name;
    // With the default extension "click" becomes "click.wav", while "click.mp3" is left as it is.
    if (file.find('.') == std::string::npos) file += xomUiGlobalData::getInstance()->m_soundExt;
    // The stored switch is read on each call, so a change takes effect with the next sound.
    if (engine::UserDefault::getInstance()->getBoolForKey("enableMusicEff", true)) {
        engine::AudioEngine::getInstance()->playEffect(file, loop, 1.0f, 0.0f, 1.0f);
    }
}

engine::Scale9Sprite* create_9scale_mask(engine::Node* parent) {
    engine::Scale9Sprite* mask = engine::Scale9Sprite::create("mask9.png", engine::Rect(2, 2, 2, 2));
    if (!mask) mask = engine::Scale9Sprite::create();
    engine::Size win = winSize();
    mask->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    // Size and position come from the window, not from the parent, so the mask fills the screen
    // only under a parent whose origin is at the window's corner and which is not scaled.
    mask->setContentSize(win);
    mask->setPosition(win.width / 2, win.height / 2);
    mask->setOpacity(160);
    // Z-order -1 keeps the mask below siblings added at 0 or above. With a null parent the caller
    // has to add it.
    if (parent) parent->addChild(mask, -1);
    return mask;
}

void xom_SetFirstSearchPath(const std::string& path) {
    engine::FileUtils::getInstance()->addSearchPath(path, true);
}

void xom_RemoveTexture(const std::string& name, bool alsoFrame) {
    // The same name serves as frame name and as texture key; the frame entry is dropped only on
    // request.
    if (alsoFrame) engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName(name);
    auto* cache = engine::TextureCache::getInstance();
    // Keeps the texture alive across the removal, so a sprite still drawing it is not left dangling.
    engine::RefPtr<engine::Texture2D> keep(cache->getTextureForKey(name));
    cache->removeTextureForKey(name);
}

std::vector<std::string> splitString(const std::string& text, const std::string& delimiter) {
    std::vector<std::string> pieces;
    // An empty delimiter is found at every position without moving `i` forward, so the loop would
    // never end.
    if (delimiter.empty()) return pieces;
    size_t i = 0;
    while (i < text.size()) {
        size_t p = text.find(delimiter, i);
        if (p == std::string::npos) break;
        pieces.push_back(text.substr(i, p - i));
        // Skips the whole delimiter: "1||2||" split by "||" gives "1" at 0, goes on at 3, gives
        // "2", and stops at 6, the end. Two delimiters in a row give an empty piece.
        i = p + delimiter.size();
    }
    return pieces;
}

namespace {

std::string timeFileName() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char name[64];
    // tm_year counts from 1900 and tm_mon from 0, hence the additions. The fields are not
    // zero-padded, so names do not sort by time, and two calls within the same second give the
    // same name.
    std::snprintf(name, sizeof name, "%d_%d_%d_%d_%d_%d.png", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour, local.tm_min, local.tm_sec);
    return name;
}

void copySavedPicture(const std::string& fullPath, bool showTip) {
    // When there is no '/', rfind() gives npos and adding 1 wraps to 0, so the whole path is taken
    // as the name.
    std::string name = fullPath.substr(fullPath.rfind('/') + 1);
    bool copied = CPlatformDelegate::getInstance()->doCopyPictureToPhoto(fullPath, name, false);
    if (showTip) engine::MessageBox(getLocalString(copied ? "saveTip" : "saveFaild"), "");
}

void saveNode(engine::Node* node, engine::ActionInstant* onSaved, std::string fileName, bool copyToPhotos, bool showTip,
              const std::string& directory) {
    if (!node) return;
    const engine::Size& size = node->getContentSize();
    engine::RenderTexture* target =
        engine::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    // Returning here leaves the previously saved picture and its stored path untouched, and the
    // action does not run.
    if (!target) {
        engine::log("gui/xomUiHelper: cannot save a node of size %gx%g", size.width, size.height);
        return;
    }
    // This reference is copied into the callback below, which keeps the action alive until the
    // save has finished, even if the caller lets go of it.
    engine::RefPtr<engine::ActionInstant> action(onSaved);
    target->render(node);
    if (fileName.empty()) fileName = timeFileName();

    auto* store = engine::UserDefault::getInstance();
    // The old picture goes before the new one is written: both may have the same path, and
    // deleting afterwards would remove the new file. The key is cleared too, so a failed save
    // leaves no path to a deleted file.
    std::string previous = store->getStringForKey("preSaveImageFile", "");
    if (!previous.empty()) {
        engine::FileUtils::getInstance()->removeFile(previous);
        store->setStringForKey("preSaveImageFile", "");
    }

    // The two strings are joined as they are, so a directory has to bring its own trailing
    // separator.
    target->saveToFile(directory + fileName, true,
                       [action, copyToPhotos, showTip](engine::RenderTexture*, const std::string& fullPath) {
                           // An empty path means the save failed: nothing is recorded, and neither
                           // the action nor the photo copy runs.
                           if (fullPath.empty()) return;
                           engine::UserDefault::getInstance()->setStringForKey("preSaveImageFile", fullPath);
                           if (engine::ActionInstant* a = action.get()) {
                               // Run to completion on the spot with a null target, so the action
                               // must not rely on having one. The path is stored before this, and
                               // the photo copy comes after it.
                               a->startWithTarget(nullptr);
                               a->step(0.0f);
                               a->stop();
                           }
                           if (copyToPhotos) copySavedPicture(fullPath, showTip);
                       });
}

}  // namespace

void xom_SaveToFile(engine::Node* node, engine::ActionInstant* onSaved, const std::string& fileName, bool copyToPhotos,
                    bool showTip) {
    saveNode(node, onSaved, fileName, copyToPhotos, showTip, "");
}

void xom_SaveToFile(engine::Node* node, const std::string& fileName, bool copyToPhotos, bool showTip,
                    const std::string& directory) {
    // The null action makes the callback skip that step; the rest of the save is the same.
    saveNode(node, nullptr, fileName, copyToPhotos, showTip, directory);
}
