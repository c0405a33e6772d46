// The application base class a game derives from: the launch and background/foreground hooks, the
// context attributes asked for before the GL surface exists, and the device's language and platform.
//
// One current application: the constructor makes the new object current, the destructor of the current
// one leaves none. The owner (the host's process entry) creates and deletes it. Main thread only.
#pragma once

#include <string>

#include "engine/platform/GLContextAttrs.h"

namespace engine {

class GLView;

/// Device languages. The numbers are stable (callers store them as language codes); 16 to 19 are
/// unassigned, and a language without its own value answers ENGLISH.
enum class LanguageType : int {
    ENGLISH = 0,
    CHINESE = 1,  // simplified
    FRENCH = 2,
    ITALIAN = 3,
    GERMAN = 4,
    SPANISH = 5,
    DUTCH = 6,
    RUSSIAN = 7,
    KOREAN = 8,
    JAPANESE = 9,
    HUNGARIAN = 10,
    PORTUGUESE = 11,
    ARABIC = 12,
    NORWEGIAN = 13,
    POLISH = 14,
    TURKISH = 15,
    VIETNAMESE = 20,
    CHINESE_TRADITIONAL = 21,
    THAI = 22,
    INDONESIAN = 23,
};

enum class Platform { LINUX, WINDOWS, MAC, ANDROID, IOS };

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The current application, or null.
    static Application* getInstance();

    /// Called by run() before anything else, so the attributes can be set before the window exists.
    virtual void initGLContextAttrs() {}
    /// Called once when the engine is ready; false stops run() before the loop starts.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}

    /// Launches the game and runs the Director's loop until it ends; answers the process exit code.
    /// The view installed at launch reports background and foreground to the two hooks, once per change.
    int run();
    /// run() in two halves, for a host whose platform owns the frame loop: launch() does everything before
    /// the loop (false when the launch did not finish), finish() what follows once the loop has ended.
    bool launch();
    void finish();

    /// What the window's GL context is made with; set from initGLContextAttrs().
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    // The device language comes from the locale: the first set of $LC_ALL, $LC_MESSAGES, $LANG. These
    // need no application object.

    /// The locale text the language is read from ("zh_TW.UTF-8"), "C" when none is set.
    static std::string getCurrentLocale();
    /// The language part, lower case ("zh"); "en" for the C locale or text that is no language.
    static std::string getCurrentLanguageCode();
    /// The language, telling simplified and traditional Chinese apart.
    static LanguageType getCurrentLanguage();
    static std::string languageCodeFromLocale(const std::string& locale);
    static LanguageType languageFromLocale(const std::string& locale);

    static Platform getTargetPlatform() { return Platform::LINUX; }

private:
    void onForeground(bool foreground);
    void unwireView();

    GLView* m_wiredView = nullptr;
    bool m_inBackground = false;
};

}  // namespace engine
