/*
 * Shows a full-screen placeholder with a countdown and a Close button, and reports whether the
 * countdown ran out. update() at the end of the countdown and the button through close() both lead
 * to finish(), which records the outcome and pops the scene. The callback waits for onExit(), when
 * the scene is leaving the stage. m_done makes the first outcome final.
 */
#include "host/desktop/DemoAdScene.h"

#include <cmath>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/platform/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"

namespace host {

using engine::Color4B;
using engine::Label;
using engine::LayerColor;
using engine::Size;
using engine::Vec2;

DemoAdScene* DemoAdScene::create(Kind kind, float seconds, Finished finished) {
    auto* scene = new DemoAdScene();
    scene->initAd(kind, seconds, std::move(finished));
    return engine::autoreleased(scene);
}

bool DemoAdScene::initAd(Kind kind, float seconds, Finished finished) {
    Scene::init();
    m_kind = kind;
    m_remaining = seconds;
    m_finished = std::move(finished);

    Size win = engine::Director::getInstance()->getWinSize();
    auto* root = LayerColor::create(Color4B(24, 18, 48, 255), win.width, win.height);
    addChild(root, 0, "mDemoAd");

    auto* banner = LayerColor::create(Color4B(230, 180, 20, 255), win.width, 120);
    banner->setPosition(0, win.height * 0.70f);
    root->addChild(banner);
    auto* title = Label::createWithSystemFont("DEMO AD", "", 72);
    title->setTextColor(Color4B(24, 18, 48, 255));
    title->setPosition(win.width / 2, 60);
    banner->addChild(title);

    const char* what = kind == Kind::Rewarded ? "Rewarded video placeholder" : "Interstitial placeholder";
    auto* note = Label::createWithSystemFont(std::string(what) + "\nnot a real advertisement", "", 36,
                                             Size(win.width - 80, 0), engine::TextHAlignment::CENTER);
    note->setPosition(win.width / 2, win.height * 0.58f);
    root->addChild(note);

    m_countdown = Label::createWithSystemFont("", "", 48);
    m_countdown->setPosition(win.width / 2, win.height * 0.45f);
    root->addChild(m_countdown, 0, "mCountdown");
    // Fills the label now, so the full time is shown before the first update(). It reads m_kind,
    // m_remaining and m_countdown, which must be set by this point.
    showRemaining();

    auto* button = LayerColor::create(Color4B(200, 40, 60, 255), 200, 90);
    button->setPosition(win.width - 230, win.height - 130);
    root->addChild(button, 1, "mClose");
    auto* cross = Label::createWithSystemFont("Close", "", 40);
    cross->setPosition(100, 45);
    button->addChild(cross);

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // The position is tested only when the touch begins, so a touch that starts on the button
    // closes the ad wherever it is lifted. Returning false leaves a miss to the cover listener.
    listener->onTouchBegan = [button](engine::Touch* touch, engine::Event*) {
        Vec2 p = button->convertToNodeSpace(touch->getLocation());
        Size s = button->getContentSize();
        return p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height;
    };
    listener->onTouchEnded = [this](engine::Touch*, engine::Event*) { close(); };
    // The button's listener has to see a touch before the one on root does, because that one
    // accepts whatever reaches it.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, button);

    // Everything under the placeholder is covered: touches that miss the button go nowhere.
    auto* cover = engine::EventListenerTouchOneByOne::create();
    cover->setSwallowTouches(true);
    cover->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(cover, root);
    return true;
}

void DemoAdScene::onEnter() {
    Scene::onEnter();
    scheduleUpdate();
}

void DemoAdScene::update(float dt) {
    if (m_done) return;
    m_remaining -= dt;
    if (m_remaining <= 0) {
        // Clamped so that getRemaining() reports 0 rather than a small negative number after the
        // countdown ends.
        m_remaining = 0;
        finish(true);
        return;
    }
    showRemaining();
}

void DemoAdScene::close() {
    // With a duration of 0, closing before the first update() already counts as completed. Once an
    // outcome is recorded, finish() ignores the call.
    finish(m_remaining <= 0);
}

void DemoAdScene::showRemaining() {
    // Rounded up, so 2.1 seconds left reads "3 s" and the last second reads "1 s" instead of "0
    // s".
    int seconds = static_cast<int>(std::ceil(m_remaining));
    std::string text = m_kind == Kind::Rewarded ? "Reward in " : "Closes in ";
    m_countdown->setString(text + std::to_string(seconds) + " s");
}

void DemoAdScene::finish(bool completed) {
    if (m_done) return;
    m_done = true;
    m_completed = completed;
    unscheduleUpdate();
    engine::Director* director = engine::Director::getInstance();
    // popScene() takes no scene as argument, so it is called only while this scene is the running
    // one. Otherwise the outcome is just recorded, and onExit() reports it later.
    if (director->getRunningScene() == this) director->popScene();
}

// The Director has made the game's scene the running one before this scene exits, so whatever the
// outcome sets off finds the game on stage.
void DemoAdScene::onExit() {
    Scene::onExit();
    // An exit before any outcome reports nothing and keeps the callback for a later exit.
    if (!m_done || !m_finished) return;
    // Moved to a local and cleared before the call, so a second exit cannot report again and the
    // callable stays alive even if the call leads to this scene's release.
    Finished finished = std::move(m_finished);
    m_finished = nullptr;
    finished(m_completed);
}

}  // namespace host
