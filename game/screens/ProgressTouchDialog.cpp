/*
 * Covers the window while something else is awaited and counts the wait down with a repeating
 * tick. installAsAdWaitCover registers a maker that sets the timeout and the callback before
 * handing the cover over, because onEnter loads the countdown from the timeout. onExit and onEnter
 * settle between them whether the count goes on or starts afresh: a tick that is still scheduled
 * means it goes on.
 */
#include "screens/ProgressTouchDialog.h"

#include "platform/AdScreens.h"

#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "gui/xomUiHelper.h"

namespace {
constexpr const char* kTickKey = "ProgressTouchDialog.tick";
constexpr unsigned int kTickRepeats = 1000;
}  // namespace

ProgressTouchDialog* ProgressTouchDialog::create() {
    auto* dialog = new ProgressTouchDialog();
    dialog->init();
    return engine::autoreleased(dialog);
}

void ProgressTouchDialog::installAsAdWaitCover() {
    AdScreens::setWaitCoverMaker([](int seconds, AdScreens::Timeout onTimeout) -> engine::Node* {
        ProgressTouchDialog* cover = create();
        cover->setTimeoutSeconds(seconds);
        cover->setTimeoutCallback(std::move(onTimeout));
        return cover;
    });
}

bool ProgressTouchDialog::init() {
    engine::Layer::init();
    create_9scale_mask(this)->setOpacity(135);
    engine::Size win = engine::Director::getInstance()->getWinSize();
    m_spinner = xom_CreateSprite("circle_progress.png");
    m_spinner->setPosition(win.width / 2, win.height / 2);
    addChild(m_spinner);

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void ProgressTouchDialog::onEnter() {
    engine::Layer::onEnter();
    // Coming back under a popped scene, the wait goes on where it was rather than starting again.
    if (isScheduled(kTickKey)) return;
    m_remaining = static_cast<float>(m_timeoutSeconds);
    schedule([this](float dt) { onProgressLoadingAni(dt); }, 0.1f, kTickRepeats, 0.0f, kTickKey);
}

void ProgressTouchDialog::onExit() {
    // Taken off a scene that stays: the wait is over. Its scene covered by another: it only pauses.
    engine::Scene* scene = getScene();
    // Unscheduling here is what makes a later onEnter start with the full timeout again.
    if (!scene || scene == engine::Director::getInstance()->getRunningScene()) unschedule(kTickKey);
    engine::Layer::onExit();
}

void ProgressTouchDialog::onProgressLoadingAni(float dt) {
    m_spinner->setRotation(m_spinner->getRotation() + 20.0f);
    if (m_remaining > 0) {
        // The tick that brings the count to zero still returns here; the next one closes the
        // cover.
        m_remaining -= dt;
        return;
    }
    // The callback may remove this dialog; the local reference keeps it alive for the
    // removeFromParent that follows.
    engine::RefPtr<ProgressTouchDialog> keep(this);
    unschedule(kTickKey);
    if (m_timeoutCallback) {
        // Run from a copy, so a callback that sets another one does not destroy the function being
        // executed.
        TimeoutCallback callback = m_timeoutCallback;
        callback(this);
    }
    removeFromParent();
}
