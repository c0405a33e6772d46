/*
 * Turns the kernel's memory report and a file system query into megabyte figures. The parser works
 * on text alone, readMemory feeds it the live report, and the registered methods read afresh on
 * every call, so no figure is kept between calls.
 */
#include "host/desktop/DeviceInfo.h"

#include <sys/statvfs.h>

#include <cstdlib>
#include <sstream>

#include "engine/base/Log.h"
#include "host/desktop/HostFile.h"

namespace host {

DeviceInfo::Memory DeviceInfo::parseMemInfo(const std::string& text) {
    // -1 means the line was not seen, which keeps a reported 0 apart from a missing one.
    long long total = -1, available = -1, free = -1;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        long long kb = std::strtoll(line.c_str() + colon + 1, nullptr, 10);
        if (name == "MemTotal")
            total = kb;
        else if (name == "MemAvailable")
            available = kb;
        else if (name == "MemFree")
            free = kb;
    }
    Memory memory;
    if (total < 0) return memory;
    memory.totalMb = total / 1024;
    // MemAvailable wins even at 0; MemFree counts only when the other line is absent.
    long long spare = available >= 0 ? available : free;
    memory.freeMb = spare > 0 ? spare / 1024 : 0;
    return memory;
}

DeviceInfo::Memory DeviceInfo::readMemory() {
    std::string text, error;
    if (HostFile::read("/proc/meminfo", text, error) == HostFile::Result::Refused)
        engine::log("host: the memory is not known: %s", error.c_str());
    return parseMemInfo(text);
}

long long DeviceInfo::totalSpaceMb(const std::string& path) {
    struct statvfs info {};
    if (statvfs(path.c_str(), &info) != 0) return 0;
    // f_blocks counts units of f_frsize, and both are widened before multiplying: 262144 blocks of
    // 4096 bytes give 1024.
    return static_cast<long long>(info.f_blocks) * static_cast<long long>(info.f_frsize) / (1024 * 1024);
}

void DeviceInfo::registerMethods() {
    using Value = engine::HostBridge::Value;
    constexpr const char* kClass = "cn/vantoral/toolkit/DeviceLibrary";
    m_methods.add(kClass, "getTotalMemory", "()J",
                  [](const engine::HostBridge::Args&) { return Value(readMemory().totalMb); });
    m_methods.add(kClass, "getMemoryFree", "()J",
                  [](const engine::HostBridge::Args&) { return Value(readMemory().freeMb); });
}

}  // namespace host
