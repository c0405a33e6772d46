/*
 * Forwards rewarded-ad requests to the host class named by m_classPath and runs the callbacks its
 * reports fire. The video flow fills the callback fields, asks for a video, and each report then
 * passes through fire().
 */
#include "platform/CAdsDelegate.h"

#include "engine/base/RefPtr.h"
#include "engine/services/HostBridge.h"
#include "i18n/GameGlobals.h"

using engine::HostBridge;

namespace {
CAdsDelegate* g_instance = nullptr;
}

CAdsDelegate* CAdsDelegate::getInstance() {
    if (!g_instance) {
        g_instance = new CAdsDelegate();
        engine::GlobalState::add(GameGlobals::ADS, "CAdsDelegate", &CAdsDelegate::destroyInstance);
    }
    return g_instance;
}

void CAdsDelegate::destroyInstance() {
    if (g_instance) g_instance->release();
    g_instance = nullptr;
}

void CAdsDelegate::startLoadAds() {
    HostBridge::callStaticVoidMethod(m_classPath, "startLoadAds", "()V");
}

void CAdsDelegate::requestAds() {
    HostBridge::callStaticVoidMethod(m_classPath, "requestAds", "()V");
}

bool CAdsDelegate::isRewardedAdLoaded() {
    return HostBridge::callStaticBooleanMethod(m_classPath, "isRewardedAdLoaded", "()Z");
}

void CAdsDelegate::showReardedAd(const std::string& a, const std::string& b) {
    // Set before the host call and whatever its outcome, as the call's result is not looked at.
    m_isCurrentSceneActive = true;
    HostBridge::callStaticVoidMethod(m_classPath, "showReardedAd", "(Ljava/lang/String;Ljava/lang/String;)V", a, b);
}

// Leaves fullAdCanceledCallback alone; cleanFullCallbacks() empties that one.
void CAdsDelegate::cleanRewardedCallbacks() {
    loadedCallback = nullptr;
    viewedCallback = nullptr;
    clickedCallback = nullptr;
    canceledCallback = nullptr;
}

void CAdsDelegate::fire(const std::function<void()>& callback) {
    if (!callback) return;
    std::function<void()> copy = callback;
    // Holds a reference while the callback runs, so a callback that calls destroyInstance() does
    // not delete the delegate under its caller.
    engine::RefPtr<CAdsDelegate> keep(g_instance);
    copy();
}
