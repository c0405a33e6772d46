/*
 * Maps each service request to one static host method and hands back the host's answer unchanged.
 * Calls take one of three routes: vibration, notch and photo calls go straight to HostBridge with
 * the class path stored here; most others use the "Function" helpers of CJavaHelper; the
 * rewarded-video group uses its "RewardVideoActivity" helpers. The class path is the only state,
 * shared by all instances, and has to be set before the first route is used.
 */
#include "platform/CAndroidIosDelegate.h"

#include "engine/services/HostBridge.h"
#include "platform/CJavaHelper.h"

namespace {
// A function-local static is built on first use, so the path can be set during start-up whatever
// the order in which other globals are initialised.
std::string& functionClassPath() {
    static std::string path;
    return path;
}

// The global state's teardown: a fresh process has no class path set.
void forgetFunctionClassPath() {
    functionClassPath().clear();
}
}  // namespace

void CAndroidIosDelegate::setFunctionClassPath(const std::string& path) {
    engine::GlobalState::add(GameGlobals::FUNCTION_CLASS_PATH, "CAndroidIosDelegate class path",
                             &forgetFunctionClassPath);
    functionClassPath() = path;
}
// Returns a reference to the shared string, not a copy: a caller that holds on to it sees later
// changes and the teardown's clearing.
const std::string& CAndroidIosDelegate::getFunctionClassPath() {
    return functionClassPath();
}

void CAndroidIosDelegate::doShake(int strength) {
    // The bridge's false result is treated as a missing host method and reported through
    // alertMissing(). "(I)V" is the JNI signature for one int and no result, and has to agree with
    // the argument passed.
    if (!engine::HostBridge::callStaticVoidMethod(getFunctionClassPath(), "doShake", "(I)V", strength)) {
        CJavaHelper::alertMissing(getFunctionClassPath());
    }
}

void CAndroidIosDelegate::onVibrate(int milliseconds) {
    // The host's name for this is "vibrate", without the "on" of the C++ method.
    if (!engine::HostBridge::callStaticVoidMethod(getFunctionClassPath(), "vibrate", "(I)V", milliseconds)) {
        CJavaHelper::alertMissing(getFunctionClassPath());
    }
}

// Most hosts have no notch to report; their silence is an answer, not a fault worth a log line.
bool CAndroidIosDelegate::isDeviceNotched() {
    // Looked up first so that an absent method ends here quietly. Both lines must name the same
    // class, method and signature, or the check says nothing about the call.
    if (!engine::HostBridge::find(getFunctionClassPath(), "isDeviceIPhoneX", "()Z")) return false;
    return engine::HostBridge::callStaticBooleanMethod(getFunctionClassPath(), "isDeviceIPhoneX", "()Z");
}

void CAndroidIosDelegate::onCancelVibrate() {
    if (!engine::HostBridge::callStaticVoidMethod(getFunctionClassPath(), "cancelVibrate", "()V")) {
        CJavaHelper::alertMissing("cancelVibrate");
    }
}

bool CAndroidIosDelegate::doCopyPictureToPhoto(const std::string& path, const std::string& fileName) {
    // The signature stands for two strings in and a boolean out. No missing-method report is made
    // here, so a caller cannot tell a failed copy from a host without the method: both give false.
    return engine::HostBridge::callStaticBooleanMethod(getFunctionClassPath(), "copyToPhoto",
                                                       "(Ljava/lang/String;Ljava/lang/String;)Z", path, fileName);
}

// From here on the class path stored above is no longer passed; CJavaHelper settles the class. The
// helper's name spells the call's shape, result first and then arguments:
// callStaticVoidString_IntFunction returns nothing and takes a string and an int. A new call needs
// the helper that matches the host method's shape.
void CAndroidIosDelegate::setBannerVisible(bool visible) {
    CJavaHelper::callStaticVoidBoolFunction("setBannerVisible", visible);
}
void CAndroidIosDelegate::setBannerIsAtTop(bool top) {
    // The host method is "setBannerIsTop", without the "At" of the C++ name.
    CJavaHelper::callStaticVoidBoolFunction("setBannerIsTop", top);
}
void CAndroidIosDelegate::startLoadBannerAd() {
    // CAdsDelegate calls a method of the same name on its own class path; this call goes through
    // CJavaHelper instead, so a change to one does not reach the other.
    CJavaHelper::callStaticVoidVoidFunction("startLoadAds");
}
float CAndroidIosDelegate::getBannerHeight() {
    return CJavaHelper::callStaticFloatVoidFunction("getBannerHeight");
}
void CAndroidIosDelegate::setHalfBannerAdVisiable(bool visible) {
    // Host methods are found by their exact name, so the odd spellings in these strings have to
    // stay as the host declares them, here and in the calls below.
    CJavaHelper::callStaticVoidBoolFunction("setHalfBannerAdVisiable", visible);
}
void CAndroidIosDelegate::doRequestFullAd() {
    CJavaHelper::callStaticVoidVoidFunction("doRequestFullAd");
}
bool CAndroidIosDelegate::isFullAdFinished() {
    return CJavaHelper::callStaticBoolVoidFunction("isFullAdFinished");
}
void CAndroidIosDelegate::doShowInterstitialAd(const std::string& placement) {
    // Reaches the host as "doShowFullAd" with a placement. showFullAd() further down is a separate
    // call, without a placement and through the other helper family.
    CJavaHelper::callStaticVoidStringFunction("doShowFullAd", placement);
}
bool CAndroidIosDelegate::getCanPlayVedio() {
    return CJavaHelper::callStaticBoolVoidFunction("canShowVedioAd");
}
// Does not ask getCanPlayVedio() itself; a caller that cares whether a video can be shown has to
// ask first.
void CAndroidIosDelegate::doShowVedioAd() {
    CJavaHelper::callStaticVoidVoidFunction("doShowVedioAd");
}

void CAndroidIosDelegate::openWebUrl(const std::string& url) {
    CJavaHelper::callStaticVoidStringFunction("openWebUrl", url);
}
std::string CAndroidIosDelegate::getCurVersionName() {
    return CJavaHelper::callStaticStringVoidFunction("getCurVersionName");
}
int CAndroidIosDelegate::getCurVersionCode() {
    return CJavaHelper::callStaticIntVoidFunction("getCurVersionCode");
}
void CAndroidIosDelegate::doAlert(const std::string& text) {
    CJavaHelper::callStaticVoidStringFunction("alert", text);
}
void CAndroidIosDelegate::doRate() {
    CJavaHelper::callStaticVoidVoidFunction("doRate");
}
void CAndroidIosDelegate::doEventByName(const std::string& name) {
    CJavaHelper::callStaticVoidStringFunction("doEventByName", name);
}
void CAndroidIosDelegate::doEventVaule(const std::string& name, int value) {
    CJavaHelper::callStaticVoidString_IntFunction("doEventVaule", name, value);
}
void CAndroidIosDelegate::doEventPageStart(const std::string& name) {
    CJavaHelper::callStaticVoidStringFunction("doEventPageStart", name);
}
void CAndroidIosDelegate::doEventPageEnd(const std::string& name) {
    CJavaHelper::callStaticVoidStringFunction("doEventPageEnd", name);
}
void CAndroidIosDelegate::setPlayerLevel(int level) {
    CJavaHelper::callStaticVoidIntFunction("setPlayerLevel", level);
}
bool CAndroidIosDelegate::isNetworkConnected() {
    return CJavaHelper::callStaticBoolVoidFunction("isNetworkConnected");
}
std::string CAndroidIosDelegate::getAppPageInfo() {
    // Asks the host for "getPackageInfo"; search for that name, not the C++ one, on the host side.
    return CJavaHelper::callStaticStringVoidFunction("getPackageInfo");
}
void CAndroidIosDelegate::doOpenStoreUrl(const std::string& url) {
    CJavaHelper::callStaticVoidStringFunction("doOpenStoreUrl", url);
}
void CAndroidIosDelegate::doOpenStoreUrlForTessaglow(const std::string& url) {
    CJavaHelper::callStaticVoidStringFunction("doOpenStoreUrlForTessaglow", url);
}
void CAndroidIosDelegate::doListDeveloperApps(const std::string& developer) {
    CJavaHelper::callStaticVoidStringFunction("doListDeveloperApps", developer);
}
void CAndroidIosDelegate::doSendEmail() {
    CJavaHelper::callStaticVoidVoidFunction("doSendEmail");
}
void CAndroidIosDelegate::showAppWall() {
    CJavaHelper::callStaticVoidVoidFunction("showAppWall");
}
void CAndroidIosDelegate::doSetHorizontalAlignment(int alignment) {
    CJavaHelper::callStaticVoidIntFunction("setHorizontalAlignment", alignment);
}
void CAndroidIosDelegate::doShareImage(const std::string& a, const std::string& b, const std::string& c) {
    // The three strings are passed on in the order given, with no check of their content.
    CJavaHelper::callStaticVoidString3Function("doShareImage", a, b, c);
}
std::string CAndroidIosDelegate::getInstallAppPackages() {
    // Some host names start with a capital, as here and in "GetOnlineParam", "GetReleaseVersion"
    // and "GetDeviceIdentify"; the lookup is case-sensitive.
    return CJavaHelper::callStaticStringVoidFunction("GetInstallApps");
}
std::string CAndroidIosDelegate::getCurrentCountry() {
    return CJavaHelper::callStaticStringVoidFunction("getCurrentCountry");
}
std::string CAndroidIosDelegate::getOnlineParam(const std::string& key) {
    // Asks the host for the value of one key. It shares nothing with COnlineParamsManager, which
    // fetches the whole list over HTTP and answers through a callback.
    return CJavaHelper::callStaticString_StringFunction("GetOnlineParam", key);
}
std::string CAndroidIosDelegate::getReleaseVersion() {
    return CJavaHelper::callStaticStringVoidFunction("GetReleaseVersion");
}
std::string CAndroidIosDelegate::getDeviceIdentify() {
    return CJavaHelper::callStaticStringVoidFunction("GetDeviceIdentify");
}
std::string CAndroidIosDelegate::downloadUrl(const std::string& url) {
    // The result is the host method's own return value, not a later callback, so the caller waits
    // for as long as the host takes.
    return CJavaHelper::callStaticString_StringFunction("downloadUrl", url);
}
std::string CAndroidIosDelegate::getTotalMemory() {
    // This and the next two sizes come back as the host's text; a caller that needs numbers has to
    // parse them.
    return CJavaHelper::callStaticStringVoidFunction("getTotalMemory");
}
std::string CAndroidIosDelegate::getMemoryFree() {
    return CJavaHelper::callStaticStringVoidFunction("getMemoryFree");
}
std::string CAndroidIosDelegate::getInternalToatalSpace() {
    return CJavaHelper::callStaticStringVoidFunction("getInternalToatalSpace");
}
void CAndroidIosDelegate::showLeaderboard(const std::string& board) {
    CJavaHelper::callStaticVoidStringFunction("showLeaderboard", board);
}
void CAndroidIosDelegate::loadMoreScores(const std::string& board) {
    CJavaHelper::callStaticVoidStringFunction("loadMoreScores", board);
}
void CAndroidIosDelegate::loadMyScores(const std::string& board) {
    CJavaHelper::callStaticVoidStringFunction("loadMyScores", board);
}
void CAndroidIosDelegate::submitScore(const std::string& board, int score) {
    CJavaHelper::callStaticVoidString_IntFunction("submitScore", board, score);
}

// From here to showFullAd() the calls use the "RewardVideoActivity" helpers. A method moved
// between the two families would be sent to the other family's target, even if its name stayed the
// same.
bool CAndroidIosDelegate::getIsShow() {
    return CJavaHelper::callStaticBoolVoidRewardVideoActivity("getIsShow");
}
void CAndroidIosDelegate::startLoadRewardVideoAds() {
    // The host method called is "showAd", although the C++ name speaks only of loading.
    CJavaHelper::callStaticVoidVoidRewardVideoActivity("showAd");
}
void CAndroidIosDelegate::setBannerDestroy() {
    CJavaHelper::callStaticVoidVoidRewardVideoActivity("setBannerDestroy");
}
void CAndroidIosDelegate::setLoadBannerAd() {
    CJavaHelper::callStaticVoidVoidRewardVideoActivity("setLoadBannerAd");
}
void CAndroidIosDelegate::setRequestPermission() {
    CJavaHelper::callStaticVoidVoidRewardVideoActivity("setRequestPermission");
}
void CAndroidIosDelegate::setBannerGravity(bool value) {
    CJavaHelper::callStaticVoidBoolRewardVideoActivity("setBannerGravity", value);
}
void CAndroidIosDelegate::setBannerVisibility(bool value) {
    // Not the same as setBannerVisible(), which calls another host method through the "Function"
    // helpers; neither call updates the other.
    CJavaHelper::callStaticVoidBoolRewardVideoActivity("setBannerVisibility", value);
}
bool CAndroidIosDelegate::getIsFullShow() {
    return CJavaHelper::callStaticBoolVoidRewardVideoActivity("getIsFullShow");
}
void CAndroidIosDelegate::showFullAd() {
    CJavaHelper::callStaticVoidVoidRewardVideoActivity("showFullAd");
}

bool CAndroidIosDelegate::isBannerAdLoaded() {
    // Back to the "Function" helpers for the last two calls.
    return CJavaHelper::callStaticBoolVoidFunction("isBannerAdLoaded");
}
void CAndroidIosDelegate::addNoticfy(int seconds) {
    CJavaHelper::callStaticVoidIntFunction("addNoticfy", seconds);
}
