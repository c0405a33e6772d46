// The desktop's "cn/vantoral/toolkit/FunctionLibrary" (everything but its ad methods, which AdsHost
// owns): version, vibration as a window shake, banner state, alerts as message boxes, web links through
// UrlOpener, copy to photos, analytics by name, and desktop answers to the phone-only queries.
#pragma once

#include <memory>
#include <string>

#include "host/desktop/HostMethods.h"

struct SDL_Window;

namespace host {

class AnalyticsLog;
class WindowShaker;

class FunctionLibraryHost {
public:
    struct Options {
        SDL_Window* window = nullptr;       // null when headless: shakes and web links become log lines
        AnalyticsLog* analytics = nullptr;  // doEventByName and friends; may be null
        std::string dataDir;                // for the device identifier and the storage figure
        std::string opener = "xdg-open";
        bool notch = false;  // answered to isDeviceIPhoneX
    };
    explicit FunctionLibraryHost(Options options);
    ~FunctionLibraryHost();

    void registerMethods();

    bool isBannerVisible() const { return m_bannerVisible; }
    bool isBannerAtTop() const { return m_bannerAtTop; }
    /// A random identifier made on first use and kept in the data folder ("device-id").
    std::string deviceIdentifier();
    /// The two-letter region of the locale ("US" for en_US.UTF-8), empty when it names none.
    static std::string countryFromLocale(const std::string& locale);
    static int versionCode();

private:
    Options m_options;
    std::unique_ptr<WindowShaker> m_shaker;
    HostMethods m_methods;
    bool m_bannerVisible = true;
    bool m_bannerAtTop = true;
    bool m_halfBannerVisible = false;
    int m_alignment = 0;
    std::string m_deviceId;
};

}  // namespace host
