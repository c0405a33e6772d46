// A set of host methods registered in engine::HostBridge by one desktop service, unregistered together
// when the service goes away (its methods capture it).
#pragma once

#include <string>
#include <vector>

#include "engine/services/HostBridge.h"

namespace host {

class HostMethods {
public:
    HostMethods() = default;
    ~HostMethods() { clear(); }
    HostMethods(const HostMethods&) = delete;
    HostMethods& operator=(const HostMethods&) = delete;

    void add(const std::string& cls, const std::string& method, const std::string& signature,
             engine::HostBridge::Method fn) {
        engine::HostBridge::registerMethod(cls, method, signature, std::move(fn));
        m_keys.push_back({cls, method, signature});
    }
    void clear() {
        for (const Key& k : m_keys) engine::HostBridge::unregisterMethod(k.cls, k.method, k.signature);
        m_keys.clear();
    }
    size_t size() const { return m_keys.size(); }

private:
    struct Key {
        std::string cls, method, signature;
    };
    std::vector<Key> m_keys;
};

}  // namespace host
