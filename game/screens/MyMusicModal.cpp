/*
 * Sets up a modal layer on its first entry to the stage: a veil, a centred panel, listeners for
 * touches and keys, and last the subclass's build(). Later entries skip all of that and call
 * onReturn() instead. addButton and addText hang their nodes on m_panel, so they can be used from
 * build() onwards but not before the first entry. Handlers that may end in the modal's removal
 * hold a reference to it until they return.
 */
#include "screens/MyMusicModal.h"

#include "data/MySprite.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/platform/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "gui/xomUiHelper.h"
#include "i18n/MultiLangLabelTTF.h"

void MyMusicModal::onEnter() {
    if (m_built) {
        engine::Layer::onEnter();
        // The base has run by now, so onReturn() works on a layer that is back on the stage. The
        // reference covers an override that removes the modal.
        engine::RefPtr<MyMusicModal> keep(this);
        onReturn();
        return;
    }
    m_built = true;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    addChild(engine::LayerColor::create(engine::Color4B(11, 11, 43, 190), win.width, win.height), -1);
    m_panel = xom_CreateSprite("mymusic/panel.png");
    m_panel->setName("mPanel");
    m_panel->setPosition(win.width / 2, win.height / 2);
    addChild(m_panel);

    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    auto* blocker = engine::EventListenerTouchOneByOne::create();
    blocker->setSwallowTouches(true);
    // Swallowing applies to touches a listener has claimed, so answering true for each one is what
    // keeps them from the screen below.
    blocker->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    dispatcher->addEventListenerWithSceneGraphPriority(blocker, this);
    // Kept from the layers below too, so the screen under the panel never takes it for its own back key.
    auto* keys = engine::EventListenerKeyboard::create();
    auto isBack = [](engine::EventKeyboard::KeyCode code) {
        return code == engine::EventKeyboard::KeyCode::KEY_ESCAPE || code == engine::EventKeyboard::KeyCode::KEY_BACK;
    };
    // The press is stopped but not acted on; onBack() waits for the release, so holding the key
    // down does not call it.
    keys->onKeyPressed = [isBack](engine::EventKeyboard::KeyCode code, engine::Event* event) {
        if (isBack(code)) event->stopPropagation();
    };
    keys->onKeyReleased = [this, isBack](engine::EventKeyboard::KeyCode code, engine::Event* event) {
        if (!isBack(code)) return;
        event->stopPropagation();
        engine::RefPtr<MyMusicModal> keep(this);
        onBack();
    };
    dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
    // build() needs m_panel, and running it before the base onEnter lets the base bring the new
    // parts onto the stage together with the layer.
    build();
    engine::Layer::onEnter();
}

// Gives null, with nothing added to the panel, when the button cannot be made. The click handler
// holds the modal while `pressed` runs, because a press may remove the modal and this button with
// it.
MySprite* MyMusicModal::addButton(const char* picture, const char* name, const std::string& key, float x, float y,
                                  std::function<void()> pressed) {
    MySprite* button = MySprite::create(
        picture,
        [this, pressed](engine::Ref*) {
            engine::RefPtr<MyMusicModal> keep(this);
            pressed();
        },
        kClickEffectScale);
    if (!button) return nullptr;
    button->setName(name);
    button->setPosition(x, y);
    const engine::Size& size = button->getContentSize();
    MultiLangLabelTTF* title = MultiLangLabelTTF::create(key, 34, engine::Color3B::WHITE);
    title->setName("Title");
    title->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    title->setPosition(size.width / 2, size.height / 2);
    // Clear of the pill's round ends.
    title->setFitWidth(size.width - size.height * 0.6f);
    button->addChild(title);
    m_panel->addChild(button, 1);
    return button;
}

MultiLangLabelTTF* MyMusicModal::addText(const std::string& key, const char* name, float size, float x, float y,
                                         float width, int lines) {
    MultiLangLabelTTF* text = MultiLangLabelTTF::create(key, size, engine::Size::ZERO, engine::TextHAlignment::CENTER,
                                                        engine::TextVAlignment::CENTER);
    text->setName(name);
    text->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    text->setPosition(x, y);
    if (lines > 1) {
        // A sentence wraps at its own size before it shrinks.
        text->setFitLines(width, size, lines);
    } else {
        text->setFitWidth(width);
    }
    m_panel->addChild(text, 1);
    return text;
}
