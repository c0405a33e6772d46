/*
 * Carries a game from launch through the Director's loop to shutdown, passes background and
 * foreground changes on to it, and reads the device language from the environment. launch() hooks
 * the application into the Director's current view; finish() or the destructor takes the hook out
 * again, because it holds a raw pointer to the application. The language calls use no application
 * state: they take locale text through parseLocale() and turn the parts into a code or a
 * LanguageType.
 */
#include "engine/platform/Application.h"

#include <cctype>
#include <cstdlib>
#include <map>

#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"

namespace engine {

namespace {
Application* g_current = nullptr;

// Built on first use, so the attributes can be set with no application object, even during static
// initialisation.
GLContextAttrs& contextAttrs() {
    static GLContextAttrs attrs;
    return attrs;
}

// Takes the bytes as unsigned char because the cctype tests are undefined for negative values
// other than EOF. Empty text fails the test.
bool allOf(const std::string& text, int (*test)(int)) {
    for (unsigned char c : text) {
        if (!test(c)) return false;
    }
    return !text.empty();
}

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

struct LocaleParts {
    std::string language;  // lower case, empty when the text names no language
    std::string script;    // lower case ("hant")
    std::string region;    // upper case ("TW")
};

// "language[_territory][.codeset][@modifier]", also with a script and with '-' as separator
// ("zh-Hant-HK"), as locales and language tags are written.
LocaleParts parseLocale(const std::string& locale) {
    LocaleParts parts;
    std::string text = locale.substr(0, locale.find_first_of(".@"));
    size_t start = 0;
    // One piece per turn. The last piece ends at text.size(), so start becomes size + 1 and the
    // loop stops. "zh-Hant-HK" gives "zh", "hant" and "HK"; a later piece of no known form is
    // skipped.
    for (int index = 0; start <= text.size(); ++index) {
        size_t end = text.find_first_of("_-", start);
        if (end == std::string::npos) end = text.size();
        std::string piece = text.substr(start, end - start);
        if (index == 0) {
            // Only two or three letters count as a language, so "C" and "POSIX" stop here with all
            // parts empty.
            if (piece.size() >= 2 && piece.size() <= 3 && allOf(piece, std::isalpha)) parts.language = lower(piece);
            if (parts.language.empty()) return parts;
        } else if (piece.size() == 4 && allOf(piece, std::isalpha)) {
            parts.script = lower(piece);
        } else if ((piece.size() == 2 && allOf(piece, std::isalpha)) ||
                   (piece.size() == 3 && allOf(piece, std::isdigit))) {
            for (char& c : piece) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            parts.region = piece;
        }
        start = end + 1;
    }
    return parts;
}

// A script outranks the region: "zh-Hans-HK" is simplified, although "zh-HK" is traditional.
bool isTraditionalChinese(const LocaleParts& parts) {
    if (parts.script == "hant") return true;
    if (parts.script == "hans") return false;
    return parts.region == "TW" || parts.region == "HK" || parts.region == "MO";
}
}  // namespace

Application::Application() {
    g_current = this;
}

Application::~Application() {
    unwireView();
    // A newer application may have become current meanwhile; destroying an older one must leave it
    // in place.
    if (g_current == this) g_current = nullptr;
}

Application* Application::getInstance() {
    return g_current;
}

int Application::run() {
    // A failed launch returns before it wires a view, so finish() is not needed on this path.
    if (!launch()) return 1;
    Director::getInstance()->runLoop();
    finish();
    return 0;
}

bool Application::launch() {
    initGLContextAttrs();
    if (!applicationDidFinishLaunching()) {
        log("Application: launch did not finish; not running");
        return false;
    }
    // Wired after launch: the launch is where the game installs its view.
    m_wiredView = Director::getInstance()->getOpenGLView();
    // The view is never null here, since the Director falls back to its headless one. The handler
    // captures this, so it must be removed before the application dies.
    m_wiredView->setForegroundHandler([this](bool foreground) { onForeground(foreground); });
    return true;
}

void Application::finish() {
    unwireView();
}

// A window can report the same change twice (focus lost, then minimised); the game hears it once.
void Application::onForeground(bool foreground) {
    // The two flags are opposites while nothing has changed. At the start m_inBackground is false,
    // so a report of true is dropped and the first false goes through.
    if (foreground != m_inBackground) return;
    m_inBackground = !foreground;
    if (foreground) {
        applicationWillEnterForeground();
    } else {
        applicationDidEnterBackground();
    }
}

// Only the Director's current view is known to be alive; another one may already be gone.
void Application::unwireView() {
    // Peeking keeps a late destructor from creating a new Director. The saved pointer is only
    // compared until it proves current, and nulling it makes a second call harmless.
    Director* director = Director::peekInstance();
    if (m_wiredView && director && director->getOpenGLView() == m_wiredView) m_wiredView->setForegroundHandler(nullptr);
    m_wiredView = nullptr;
}

void Application::setGLContextAttrs(const GLContextAttrs& attrs) {
    contextAttrs() = attrs;
}

GLContextAttrs Application::getGLContextAttrs() {
    return contextAttrs();
}

std::string Application::getCurrentLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // A variable set to nothing counts as unset: with LC_ALL empty, LC_MESSAGES unset and LANG
        // "de_DE.UTF-8", the last one answers.
        if (value && *value) return value;
    }
    return "C";
}

std::string Application::getCurrentLanguageCode() {
    return languageCodeFromLocale(getCurrentLocale());
}

LanguageType Application::getCurrentLanguage() {
    return languageFromLocale(getCurrentLocale());
}

std::string Application::languageCodeFromLocale(const std::string& locale) {
    LocaleParts parts = parseLocale(locale);
    return parts.language.empty() ? "en" : parts.language;
}

LanguageType Application::languageFromLocale(const std::string& locale) {
    static const std::map<std::string, LanguageType> languages = {
        {"en", LanguageType::ENGLISH},    {"zh", LanguageType::CHINESE},   {"fr", LanguageType::FRENCH},
        {"it", LanguageType::ITALIAN},    {"de", LanguageType::GERMAN},    {"es", LanguageType::SPANISH},
        {"nl", LanguageType::DUTCH},      {"ru", LanguageType::RUSSIAN},   {"ko", LanguageType::KOREAN},
        {"ja", LanguageType::JAPANESE},   {"hu", LanguageType::HUNGARIAN}, {"pt", LanguageType::PORTUGUESE},
        {"ar", LanguageType::ARABIC},     {"nb", LanguageType::NORWEGIAN}, {"nn", LanguageType::NORWEGIAN},
        {"no", LanguageType::NORWEGIAN},  {"pl", LanguageType::POLISH},    {"tr", LanguageType::TURKISH},
        {"vi", LanguageType::VIETNAMESE}, {"th", LanguageType::THAI},      {"id", LanguageType::INDONESIAN},
        {"in", LanguageType::INDONESIAN},  // the older code some systems still report
    };
    LocaleParts parts = parseLocale(locale);
    auto it = languages.find(parts.language);
    // Also catches the empty language of the C locale. "sv_SE" ends here as ENGLISH, while
    // languageCodeFromLocale() still answers "sv".
    if (it == languages.end()) return LanguageType::ENGLISH;
    if (it->second == LanguageType::CHINESE && isTraditionalChinese(parts)) return LanguageType::CHINESE_TRADITIONAL;
    return it->second;
}

}  // namespace engine
