/*
 * Runs a two-picture switch from touch to callback. The listener is added when the node enters the
 * stage and dropped when it leaves. A touch that begins and ends on the picture without having
 * left it calls startSwitch(), which passes on to onAfterSwitched() to flip the status, swap the
 * texture and tell the callback.
 */
#include "screens/Switcher.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/platform/Director.h"

namespace {

const char* pictureOf(SWITCHER_STATUS status) {
    return status == SWITCHER_STATUS_ON ? "setting/sz_bt_1_1.png" : "setting/sz_bt_1_2.png";
}

}  // namespace

Switcher* Switcher::create(SWITCHER_STATUS status) {
    auto* switcher = new Switcher();
    return engine::autoreleased(switcher, switcher->initWithStatus(status));
}

Switcher::~Switcher() = default;

bool Switcher::initWithStatus(SWITCHER_STATUS status) {
    // Anything but off counts as on, so a stray stored value still shows a picture.
    m_status = status == SWITCHER_STATUS_OFF ? SWITCHER_STATUS_OFF : SWITCHER_STATUS_ON;
    if (!initWithFile(pictureOf(m_status))) {
        engine::log("screens/Switcher: no picture %s; the switch shows nothing", pictureOf(m_status));
        // A missing picture still leaves an initialised, empty sprite, and the answer stays true,
        // so creation does not fail over it.
        init();
    }
    return true;
}

void Switcher::onEnter() {
    engine::Sprite::onEnter();
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        // Refuses a touch while a flip is still telling its callback, so one flip cannot start
        // inside another.
        if (m_switching || !contains(touch)) return false;
        m_touchLeft = false;
        return true;
    };
    listener->onTouchMoved = [this](engine::Touch* touch, engine::Event*) {
        // The mark stays for the rest of the touch: sliding off and back on again does not flip
        // the switch.
        if (!contains(touch)) m_touchLeft = true;
    };
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
        if (!m_touchLeft && contains(touch)) startSwitch();
    };
    listener->onTouchCancelled = [this](engine::Touch*, engine::Event*) { m_touchLeft = true; };
    m_listener = engine::Director::getInstance()->getEventDispatcher()->addListener(listener, this);
}

void Switcher::onExit() {
    m_listener.reset();
    engine::Sprite::onExit();
}

bool Switcher::contains(engine::Touch* touch) const {
    const engine::Size& size = getContentSize();
    return engine::Rect(0, 0, size.width, size.height).containsPoint(convertToNodeSpace(touch->getLocation()));
}

void Switcher::setStatus(SWITCHER_STATUS status) {
    m_status = status == SWITCHER_STATUS_OFF ? SWITCHER_STATUS_OFF : SWITCHER_STATUS_ON;
    setTexture(pictureOf(m_status));
}

void Switcher::startSwitch() {
    m_switching = true;
    onAfterSwitched(this);
}

void Switcher::onAfterSwitched(engine::Ref*) {
    engine::RefPtr<Switcher> keep(this);  // the callback may close the screen holding the switch
    // `on` is the new value, not the old: from OFF it is true, so ON is shown and the callback
    // hears true.
    const bool on = m_status == SWITCHER_STATUS_OFF;
    setStatus(on ? SWITCHER_STATUS_ON : SWITCHER_STATUS_OFF);
    if (m_changedCallback) m_changedCallback(on);
    // Cleared only after the callback returns; `keep` holds the object alive for this write even
    // if the callback let go of the switch.
    m_switching = false;
}
