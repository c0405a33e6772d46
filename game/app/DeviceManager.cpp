/*
 * Reads memory figures from the host afresh on each call and keeps only the low-memory verdict.
 */
#include "app/DeviceManager.h"

#include "engine/services/HostBridge.h"
#include "platform/CJavaHelper.h"

int DeviceManager::getTotalMemory() {
    m_totalMemoryQueried = true;
    return static_cast<int>(
        engine::HostBridge::callStaticLongMethod(host_class::kDeviceLibrary, "getTotalMemory", "()J"));
}

int DeviceManager::getMemoryFree() {
    return static_cast<int>(
        engine::HostBridge::callStaticLongMethod(host_class::kDeviceLibrary, "getMemoryFree", "()J"));
}

bool DeviceManager::isLowMemoryDevice() {
    // A host without the method gives 0, and the low verdict drawn from it is then kept for this
    // object's lifetime.
    if (!m_lowMemoryKnown) {
        m_lowMemory = getTotalMemory() <= 1000;
        m_lowMemoryKnown = true;
    }
    return m_lowMemory;
}
