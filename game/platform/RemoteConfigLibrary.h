// Bridge to the host's remote configuration ("cn/vantoral/toolkit/RemoteConfigLibrary"): typed values
// by key, or the caller's default when the host lacks the method or answers another type. Main thread only.
#pragma once

#include <string>

class RemoteConfigLibrary {
public:
    static RemoteConfigLibrary* getInstance();
    static void destroyInstance();

    std::string getString(const std::string& key, const std::string& fallback);
    bool getBoolean(const std::string& key, bool fallback);
    long long getLong(const std::string& key, long long fallback);
    double getDouble(const std::string& key, double fallback);

    static constexpr const char* kClassPath = "cn/vantoral/toolkit/RemoteConfigLibrary";

private:
    RemoteConfigLibrary() = default;
    template <typename T>
    T ask(const char* method, const char* signature, const std::string& key, T fallback);

    std::string m_classPath = kClassPath;
};
