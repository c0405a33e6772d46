// Finds the game's native entry points (`Java_cn_vantoral_toolkit_<Class>_<method>`) by symbol name, as a
// phone's host does. The desktop looks among the process's exported symbols; a platform without a dynamic
// symbol table (the browser) links its own table of the game's declared entry points instead.
#pragma once

#include <string>

namespace host {

/// The entry point's address, or nullptr when the game has none of that name.
void* findGameEntry(const std::string& symbol);

}  // namespace host
