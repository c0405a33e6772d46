// Bridge to the host's native banner ads ("cn/vantoral/toolkit/AdmobNativeUtils") and its app wall.
// A missing host method makes a command do nothing and the height query answer 0. Main thread only.
#pragma once

#include <functional>
#include <string>

class NativeAdsDelegate {
public:
    static NativeAdsDelegate* getInstance();
    static void destroyInstance();

    void setVerticalGravity(int gravity);
    void showNativeBanner(bool show);
    void hideNativeBanner();
    float getBannerHeight();
    void showNativeAppWall();

    /// Runs once, at the next height report from the host, then is forgotten.
    void setBannerHeightCallback(std::function<void()> callback) { m_heightCallback = std::move(callback); }
    /// The host's report that the banner's height is known.
    void onBannerHeightMeasured();

    static constexpr const char* kClassPath = "cn/vantoral/toolkit/AdmobNativeUtils";
    static constexpr const char* kAppWallClassPath = "cn/vantoral/toolkit/AppWallActivity";

private:
    NativeAdsDelegate() = default;
    std::string m_classPath = kClassPath;
    std::function<void()> m_heightCallback;
};
