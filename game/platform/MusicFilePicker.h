// The game's side of choosing a music file: it asks the host for its file chooser (the static method
// "openMusicPicker" "()V" on the platform facade's class), and the host answers through the native callbacks
// below, with the file chosen (empty when nothing was, or the host has no chooser) or a file dropped on the
// window. Both answers reach one listener: the song list while it is up. Main thread only.
#pragma once

#include <functional>
#include <string>

class MusicFilePicker {
public:
    using Listener = std::function<void(const std::string& path)>;

    /// Asks the host to open its chooser; false when it has none (the listener hears nothing then).
    static bool open();
    /// `owner`'s listeners hear every chosen and every dropped file until clearListeners(owner).
    static void setListeners(const void* owner, Listener chosen, Listener dropped);
    static void clearListeners(const void* owner);

    static void onChosen(const std::string& path);
    static void onDropped(const std::string& path);
};

extern "C" {
void nativeOnMusicFileChosen(const char* path);
void nativeOnMusicFileDropped(const char* path);
}
