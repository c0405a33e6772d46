// The song list's six category tabs: which songs each lists, the tab areas on the bar (their pills and
// localised titles, in reading order, mirrored in a right-to-left language) and the look of the selected one.
// Tab numbers are stored (GameData::getSongType), so they never change: My music, the newest, is 5.
#pragma once

#include <functional>
#include <string>

namespace engine {
class Node;
class Ref;
}  // namespace engine

class SongModel;

class SongTabs {
public:
    static constexpr int kLike = 2;
    static constexpr int kMyMusic = 5;
    using TouchFn = std::function<void(engine::Ref* area)>;

    /// Whether tab `tab` lists `song` (imported songs only on My music, which the list fills itself).
    static bool lists(const SongModel* song, int tab);
    /// The tab whose area has this name (0 for any other name).
    static int tabOfArea(const std::string& name);
    /// Adds the six touch areas, each with its two looks and its title, to the tab bar.
    static void build(engine::Node* bar, const TouchFn& onTouch);
    /// The selected and unselected pills ("Sprite", "Sprite1") centred on a tab area.
    static void addLooks(engine::Node* area);
    /// Puts the areas along the bar in the current reading direction.
    static void place(engine::Node* bar);
    /// Tab `tab` looks selected, the others not.
    static void showSelected(engine::Node* bar, int tab);
};
