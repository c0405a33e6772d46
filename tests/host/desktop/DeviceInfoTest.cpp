/*
 * Checks the desktop memory figures twice: first the parser on fixed text, then the registered
 * Java-style methods, whose answers depend on the machine and so are only bounded.
 */
#include <gtest/gtest.h>

#include "engine/services/HostBridge.h"
#include "host/desktop/DeviceInfo.h"

using host::DeviceInfo;

TEST(DeviceInfo, MemInfoInMegabytesPrefersAvailableOverFree) {
    DeviceInfo::Memory m = DeviceInfo::parseMemInfo(
        "MemTotal:       16318412 kB\nMemFree:         1203400 kB\nMemAvailable:    9437184 kB\nBuffers: 1 kB\n");
    // 16318412 kB / 1024 is 15935.9, so the fraction is dropped, not rounded. MemAvailable gives
    // exactly 9216, where MemFree would have given 1175.
    EXPECT_EQ(m.totalMb, 15935);
    EXPECT_EQ(m.freeMb, 9216);
    m = DeviceInfo::parseMemInfo("MemTotal: 2048000 kB\nMemFree: 1024000 kB\n");
    EXPECT_EQ(m.freeMb, 1000) << "older kernels have no MemAvailable";
    m = DeviceInfo::parseMemInfo("garbage\n");
    EXPECT_EQ(m.totalMb, 0);
    EXPECT_EQ(m.freeMb, 0);
}

TEST(DeviceInfo, DeviceLibraryAnswersThisMachinesMemory) {
    engine::HostBridge::clear();
    DeviceInfo device;
    device.registerMethods();
    const char* cls = "cn/vantoral/toolkit/DeviceLibrary";
    long long total = engine::HostBridge::callStaticLongMethod(cls, "getTotalMemory", "()J");
    long long free = engine::HostBridge::callStaticLongMethod(cls, "getMemoryFree", "()J");
    EXPECT_GT(total, 0);
    EXPECT_GT(free, 0);
    EXPECT_LE(free, total);
}
