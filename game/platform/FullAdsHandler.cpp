/*
 * Holds the player behind a touch-blocking layer during an ad or a scene pop, then runs the
 * caller's continuation. showFull() stores the continuation and either starts a 0.1 s timer or
 * asks the platform delegate for the ad; that timer, the ad's close report and the blocker's own
 * callback all end in afterCallAdsCanceld(). onPopScene() uses the same blocker with its own timer
 * and continuation. Both endings pass through cleanFullCallbacks(), which cancels the paths that
 * did not come first.
 */
#include "platform/FullAdsHandler.h"

#include "engine/base/RefPtr.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/Scheduler.h"
#include "i18n/GameGlobals.h"
#include "platform/AdScreens.h"
#include "platform/CPlatformDelegate.h"

namespace {
FullAdsHandler* g_instance = nullptr;
constexpr const char* kBlockerName = "dialog_banLayer";
constexpr int kBlockerZ = 10000;
constexpr const char* kNothingToShowKey = "FullAdsHandler.nothingToShow";
constexpr const char* kPopSceneKey = "FullAdsHandler.popScene";

engine::Scheduler* scheduler() {
    return engine::Director::getInstance()->getScheduler();
}
}  // namespace

FullAdsHandler* FullAdsHandler::getInstance() {
    if (!g_instance) {
        g_instance = new FullAdsHandler();
        engine::GlobalState::add(GameGlobals::FULL_ADS, "FullAdsHandler", &FullAdsHandler::destroyInstance);
    }
    return g_instance;
}

void FullAdsHandler::destroyInstance() {
    // A release and not a delete: the RefPtr held by a flow that is just ending keeps the object
    // until that flow returns.
    if (g_instance) g_instance->release();
    g_instance = nullptr;
}

FullAdsHandler::~FullAdsHandler() {
    // The timers capture this, so they must go with the object; without a director there is no
    // scheduler to clear.
    if (engine::Director* director = engine::Director::peekInstance()) {
        director->getScheduler()->unscheduleAllForTarget(this);
    }
}

void FullAdsHandler::addBlocker() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return;
    engine::Node* blocker = AdScreens::makeBlocker([this](engine::Ref*) { afterCallAdsCanceld(); });
    if (!blocker) return;
    blocker->setName(kBlockerName);
    scene->addChild(blocker, kBlockerZ);
}

void FullAdsHandler::removeBlocker() {
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) {
        // Found by name in the scene running now, so no pointer to the blocker is kept.
        scene->removeChildByName(kBlockerName);
    }
}

void FullAdsHandler::showFull(std::function<void()> continuation, bool skip, bool extra) {
    m_extra = extra;
    addBlocker();
    m_fullCancelCallback = std::move(continuation);
    // With an ad ready and skip false the ad is shown; with skip true, or no ad ready, the timer
    // ends the flow.
    if (!CPlatformDelegate::getInstance()->isFullAdFinished() || skip) {
        scheduler()->schedule(
            [this](float) {
                scheduler()->unschedule(kNothingToShowKey, this);
                afterCallAdsCanceld();
            },
            this, 0.1f, false, kNothingToShowKey);
        return;
    }
    showAvailableFull();
}

void FullAdsHandler::showAvailableFull() {
    // Set before the ad is requested, so a close reported during the show call is caught too.
    CPlatformDelegate::getInstance()->setFullAdClosedCallback([this] { afterCallAdsCanceld(); });
    CPlatformDelegate::getInstance()->doShowInterstitialAd("");
}

void FullAdsHandler::afterCallAdsCanceld() {
    engine::RefPtr<FullAdsHandler> keep(this);
    removeBlocker();
    // Cleared before it runs: the continuation may start the next flow.
    std::function<void()> continuation = std::move(m_fullCancelCallback);
    m_fullCancelCallback = nullptr;
    cleanFullCallbacks();
    if (continuation) continuation();
}

void FullAdsHandler::cleanFullCallbacks() {
    // Dropped without being run: code that wants one to run must move it out first, as
    // afterCallAdsCanceld() and the onPopScene() timer do.
    m_fullCancelCallback = nullptr;
    m_popSceneCallback = nullptr;
    m_extra = false;
    scheduler()->unschedule(kNothingToShowKey, this);
    scheduler()->unschedule(kPopSceneKey, this);
    CPlatformDelegate::getInstance()->setFullAdClosedCallback(nullptr);
}

void FullAdsHandler::onPopScene(std::function<void()> continuation) {
    addBlocker();
    m_popSceneCallback = std::move(continuation);
    scheduler()->schedule(
        [this](float) {
            engine::RefPtr<FullAdsHandler> keep(this);
            scheduler()->unschedule(kPopSceneKey, this);
            removeBlocker();
            std::function<void()> popped = std::move(m_popSceneCallback);
            m_popSceneCallback = nullptr;
            cleanFullCallbacks();
            if (popped) popped();
        },
        this, 0.1f, false, kPopSceneKey);
}
