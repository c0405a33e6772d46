// Device queries through the host's DeviceLibrary: total and free memory, and whether the device
// counts as a low-memory one (asked once, then remembered).
#pragma once

class DeviceManager {
public:
    /// Truncated to 32 bits; 0 when the host has no such method.
    int getTotalMemory();
    int getMemoryFree();
    /// A total of 1000 or less, or no answer at all, counts as low memory.
    bool isLowMemoryDevice();
    bool isNetworkConnected() const { return true; }

private:
    bool m_totalMemoryQueried = false;
    bool m_lowMemory = false;
    // Kept apart from the queried flag: a direct getTotalMemory() call must not leave the memory class unasked.
    bool m_lowMemoryKnown = false;
};
