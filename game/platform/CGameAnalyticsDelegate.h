// A second analytics sender, to the host's GameAnalytics class: named events, values, levels and
// purchases. Nothing in the game creates it yet.
#pragma once

#include <string>

#include "engine/base/Ref.h"

class CGameAnalyticsDelegate : public engine::Ref {
public:
    static CGameAnalyticsDelegate* getInstance();
    static void destroyInstance();

    void doEventByName(const std::string& name);
    void doEventVaule(const std::string& name, int value);
    void setPlayerLevel(int level);
    void startLevel(const std::string& name);
    void finishLevel(const std::string& name);
    void failLevel(const std::string& name);
    void buy(const std::string& item, int amount, double price);
    void use(const std::string& item, int amount, double price);

private:
    CGameAnalyticsDelegate() = default;
    std::string m_classPath = "cn/vantoral/toolkit/GameAnalyticsLibrary";
};
