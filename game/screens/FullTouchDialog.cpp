/*
 * Blocks touches with a transparent mask and a swallowing listener while a repeating tick counts
 * the remaining time down to a callback. The tick runs only between onEnter() and onExit(), but
 * the remaining time is kept, so a layer that leaves with 2 s left continues from there.
 */
#include "screens/FullTouchDialog.h"

#include "platform/AdScreens.h"

#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scale9Sprite.h"
#include "gui/xomUiHelper.h"

namespace {
constexpr const char* kTickKey = "FullTouchDialog.tick";
constexpr unsigned int kTickRepeats = 1000;
}  // namespace

FullTouchDialog* FullTouchDialog::create() {
    auto* dialog = new FullTouchDialog();
    dialog->init();
    return engine::autoreleased(dialog);
}

void FullTouchDialog::installAsAdBlocker() {
    // AdScreens receives only a maker that answers a plain node, and each call builds a fresh
    // blocker with its own timeout.
    AdScreens::setBlockerMaker([](AdScreens::Timeout onTimeout) -> engine::Node* {
        FullTouchDialog* blocker = create();
        blocker->setTimeoutCallback(std::move(onTimeout));
        return blocker;
    });
}

bool FullTouchDialog::init() {
    engine::Layer::init();
    engine::Scale9Sprite* mask = create_9scale_mask(this);
    mask->setName("bg");
    mask->setOpacity(0);

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void FullTouchDialog::onEnter() {
    engine::Layer::onEnter();
    // 1000 repeats at 0.1 s cover about 100 s, far more than the countdown needs.
    schedule([this](float dt) { onProgressLoading(dt); }, 0.1f, kTickRepeats, 0.0f, kTickKey);
}

void FullTouchDialog::onExit() {
    unschedule(kTickKey);
    engine::Layer::onExit();
}

void FullTouchDialog::onProgressLoading(float dt) {
    // The tick that uses up the time only subtracts; the callback comes on the following one,
    // after roughly 5.1 s.
    if (m_remaining > 0) {
        m_remaining -= dt;
        return;
    }
    // The callback may remove this dialog, so a reference is held, and the tick is stopped first
    // so that it cannot fire again.
    engine::RefPtr<FullTouchDialog> keep(this);
    unschedule(kTickKey);
    if (m_timeoutCallback) {
        TimeoutCallback callback = m_timeoutCallback;
        callback(this);
    }
}
