// A page has no dynamic symbol table: the game's entry points are looked up in a table made at build
// time from the game's headers that declare them (GameEntryTable.cmake), so a new entry needs no edit here.
#include <cstring>

#include "host/desktop/GameEntries.h"
#include "host/web/GameEntryTable.inc"

namespace host {

namespace {
struct NamedEntry {
    const char* name;
    void* address;
};

#define KORVANE_GAME_ENTRY(name) {#name, reinterpret_cast<void*>(&name)},
const NamedEntry kEntries[] = {KORVANE_GAME_ENTRIES};
#undef KORVANE_GAME_ENTRY
}  // namespace

void* findGameEntry(const std::string& symbol) {
    for (const NamedEntry& entry : kEntries) {
        if (symbol == entry.name) return entry.address;
    }
    return nullptr;
}

}  // namespace host
