#include "platform/CGameAnalyticsDelegate.h"

#include "engine/services/HostBridge.h"
#include "i18n/GameGlobals.h"

using engine::HostBridge;

namespace {
CGameAnalyticsDelegate* g_instance = nullptr;
constexpr const char* kString = "(Ljava/lang/String;)V";
constexpr const char* kStringIntDouble = "(Ljava/lang/String;ID)V";
}  // namespace

CGameAnalyticsDelegate* CGameAnalyticsDelegate::getInstance() {
    if (!g_instance) {
        g_instance = new CGameAnalyticsDelegate();
        engine::GlobalState::add(GameGlobals::GAME_ANALYTICS, "CGameAnalyticsDelegate",
                                 &CGameAnalyticsDelegate::destroyInstance);
    }
    return g_instance;
}

void CGameAnalyticsDelegate::destroyInstance() {
    if (g_instance) g_instance->release();
    // Nulled so that the next getInstance makes a new object instead of returning the released
    // one.
    g_instance = nullptr;
}

void CGameAnalyticsDelegate::doEventByName(const std::string& name) {
    HostBridge::callStaticVoidMethod(m_classPath, "doEventByName", kString, name);
}

void CGameAnalyticsDelegate::doEventVaule(const std::string& name, int value) {
    HostBridge::callStaticVoidMethod(m_classPath, "doEventVaule", "(Ljava/lang/String;I)V", name, value);
}

void CGameAnalyticsDelegate::setPlayerLevel(int level) {
    HostBridge::callStaticVoidMethod(m_classPath, "setPlayerLevel", "(I)V", level);
}

void CGameAnalyticsDelegate::startLevel(const std::string& name) {
    HostBridge::callStaticVoidMethod(m_classPath, "startLevel", kString, name);
}

void CGameAnalyticsDelegate::finishLevel(const std::string& name) {
    HostBridge::callStaticVoidMethod(m_classPath, "finishLevel", kString, name);
}

void CGameAnalyticsDelegate::failLevel(const std::string& name) {
    HostBridge::callStaticVoidMethod(m_classPath, "failLevel", kString, name);
}

void CGameAnalyticsDelegate::buy(const std::string& item, int amount, double price) {
    HostBridge::callStaticVoidMethod(m_classPath, "buy", kStringIntDouble, item, amount, price);
}

void CGameAnalyticsDelegate::use(const std::string& item, int amount, double price) {
    HostBridge::callStaticVoidMethod(m_classPath, "use", kStringIntDouble, item, amount, price);
}
