// The rows of the song list's My music tab: its first row, "Add music", and what an imported song's row has
// that a catalogue song's has not: the cover from the song's own picture, the difficulty pill (Easy, Normal,
// Hard, cycling on a tap) and the remove button, and never a price, a badge or a download mark. A recycled
// row that shows a catalogue song again loses them. The song list decides what a tap on Add or Remove means.
// Main thread only.
#pragma once

#include <functional>

namespace engine {
class Node;
class TableViewCell;
}  // namespace engine

class SongModel;

class MyMusicRows {
public:
    using AddFn = std::function<void()>;
    using RemoveFn = std::function<void(int songId)>;
    static constexpr const char* kAddRow = "mAddRow";
    static constexpr const char* kDifficultyKeys[3] = {"MyMusicEasy", "MyMusicNormal", "MyMusicHard"};

    /// The cell shows the "Add music" row (as its child "content", whose "mAddRow" is the tapped panel).
    static void fillAddCell(engine::TableViewCell* cell, int contentTag, const AddFn& add);
    /// Gives the row whose background is `bg` the parts `song` needs: an imported song's (with the difficulty
    /// pill and the remove button when `remove` is set) or a catalogue song's.
    static void decorate(engine::Node* bg, SongModel* song, const RemoveFn& remove);
    /// A short glow over a row, to show where a song just imported went.
    static void highlight(engine::Node* bg);
    /// The difficulty pill of an imported song's row shows the song's stored choice.
    static void showDifficulty(engine::Node* bg, int songId);
};
