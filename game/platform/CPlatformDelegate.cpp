#include "platform/CPlatformDelegate.h"

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Director.h"
#include "engine/services/Scheduler.h"
#include "engine/services/UserDefault.h"
#include "gui/xomUiHelper.h"
#include "i18n/CSingleton.h"
#include "i18n/GameGlobals.h"
#include "platform/CAndroidIosDelegate.h"
#include "platform/CJavaHelper.h"

namespace {

CPlatformDelegate* g_instance = nullptr;
// Each key, together with the target object, names one scheduled callback, so the two delays can
// be pending side by side without replacing each other.
constexpr const char* kBannerShownKey = "CPlatformDelegate.bannerShown";
constexpr const char* kFullAdClosedKey = "CPlatformDelegate.fullAdClosed";

// Looked up on every call and not cached, so that after the singleton is destroyed the next
// request reaches the new object and not a dangling pointer.
CAndroidIosDelegate* platform() {
    return CSingleton<CAndroidIosDelegate>::getInstance();
}

// The actions are plain instant actions with no node to act on: run them the way the action manager would.
void runInstant(engine::ActionInstant* action) {
    // Null simply means that no action was set; doRate() and afterBannerShown() rely on this
    // check.
    if (!action) return;
    // Holds the action for the whole run: it may cause its own slot to be replaced through a
    // setter, which would release the slot's reference while the action is still executing.
    engine::RefPtr<engine::ActionInstant> keep(action);
    action->startWithTarget(nullptr);
    action->step(0.0f);
    action->stop();
}

}  // namespace

bool CPlatformDelegate::isDeviceIPhoneX() const {
    return platform()->isDeviceNotched();
}

CPlatformDelegate* CPlatformDelegate::getInstance() {
    if (!g_instance) {
        g_instance = new CPlatformDelegate();
        engine::GlobalState::add(GameGlobals::PLATFORM, "CPlatformDelegate", &CPlatformDelegate::destroyInstance);
    }
    return g_instance;
}

void CPlatformDelegate::destroyInstance() {
    // Releases and does not delete, because a callback in progress may hold its own reference; the
    // object then goes away when that one is dropped. The next getInstance() builds a new object
    // either way.
    if (g_instance) g_instance->release();
    g_instance = nullptr;
}

CPlatformDelegate::CPlatformDelegate() {
    // Shaking is on until a stored value says otherwise.
    m_shakeEnabled = engine::UserDefault::getInstance()->getBoolForKey("EnableShake", true);
    // Done in the constructor so that the class path is set before this object forwards its first
    // request.
    CAndroidIosDelegate::setFunctionClassPath(host_class::kFunctionLibrary);
}

CPlatformDelegate::~CPlatformDelegate() {
    if (engine::Director* director = engine::Director::peekInstance()) {
        director->getScheduler()->unscheduleAllForTarget(this);
    }
}

void CPlatformDelegate::setBannerShowCall(engine::ActionInstant* action) {
    m_bannerShowCall = action;
}
void CPlatformDelegate::setRateTouchCallBack(engine::ActionInstant* action) {
    m_rateTouchCall = action;
}

void CPlatformDelegate::doShake(int strength) {
    // Tests the cached switch and does not read the stored setting on each shake; a value written
    // to the store elsewhere takes effect here only after getEnableShake() has been called.
    if (m_shakeEnabled) platform()->doShake(strength);
}

void CPlatformDelegate::setBannerVisible(bool visible) {
    // Remembered as well as forwarded: afterBannerShown() reads it to decide whether a banner that
    // appears late has to be hidden again.
    m_bannerVisible = visible;
    platform()->setBannerVisible(visible);
}

void CPlatformDelegate::doRequestFullAd() {
    platform()->doRequestFullAd();
}
bool CPlatformDelegate::isFullAdFinished() {
    return platform()->isFullAdFinished();
}
void CPlatformDelegate::doShowInterstitialAd(const std::string& placement) {
    platform()->doShowInterstitialAd(placement);
}
void CPlatformDelegate::openWebUrl(const std::string& url) {
    platform()->openWebUrl(url);
}
std::string CPlatformDelegate::getCurVersionName() {
    return platform()->getCurVersionName();
}
void CPlatformDelegate::doAlert(const std::string& text) {
    platform()->doAlert(text);
}

bool CPlatformDelegate::doCopyPictureToPhoto(const std::string& path, const std::string& fileName, bool) {
    return platform()->doCopyPictureToPhoto(path, fileName);
}

bool CPlatformDelegate::getEnableShake() {
    // Reads the store again and refreshes the cache, so the answer and the next doShake() agree.
    m_shakeEnabled = engine::UserDefault::getInstance()->getBoolForKey("EnableShake", true);
    return m_shakeEnabled;
}

void CPlatformDelegate::setEnableShake(bool enabled) {
    // The cache serves doShake() in this run, the stored value the next start; both must change
    // together.
    m_shakeEnabled = enabled;
    engine::UserDefault::getInstance()->setBoolForKey("EnableShake", enabled);
}

void CPlatformDelegate::doRate() {
    runInstant(m_rateTouchCall.get());
    platform()->doRate();
}

void CPlatformDelegate::doEventByName(const std::string& name) {
    platform()->doEventByName(name);
}
bool CPlatformDelegate::isNetworkConnected() {
    return platform()->isNetworkConnected();
}
void CPlatformDelegate::startLoadBannerAd() {
    platform()->startLoadBannerAd();
}
bool CPlatformDelegate::getCanPlayVedio() {
    return platform()->getCanPlayVedio();
}
void CPlatformDelegate::doShowVedioAd() {
    platform()->doShowVedioAd();
}
std::string CPlatformDelegate::getAppPageInfo() {
    return platform()->getAppPageInfo();
}
void CPlatformDelegate::setHalfBannerAdVisiable(bool visible) {
    platform()->setHalfBannerAdVisiable(visible);
}
void CPlatformDelegate::setPlayerLevel(int level) {
    platform()->setPlayerLevel(level);
}
void CPlatformDelegate::doEventVaule(const std::string& name, int value) {
    platform()->doEventVaule(name, value);
}
void CPlatformDelegate::doEventPageStart(const std::string& name) {
    platform()->doEventPageStart(name);
}
void CPlatformDelegate::doEventPageEnd(const std::string& name) {
    platform()->doEventPageEnd(name);
}
void CPlatformDelegate::doOpenStoreUrl(const std::string& url) {
    platform()->doOpenStoreUrl(url);
}
void CPlatformDelegate::doOpenStoreUrlForTessaglow(const std::string& url) {
    platform()->doOpenStoreUrlForTessaglow(url);
}
void CPlatformDelegate::doListDeveloperApps(const std::string& developer) {
    platform()->doListDeveloperApps(developer);
}
void CPlatformDelegate::doSendEmail() {
    platform()->doSendEmail();
}
void CPlatformDelegate::showAppWall() {
    platform()->showAppWall();
}

void CPlatformDelegate::setBannerIsAtTop(bool top) {
    m_bannerAtTop = top;
    platform()->setBannerIsAtTop(top);
}

float CPlatformDelegate::getBannerHeight() {
    // A host height of 50 gives 65, and a height of 0 still gives 15.
    return platform()->getBannerHeight() + 15.0f;
}
void CPlatformDelegate::doSetHorizontalAlignment(EHAligment alignment) {
    // The enum travels as a plain number (0, 1 or 2), so renumbering its values would change what
    // the platform layer receives.
    platform()->doSetHorizontalAlignment(static_cast<int>(alignment));
}
void CPlatformDelegate::doShareImage(const std::string& a, const std::string& b, const std::string& c) {
    platform()->doShareImage(a, b, c);
}
std::string CPlatformDelegate::getInstallAppPackages() {
    return platform()->getInstallAppPackages();
}

// Picks the names out of a comma-separated list. With "com.a.bx;1,com.c.dx;2" and the filter
// "com.a", the first item has its ';' at index 8, so its first 7 characters, "com.a.b", are kept;
// the second item does not match. With an empty filter the result is "com.a.b,com.c.d".
std::string CPlatformDelegate::getInstalledGames(const std::string& filter) {
    std::string result;
    for (const std::string& item : splitString(platform()->getInstallAppPackages(), ",")) {
        // The filter is sought in the whole item, including the part after the ';', and is
        // case-sensitive.
        if (!filter.empty() && item.find(filter) == std::string::npos) continue;
        size_t p = item.find(';');
        // An item without a ';' has no name that can be cut out and is left out.
        if (p == std::string::npos) continue;
        if (!result.empty()) result += ",";
        // The host's items carry one character of their own before the ';', which is not part of the name.
        result += item.substr(0, p == 0 ? 0 : p - 1);
    }
    // Callers have to compare with the text "null"; an empty string is not returned.
    return result.empty() ? "null" : result;
}

std::string CPlatformDelegate::getCurrentCountry() {
    return platform()->getCurrentCountry();
}
std::string CPlatformDelegate::getOnlineParam(const std::string& key) {
    return platform()->getOnlineParam(key);
}
bool CPlatformDelegate::getIsShow() {
    return platform()->getIsShow();
}
void CPlatformDelegate::startLoadRewardVideoAds() {
    platform()->startLoadRewardVideoAds();
}
std::string CPlatformDelegate::getReleaseVersion() {
    return platform()->getReleaseVersion();
}
std::string CPlatformDelegate::getDeviceIdentify() {
    return platform()->getDeviceIdentify();
}
void CPlatformDelegate::onVibrate(int milliseconds) {
    platform()->onVibrate(milliseconds);
}
void CPlatformDelegate::onCancelVibrate() {
    platform()->onCancelVibrate();
}
std::string CPlatformDelegate::downloadUrl(const std::string& url) {
    return platform()->downloadUrl(url);
}
std::string CPlatformDelegate::getTotalMemory() {
    return platform()->getTotalMemory();
}
std::string CPlatformDelegate::getMemoryFree() {
    return platform()->getMemoryFree();
}
std::string CPlatformDelegate::getInternalToatalSpace() {
    return platform()->getInternalToatalSpace();
}
int CPlatformDelegate::getCurVersionCode() {
    return platform()->getCurVersionCode();
}
void CPlatformDelegate::showLeaderboard(const std::string& board) {
    platform()->showLeaderboard(board);
}
void CPlatformDelegate::loadMoreScores(const std::string& board) {
    platform()->loadMoreScores(board);
}
void CPlatformDelegate::loadMyScores(const std::string& board) {
    platform()->loadMyScores(board);
}
void CPlatformDelegate::submitScore(const std::string& board, int score) {
    platform()->submitScore(board, score);
}

// Replaces both callbacks at once; passing an empty function switches that report off.
void CPlatformDelegate::setCopyPictureCallbacks(std::function<void()> finished, std::function<void()> failed) {
    m_copyFinishedCallback = std::move(finished);
    m_copyFailedCallback = std::move(failed);
}

void CPlatformDelegate::onBannerShow() {
    // Set at once, before the delayed part, and not reset anywhere in this class:
    // getIsBannerShow() tells that a banner has been reported, while getBannerIsVisible() tells
    // what the game asked for.
    m_bannerShown = true;
    engine::Director::getInstance()->getScheduler()->schedule(
        [this](float) {
            // The timer repeats every 0.1 seconds until it is removed, so it removes itself first
            // to run just once per report.
            engine::Director::getInstance()->getScheduler()->unschedule(kBannerShownKey, this);
            afterBannerShown();
        },
        this, 0.1f, false, kBannerShownKey);
}

void CPlatformDelegate::afterBannerShown() {
    engine::RefPtr<CPlatformDelegate> keep(this);
    engine::NotificationCenter::getInstance()->postNotification("BannerShow");
    engine::NotificationCenter::getInstance()->postNotification("BannerShow2");
    // A banner the game hid before it finished loading would otherwise stay on screen.
    if (!m_bannerVisible) setBannerVisible(false);
    runInstant(m_bannerShowCall.get());
}

// Runs once, half a second after the report. The callback is looked up when the timer fires, so
// one that is set or cleared during that half second is what counts.
void CPlatformDelegate::onFullAdClose() {
    engine::Director::getInstance()->getScheduler()->schedule(
        [this](float) {
            engine::RefPtr<CPlatformDelegate> keep(this);
            // Moved out and cleared before the call, because the callback may register its
            // successor; clearing afterwards would wipe that one. The explicit null is needed as a
            // moved-from std::function has no specified content.
            std::function<void()> callback = std::move(m_fullAdClosedCallback);
            m_fullAdClosedCallback = nullptr;
            if (callback) callback();
        },
        this, 0.0f, 0, 0.5f, false, kFullAdClosedKey);
}

void CPlatformDelegate::doVedioPlayCallBack() {
    if (m_videoEndCallback) {
        // Stays registered for the next video, unlike the interstitial and sign-in callbacks.
        // Calling a copy lets the callback install a replacement without destroying the function
        // that is running.
        std::function<void()> callback = m_videoEndCallback;
        callback();
    }
}

void CPlatformDelegate::onGPLoginSucess() {
    // One-shot: taken out of the member first, so a callback that registers another sign-in
    // handler does not lose it.
    std::function<void()> callback = std::move(m_signInCallback);
    m_signInCallback = nullptr;
    if (callback) callback();
}

// Neither copy report clears its callback, so a pair set once serves later copies too.
void CPlatformDelegate::onCopyPictureToPhotoFinish() {
    if (m_copyFinishedCallback) m_copyFinishedCallback();
}

void CPlatformDelegate::onCopyPictureToPhotoDefeat() {
    if (m_copyFailedCallback) m_copyFailedCallback();
}
