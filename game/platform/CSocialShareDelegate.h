// Bridge to the host's social sharing ("cn/vantoral/toolkit/SocialShareLibrary"): shares, invitations,
// alerts and feedback, and the host's success and error reports turned into stored callbacks.
// A missing host method makes a command do nothing and the platform query answer 0. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/SocialShareInfo.h"

class CSocialShareDelegate {
public:
    static CSocialShareDelegate* getInstance();
    static void destroyInstance();

    /// Title, text, link, picture.
    void facebookShare(const std::string& title, const std::string& text, const std::string& link,
                       const std::string& image);
    /// Text, link, picture.
    void twitterShare(const std::string& text, const std::string& link, const std::string& image);
    /// Title, text, link.
    void systemShare(const std::string& title, const std::string& text, const std::string& link);
    int getSharePlatform();
    void inviteFriend(const std::string& message, const std::string& link);
    void alert(const std::string& text);
    void doFeedback();
    /// By the record's platform: 1 facebookShare, 2 twitterShare, 3 systemShare; others do nothing.
    void socialShare(const SocialShareInfo& info);

    void setShareSuccessCallback(std::function<void()> callback) { m_success = std::move(callback); }
    void setShareErrorCallback(std::function<void(const std::string&)> callback) { m_error = std::move(callback); }
    void setInviteSuccessCallback(std::function<void()> callback) { m_invite = std::move(callback); }

    // The host's reports.
    void onShareSuccess();
    void onShareError(const std::string& message);
    void onInviteSuccess();

    static constexpr const char* kClassPath = "cn/vantoral/toolkit/SocialShareLibrary";

private:
    CSocialShareDelegate() = default;
    std::string m_classPath = kClassPath;
    std::function<void()> m_success;
    std::function<void(const std::string&)> m_error;
    std::function<void()> m_invite;
};
