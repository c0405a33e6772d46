/*
 * Gives a scene its background layer and its input wiring, both tied to the scene's time on the
 * stage. onEnter builds fresh listeners whose callbacks forward to the virtual handlers, and
 * onExit drops them through their handles, so a subclass reacts by overriding handlers and need
 * not register anything itself. The touch switches are read in onEnter: they must be set before
 * the scene enters, and a change made on the stage waits for the next entry.
 */
#include "app/CSceneEx.h"

#include <climits>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/platform/Director.h"
#include "engine/scene/LayerColor.h"

bool CSceneEx::m_isEnableBgColor = true;

// The shared flag is read once, here, so switching it later leaves existing scenes as they are.
CSceneEx::CSceneEx() {
    if (m_isEnableBgColor) setSceneBgColor(engine::Color4B::WHITE);
}

CSceneEx::~CSceneEx() = default;

void CSceneEx::setSceneBgColor(const engine::Color4B& color) {
    // An existing layer takes only red, green and blue, so the alpha passed here counts only when
    // the layer is created.
    if (m_bgLayer) {
        m_bgLayer->setColor(engine::Color3B(color.r, color.g, color.b));
        return;
    }
    m_bgLayer = engine::LayerColor::create(color);
    addChild(m_bgLayer, -2);
}

void CSceneEx::removeBgColor() {
    if (!m_bgLayer) return;
    m_bgLayer->removeFromParent();
    // Clearing the pointer lets a later setSceneBgColor() build a new layer instead of recolouring
    // a removed one.
    m_bgLayer = nullptr;
}

void CSceneEx::onKeyPressed(engine::EventKeyboard::KeyCode, engine::Event*) {}

void CSceneEx::onKeyReleased(engine::EventKeyboard::KeyCode code, engine::Event*) {
    if (code == engine::EventKeyboard::KeyCode::KEY_BACK) {
        onkeyBack();
    } else if (code == engine::EventKeyboard::KeyCode::KEY_MENU) {
        onKeyMenu();
    }
}

// Declines each touch by default, so the listener swallows nothing until a subclass overrides this
// to return true.
bool CSceneEx::TouchBegin(engine::Touch*, engine::Event*) {
    return false;
}
void CSceneEx::TouchMoved(engine::Touch*, engine::Event*) {}
void CSceneEx::TouchEnded(engine::Touch*, engine::Event*) {}
bool CSceneEx::top_touchBegin(engine::Touch*, engine::Event*) {
    return false;
}
void CSceneEx::top_touchMoved(engine::Touch*, engine::Event*) {}
void CSceneEx::top_touchEnded(engine::Touch*, engine::Event*) {}

void CSceneEx::end() {
    engine::Director::getInstance()->end();
}

void CSceneEx::onEnter() {
    engine::Scene::onEnter();
    m_isActive = true;
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();

    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](engine::EventKeyboard::KeyCode c, engine::Event* e) { onKeyPressed(c, e); };
    keys->onKeyReleased = [this](engine::EventKeyboard::KeyCode c, engine::Event* e) { onKeyReleased(c, e); };
    m_keyListener = dispatcher->addListener(keys, this);

    if (m_touchEnabled) {
        auto* touches = engine::EventListenerTouchOneByOne::create();
        touches->setSwallowTouches(true);
        touches->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return TouchBegin(t, e); };
        touches->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { TouchMoved(t, e); };
        touches->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { TouchEnded(t, e); };
        m_touchListener = dispatcher->addListener(touches, this);
    }
    if (m_topTouchEnabled) {
        // The node stays across leaving and entering the stage; only its listener comes and goes.
        if (!m_topTouchNode) {
            m_topTouchNode = engine::Node::create();
            addChild(m_topTouchNode, INT_MIN);
        }
        auto* top = engine::EventListenerTouchOneByOne::create();
        top->setSwallowTouches(true);
        top->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return top_touchBegin(t, e); };
        top->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { top_touchMoved(t, e); };
        top->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { top_touchEnded(t, e); };
        m_topTouchListener = dispatcher->addListener(top, m_topTouchNode);
    }
}

void CSceneEx::onExit() {
    // The callbacks capture this, so the listeners are let go before the scene finishes leaving.
    m_keyListener.reset();
    m_touchListener.reset();
    m_topTouchListener.reset();
    engine::Scene::onExit();
    m_isActive = false;
}
