/*
 * Opens the host's file chooser and passes chosen or dropped paths to the current listeners. There
 * is one set of listeners for the whole process, tagged with its owner; the extern "C" functions
 * bring the host's answers to onChosen() and onDropped(), which log when nobody takes the file.
 */
#include "platform/MusicFilePicker.h"

#include "engine/base/Log.h"
#include "engine/services/HostBridge.h"
#include "platform/CAndroidIosDelegate.h"

namespace {

struct Listeners {
    // Only compared, never dereferenced; it tells whose listeners these are.
    const void* owner = nullptr;
    MusicFilePicker::Listener chosen, dropped;
};

Listeners& listeners() {
    static Listeners current;
    return current;
}

}  // namespace

bool MusicFilePicker::open() {
    const std::string& cls = CAndroidIosDelegate::getFunctionClassPath();
    if (!engine::HostBridge::find(cls, "openMusicPicker", "()V")) {
        engine::log("platform/MusicFilePicker: the host has no file chooser");
        return false;
    }
    return engine::HostBridge::callStaticVoidMethod(cls, "openMusicPicker", "()V");
}

void MusicFilePicker::setListeners(const void* owner, Listener chosen, Listener dropped) {
    listeners() = {owner, std::move(chosen), std::move(dropped)};
}

void MusicFilePicker::clearListeners(const void* owner) {
    // If B has set its listeners after A, a late clear by A must not remove B's.
    if (listeners().owner == owner) listeners() = {};
}

void MusicFilePicker::onChosen(const std::string& path) {
    // A copy: the listener may replace itself (the song list closing while it acts).
    Listener listener = listeners().chosen;
    // An empty path is passed on here, telling the listener that nothing was chosen; onDropped()
    // refuses one.
    if (listener) {
        listener(path);
    } else {
        engine::log("platform/MusicFilePicker: a chosen file and no song list to take it");
    }
}

void MusicFilePicker::onDropped(const std::string& path) {
    Listener listener = listeners().dropped;
    if (listener && !path.empty()) {
        listener(path);
    } else {
        engine::log("platform/MusicFilePicker: a file was dropped where nothing imports it");
    }
}

extern "C" void nativeOnMusicFileChosen(const char* path) {
    // Building a std::string from a null pointer is undefined, so null becomes the empty path.
    MusicFilePicker::onChosen(path ? path : "");
}

extern "C" void nativeOnMusicFileDropped(const char* path) {
    MusicFilePicker::onDropped(path ? path : "");
}
