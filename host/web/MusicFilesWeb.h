// The browser's way for a player to hand the game a song file: the page's file picker (opened by the
// game's openMusicPicker from a tap) and files dropped on the page. The page (pre.js) copies the file into
// the program's file system and names it here; the game hears of it through its nativeOnMusicFileChosen or
// nativeOnMusicFileDropped on the main thread, at the start of a later frame, as the desktop's chooser
// tells it (MusicPickerHost's delivery). One per page (main.cpp).
#pragma once

#include "host/desktop/HostMethods.h"

namespace host {

class MusicFilesWeb {
public:
    /// Registers openMusicPicker on the platform facade (the desktop's chooser is not started on the web).
    void registerMethods();

    /// What the page tells the game: a file copied in at `path` (empty: nothing chosen, or no picker).
    static void announce(const char* path, bool dropped);

private:
    HostMethods m_methods;
};

}  // namespace host
