/*
 * Runs a modal panel through its life: set up, shown with an entrance, hidden with an exit,
 * detached from its parent. The layer itself carries the tint and takes the touches, while
 * position and scale animations act on the background panel. Both ways of hiding end in
 * onHideActionEnd(), which does the removal. The touch listener exists only between onEnter() and
 * onExit().
 */
#include "gui/xomUIDialog.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "gui/xomUiHelper.h"

using engine::Director;

namespace {
// Where the panel starts its entrance: below its resting scale by a fixed step, whatever the overshoot.
constexpr float kEntranceStart = 0.05f;
}  // namespace

// The dispatcher forgets a node's listeners when the node is destroyed.
xomUIDialog::~xomUIDialog() = default;

bool xomUIDialog::initWithBackground(const std::string& image, const engine::Color4B& maskColor) {
    engine::Size win = Director::getInstance()->getWinSize();
    initWithColor(maskColor, win.width, win.height);
    m_maskColor = maskColor;
    // A repeated call replaces the old panel, so two never lie on top of each other.
    if (m_background) {
        m_background->removeFromParent();
        m_background = nullptr;
    }
    m_background = image.empty() ? engine::Scale9Sprite::create() : xom_CreateScale9Sprite(image, engine::Size::ZERO);
    xom_ToNodeCenter(m_background, nullptr);
    addChild(m_background);
    return true;
}

void xomUIDialog::setBackgroundSize(float width, float height) {
    if (m_background) m_background->setPreferredSize(engine::Size(width, height));
}

void xomUIDialog::setPosition(const engine::Vec2& position) {
    if (m_background) {
        m_background->setPosition(position);
    } else {
        engine::LayerColor::setPosition(position);
    }
}

const engine::Vec2& xomUIDialog::getPosition() const {
    return m_background ? m_background->getPosition() : engine::LayerColor::getPosition();
}

void xomUIDialog::show(engine::Node* parent) {
    engine::RefPtr<xomUIDialog> keep(this);  // leaving the old parent must not free it
    engine::Size win = Director::getInstance()->getWinSize();
    // Initialising the layer again picks up the current window size and any tint set since the
    // last show.
    initWithColor(m_maskColor, win.width, win.height);
    if (getParent()) removeFromParentAndCleanup(false);
    m_parent = parent;

    engine::Action* entrance = nullptr;
    if (m_showAction) {
        // A clone is played, so the stored action can serve again at the next show.
        entrance = m_showAction->clone();
    } else if (m_animate && m_background) {
        // With a base scale of 1 and the default overshoot, the panel starts at 0.95, grows to
        // 1.05 in 0.15 s and settles at 1 in 0.1 s.
        entrance = engine::Sequence::create(
            {engine::ScaleTo::create(0.15f, m_baseScale + m_overshoot), engine::ScaleTo::create(0.1f, m_baseScale)});
    }
    if (!parent) parent = Director::getInstance()->getRunningScene();
    if (entrance && m_background) {
        m_background->setScale(m_baseScale - kEntranceStart);
        m_background->runAction(entrance);
    }
    if (parent) parent->addChild(this, m_zOrder);
}

void xomUIDialog::hide() {
    // The flag is not cleared here or in show(), so a second call returns at once and cannot
    // restart the exit.
    if (m_hiding) return;
    m_hiding = true;
    if (m_animate && m_background) {
        engine::Action* end = engine::CallFunc::create([this] { onHideActionEnd(); });
        engine::Action* exit = end;
        if (m_hideAction) {
            auto* played = dynamic_cast<engine::FiniteTimeAction*>(m_hideAction->clone());
            // Removal is chained behind the exit action. If the clone is not a finite-time action
            // it cannot go into a sequence, and the removal call runs alone.
            if (played) exit = engine::Sequence::create({played, static_cast<engine::FiniteTimeAction*>(end)});
        }
        // An entrance still in progress would otherwise go on scaling the panel during the exit.
        m_background->stopAllActions();
        m_background->runAction(exit);
        return;
    }
    onHideActionEnd();
}

void xomUIDialog::onHideActionEnd() {
    if (getParent()) removeFromParentAndCleanup(m_cleanup);
}

void xomUIDialog::onEnter() {
    engine::LayerColor::onEnter();
    // A live handle means the listener is already registered; a second one would handle each touch
    // twice.
    if (m_touch) return;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    m_touch = Director::getInstance()->getEventDispatcher()->addListener(listener, this);
}

void xomUIDialog::onExit() {
    m_touch.reset();
    engine::LayerColor::onExit();
}

bool xomUIDialog::onTouchBegan(engine::Touch*, engine::Event*) {
    // Claiming the touch makes the swallowing listener keep it from those behind; a hidden dialog
    // declines, so the touch passes through.
    return isVisible();
}

void xomUIDialog::onTouchMoved(engine::Touch*, engine::Event*) {}

void xomUIDialog::onTouchEnded(engine::Touch*, engine::Event*) {}
