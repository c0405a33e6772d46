#include "host/web/MusicFilesWeb.h"

#include <emscripten.h>

#include <string>

#include "engine/base/Log.h"
#include "host/desktop/MusicPickerHost.h"

namespace host {

namespace {

constexpr const char* kFacade = "cn/vantoral/toolkit/FunctionLibrary";

}  // namespace

void MusicFilesWeb::registerMethods() {
    m_methods.add(kFacade, "openMusicPicker", "()V", [](const engine::HostBridge::Args&) {
        // The page opens its file input at once: the browser allows that only while the tap that led
        // here still counts as the player's activation, which it does for a few seconds.
        EM_ASM({
            if (Module.korvaneOpenMusicPicker) Module.korvaneOpenMusicPicker();
        });
        return engine::HostBridge::Value();
    });
}

void MusicFilesWeb::announce(const char* path, bool dropped) {
    const std::string file = path ? path : "";
    engine::log("host: %s %s",
                dropped ? "dropped on the page:" : "chosen in the picker:", file.empty() ? "(nothing)" : file.c_str());
    if (dropped) {
        MusicPickerHost::deliverDropped(file);
    } else {
        MusicPickerHost::deliverChosen(file);
    }
}

}  // namespace host

// The page's side (pre.js) calls this once the file is in the file system.
extern "C" EMSCRIPTEN_KEEPALIVE void korvane_music_file(const char* path, int dropped) {
    host::MusicFilesWeb::announce(path, dropped != 0);
}
