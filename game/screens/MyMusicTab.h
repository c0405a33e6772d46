// What the song list's My music tab does: "Add music" opens the host's file chooser (or, with none, tells the
// player to drag a file onto the window), a chosen or dropped file is imported under the progress panel (one
// import at a time: a second is refused politely), a new song is scrolled to and lit on the tab, and an
// imported song is removed once the player has said yes.
//
// Lifetime: an engine node, a child of the song list it serves (built with its view); it hears the host's
// answers while it exists. Main thread only.
#pragma once

#include <string>

#include "data/MyMusicLibrary.h"
#include "engine/scene/Node.h"

class SongLayer;

class MyMusicTab : public engine::Node {
public:
    static constexpr const char* kName = "mMyMusicTab";

    static MyMusicTab* create(SongLayer* list);
    ~MyMusicTab() override;

    /// The "Add music" row's tap.
    void addMusic();
    /// The chooser's answer; an empty path (nothing chosen, or no chooser) brings the hint.
    void onChosen(const std::string& path);
    /// Imports `path` under the progress panel, unless an import runs already.
    void importFile(const std::string& path);
    void onImported(const MyMusicLibrary::Result& result);
    /// The remove button of an imported song's row: asks, and removes on yes.
    void askToRemove(int songId);
    void remove(int songId);

private:
    MyMusicTab() = default;
    void toast(const char* key);
    /// The My music tab shows, with `songId`'s row in view and lit.
    void showSong(int songId);

    SongLayer* m_list = nullptr;  // the parent
};
