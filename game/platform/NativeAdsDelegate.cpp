/*
 * Forwards banner and app-wall commands to static host methods and reports once when the banner's
 * height is known. A caller sets the height callback, waits for onBannerHeightMeasured(), and can
 * then read the value with getBannerHeight(), since the report itself carries no number.
 */
#include "platform/NativeAdsDelegate.h"

#include "engine/services/HostBridge.h"
#include "i18n/GameGlobals.h"

using engine::HostBridge;

namespace {
NativeAdsDelegate* g_instance = nullptr;
}

NativeAdsDelegate* NativeAdsDelegate::getInstance() {
    if (!g_instance) {
        g_instance = new NativeAdsDelegate();
        engine::GlobalState::add(GameGlobals::NATIVE_ADS, "NativeAdsDelegate", &NativeAdsDelegate::destroyInstance);
    }
    return g_instance;
}

void NativeAdsDelegate::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

void NativeAdsDelegate::setVerticalGravity(int gravity) {
    HostBridge::callStaticVoidMethod(m_classPath, "setVerticalGravity", "(I)V", gravity);
}

void NativeAdsDelegate::showNativeBanner(bool show) {
    HostBridge::callStaticVoidMethod(m_classPath, "showBanner", "(Z)V", show);
}

void NativeAdsDelegate::hideNativeBanner() {
    HostBridge::callStaticVoidMethod(m_classPath, "hideBanner", "()V");
}

float NativeAdsDelegate::getBannerHeight() {
    return HostBridge::callStaticFloatMethod(m_classPath, "getBannerHeight", "()F");
}

void NativeAdsDelegate::showNativeAppWall() {
    // The app wall lives in a host class of its own, so m_classPath is not used here.
    HostBridge::callStaticVoidMethod(kAppWallClassPath, "start", "()V");
}

void NativeAdsDelegate::onBannerHeightMeasured() {
    // Emptied before the call, so the callback can register another one for the next report.
    auto callback = std::move(m_heightCallback);
    m_heightCallback = nullptr;
    if (callback) callback();
}
