#include "platform/CSocialShareDelegate.h"

#include "engine/services/HostBridge.h"
#include "i18n/GameGlobals.h"

using engine::HostBridge;

namespace {
CSocialShareDelegate* g_instance = nullptr;
// JNI signatures: one Ljava/lang/String; per argument, and V for no result. They must match the
// Java declaration exactly; otherwise the method is not found and the command does nothing.
constexpr const char* kString = "(Ljava/lang/String;)V";
constexpr const char* kString2 = "(Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* kString3 = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* kString4 = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
}  // namespace

CSocialShareDelegate* CSocialShareDelegate::getInstance() {
    if (!g_instance) {
        g_instance = new CSocialShareDelegate();
        engine::GlobalState::add(GameGlobals::SOCIAL_SHARE, "CSocialShareDelegate",
                                 &CSocialShareDelegate::destroyInstance);
    }
    return g_instance;
}

void CSocialShareDelegate::destroyInstance() {
    // This class is not reference-counted, so pointers obtained earlier from getInstance() are
    // dead after this call.
    delete g_instance;
    g_instance = nullptr;
}

void CSocialShareDelegate::facebookShare(const std::string& title, const std::string& text, const std::string& link,
                                         const std::string& image) {
    // All four arguments are strings, so a swapped pair would still compile and match the
    // signature; the order has to be kept by hand.
    HostBridge::callStaticVoidMethod(m_classPath, "facebookShare", kString4, title, text, link, image);
}

void CSocialShareDelegate::twitterShare(const std::string& text, const std::string& link, const std::string& image) {
    HostBridge::callStaticVoidMethod(m_classPath, "twitterShare", kString3, text, link, image);
}

void CSocialShareDelegate::systemShare(const std::string& title, const std::string& text, const std::string& link) {
    HostBridge::callStaticVoidMethod(m_classPath, "systemShare", kString3, title, text, link);
}

int CSocialShareDelegate::getSharePlatform() {
    return HostBridge::callStaticIntMethod(m_classPath, "getSharePlatform", "()I");
}

void CSocialShareDelegate::inviteFriend(const std::string& message, const std::string& link) {
    HostBridge::callStaticVoidMethod(m_classPath, "inviteFriend", kString2, message, link);
}

void CSocialShareDelegate::alert(const std::string& text) {
    HostBridge::callStaticVoidMethod(m_classPath, "alert", kString, text);
}

void CSocialShareDelegate::doFeedback() {
    // The host's name for this is "feedback", without the prefix used here.
    HostBridge::callStaticVoidMethod(m_classPath, "feedback", "()V");
}

void CSocialShareDelegate::socialShare(const SocialShareInfo& info) {
    // Not every field reaches every target: platform 2 drops the title, and platform 3 drops the
    // image.
    switch (info.platform) {
        case 1:
            facebookShare(info.title, info.text, info.link, info.image);
            break;
        case 2:
            twitterShare(info.text, info.link, info.image);
            break;
        case 3:
            systemShare(info.title, info.text, info.link);
            break;
        default:
            break;
    }
}

void CSocialShareDelegate::onShareSuccess() {
    // The callback is kept after it runs and so serves later shares; the same holds for the error
    // and invitation callbacks.
    if (m_success) m_success();
}

void CSocialShareDelegate::onShareError(const std::string& message) {
    if (m_error) m_error(message);
}

void CSocialShareDelegate::onInviteSuccess() {
    if (m_invite) m_invite();
}
