/*
 * Reads typed settings from the host by key, with a fallback chosen by the caller. The four public
 * getters differ only in host method, JNI signature and type; ask() does the work for all of them
 * and caches nothing.
 */
#include "platform/RemoteConfigLibrary.h"

#include "engine/services/HostBridge.h"
#include "i18n/GameGlobals.h"

using engine::HostBridge;

namespace {
RemoteConfigLibrary* g_instance = nullptr;
}

RemoteConfigLibrary* RemoteConfigLibrary::getInstance() {
    if (!g_instance) {
        g_instance = new RemoteConfigLibrary();
        engine::GlobalState::add(GameGlobals::REMOTE_CONFIG, "RemoteConfigLibrary",
                                 &RemoteConfigLibrary::destroyInstance);
    }
    return g_instance;
}

void RemoteConfigLibrary::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

// T must be a type HostBridge::convert() can fill, and the signature's result type must suit it.
template <typename T>
T RemoteConfigLibrary::ask(const char* method, const char* signature, const std::string& key, T fallback) {
    HostBridge::Value answer;
    // The fallback covers two cases: the call fails, or its answer does not convert to T. With a
    // fallback of 5, either one gives 5.
    if (!HostBridge::call(m_classPath, method, signature, {key}, &answer)) return fallback;
    T value{};
    return HostBridge::convert(answer, value) ? value : fallback;
}

std::string RemoteConfigLibrary::getString(const std::string& key, const std::string& fallback) {
    return ask<std::string>("getString", "(Ljava/lang/String;)Ljava/lang/String;", key, fallback);
}

bool RemoteConfigLibrary::getBoolean(const std::string& key, bool fallback) {
    return ask<bool>("getBoolean", "(Ljava/lang/String;)Z", key, fallback);
}

long long RemoteConfigLibrary::getLong(const std::string& key, long long fallback) {
    // J is JNI's 64-bit long, hence long long here and not long, which is 32 bits on some
    // platforms.
    return ask<long long>("getLong", "(Ljava/lang/String;)J", key, fallback);
}

double RemoteConfigLibrary::getDouble(const std::string& key, double fallback) {
    return ask<double>("getDouble", "(Ljava/lang/String;)D", key, fallback);
}
