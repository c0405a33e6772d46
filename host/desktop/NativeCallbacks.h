// Calls the game's native entry points (`Java_cn_vantoral_toolkit_<Class>_<method>`) the way a phone's host
// does: found by name (GameEntries), and always run on the engine's main thread
// through the Director's task queue at the start of a later frame, never inside the host method that caused them.
#pragma once

#include <functional>
#include <string>

namespace host {

class NativeCallbacks {
public:
    using Entry = void (*)();
    /// Finds an entry point by its full symbol name; nullptr when the game does not export it.
    using Resolver = std::function<Entry(const std::string& symbol)>;

    /// "Java_cn_vantoral_toolkit_" + cls + "_" + method.
    static std::string symbolName(const std::string& cls, const std::string& method);
    /// Queues the entry point for the start of the next frame. A missing entry is logged once when it
    /// would run, and nothing else happens (an older game simply does not hear of it).
    static void post(const std::string& cls, const std::string& method);
    /// Runs it now (the caller is on the main thread, outside any host method); false when missing.
    static bool invoke(const std::string& cls, const std::string& method);

    /// Replaces the symbol lookup (tests watch the calls); an empty resolver restores the real one.
    static void setResolver(Resolver resolver);
};

}  // namespace host
