// The settings store on the browser's IndexedDB: the writable folder is Emscripten's IDBFS, loaded from
// IndexedDB before the store opens and written back after a set. Opened as "storage_probe.html" the page
// expects an empty store and counts one run; opened again (with "?again") after a reload it expects the run
// it counted before, so the value must have travelled through IndexedDB. Reports like fetch_probe.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <string>

#include "engine/services/UserDefault.h"

namespace {

int g_failures = 0;

void report(bool ok, const char* name, const std::string& why) {
    if (ok) {
        std::printf("PROBE ok %s\n", name);
    } else {
        ++g_failures;
        std::printf("PROBE fail %s: %s\n", name, why.c_str());
    }
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void probeSynced(int error) {
    report(error == 0, "sync-out", "syncfs answered an error");
    std::printf("PROBE done %d\n", g_failures);
}

extern "C" EMSCRIPTEN_KEEPALIVE void probeLoaded(int error, int again) {
    report(error == 0, "sync-in", "syncfs answered an error");
    engine::UserDefault::setDatabasePath("/data/UserDefault.sqlite");
    auto* store = engine::UserDefault::getInstance();
    report(store->isPersistent(), "persistent", "the store lives in memory");
    int runs = store->getIntegerForKey("runs", 0);
    int wanted = again ? 1 : 0;
    report(runs == wanted, "runs", "found " + std::to_string(runs) + " runs, wanted " + std::to_string(wanted));
    report(store->setIntegerForKey("runs", runs + 1), "set", "the set was refused");
    report(store->setStringForKey("name", "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85 \xe2\x80\x94 ok"), "set-text", "refused");
    report(store->getStringForKey("name") == "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85 \xe2\x80\x94 ok", "get-text", "changed");
    // Numbers and text convert through the web toolchain's own number formatting.
    report(store->setDoubleForKey("d", 0.1) && store->getDoubleForKey("d") == 0.1, "double", "0.1 changed");
    report(store->getStringForKey("d") == "0.1", "double-text", "read as '" + store->getStringForKey("d") + "'");
    report(store->setFloatForKey("f", 0.3f) && store->getStringForKey("f") == "0.3", "float-text",
           "read as '" + store->getStringForKey("f") + "'");
    report(store->setDoubleForKey("big", 1e300) && store->getStringForKey("big") == "1e+300", "big-text",
           "read as '" + store->getStringForKey("big") + "'");
    report(store->setStringForKey("s", "2.5") && store->getDoubleForKey("s") == 2.5, "text-number", "not 2.5");
    report(store->setStringForKey("h", "0x10") && store->getDoubleForKey("h", -1) == -1, "hex-refused", "read");
    engine::UserDefault::destroyInstance();
    EM_ASM({
        FS.syncfs(
            false, function(err) { Module.ccall('probeSynced', null, ['number'], [err ? 1 : 0]); });
    });
}

int main() {
    EM_ASM({
        FS.mkdir('/data');
        FS.mount(IDBFS, {}, '/data');
        var again = location.search.indexOf('again') >= 0 ? 1 : 0;
        FS.syncfs(
            true, function(err) {
                Module.ccall('probeLoaded', null, [ 'number', 'number' ], [ err ? 1 : 0, again ]);
            });
    });
    return 0;
}
