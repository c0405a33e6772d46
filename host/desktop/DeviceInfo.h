// Memory and storage figures of the desktop machine, in megabytes (the unit a phone's host reports; the
// game treats a total of 1000 or less as a low-memory device). Also registers DeviceLibrary's methods.
#pragma once

#include <string>

#include "host/desktop/HostMethods.h"

namespace host {

class DeviceInfo {
public:
    struct Memory {
        long long totalMb = 0;
        long long freeMb = 0;  // available to new programs (MemAvailable, else MemFree)
    };
    /// Reads /proc/meminfo text; zeros for text that has no MemTotal line.
    static Memory parseMemInfo(const std::string& text);
    /// The machine's figures now; zeros when /proc/meminfo cannot be read.
    static Memory readMemory();
    /// Size of the file system holding `path`, 0 when it cannot be asked.
    static long long totalSpaceMb(const std::string& path);

    /// DeviceLibrary: getTotalMemory and getMemoryFree, "()J".
    void registerMethods();

private:
    HostMethods m_methods;
};

}  // namespace host
