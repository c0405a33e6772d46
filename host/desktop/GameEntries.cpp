/*
 * Asks dlsym in the default search order; the first match wins.
 */
#include "host/desktop/GameEntries.h"

#include <dlfcn.h>

namespace host {

void* findGameEntry(const std::string& symbol) {
    return dlsym(RTLD_DEFAULT, symbol.c_str());
}

}  // namespace host
