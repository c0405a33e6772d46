// The song list: six category tabs over a scrolling table with one row per song (cover, title, author,
// badges, stars, like toggle, and either a play button or the gold and video unlock buttons), and what
// those buttons do: start a song (through the download layer when its audio is not on the device),
// unlock it with gold or a rewarded video, toggle its like mark.
//
// The result layer also makes one of these without calling initView(), only to own the next-song row
// built by addSongNode(); everything here works on a layer whose list was never built. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

namespace engine {
class Sprite;
class TableView;
class TableViewCell;
}  // namespace engine

class SongModel;
class xomUITableView;

class SongLayer : public engine::Layer {
public:
    using StartGameCallback = std::function<void(engine::Ref*)>;

    /// Builds nothing visible (autoreleased); nullptr on failure.
    static SongLayer* create();
    ~SongLayer() override;

    /// Builds the tab bar and the table and fills the list for the current tab; once, after adding the layer.
    void initView();
    /// One song row of `size` (an empty node for a null song); the caller adds it.
    engine::Node* addSongNode(SongModel* song, const engine::Size& size);
    /// Called with null when a song may start; the song is already the current one.
    void setStartGameCallback(StartGameCallback callback) { m_startGameCallback = std::move(callback); }
    /// Rebuilds the current tab's list, reloads the table, restores the tab's saved offset and tab look.
    void initLevelItems();
    void onChangeSongs(engine::Ref* sender);
    void onChangeBtnState(int tab);
    void addXzSp(engine::Node* area, bool flag);
    void _cellProcess(xomUITableView* table);
    engine::Size onNonFixTableViewCellSizeRetrieved(engine::TableView* table, long index);
    void addOrUpdateItem(engine::TableViewCell* cell, int index, SongModel* song);
    void updateSongNode(engine::Node* content, SongModel* song);
    /// Shows the play button or the two unlock buttons of the row whose background is `bg`.
    void updateBtnVisible(SongModel* song, engine::Node* bg);
    void setStarNode(SongModel* song, engine::Node* bg);

    // What the row buttons do.
    /// Debounced handler of "Start", "Gold" and "Video": one press per 0.2 s across the layer. A "Gold"
    /// press with enough gold first asks ("Unlock?"); a second press while it asks unlocks the song, which
    /// starts after a short "Unlocked" moment.
    void onUnlockClick(engine::Ref* sender);
    void _songItemSelect(engine::Ref* sender);
    void onLike(engine::Ref* sender);
    void onStartGameLayer();
    void updateVideoCallback(float dt);
    void updateTouchBtn(float dt);

    void onExit() override;

    xomUITableView* getTableView() const { return m_tableView; }
    int getItemCount() const { return static_cast<int>(m_items.size()); }
    /// The song of a list row, or nullptr.
    SongModel* getItem(int index) const;
    float getListHeight() const { return m_listHeight; }
    int getSelectedSongId() const { return m_selectedSongId; }

protected:
    SongLayer() = default;

private:
    bool observe();
    /// The tab areas along the bar, in reading order.
    void placeTabs();
    /// Every row shown again from its song's state (the table's and the result layer's own).
    void refreshRows();
    void saveListOffset();
    // Steps of addSongNode, in the order the row's parts are drawn.
    static void addRowCover(engine::Node* bg, SongModel* song);
    static void addRowTitles(engine::Node* bg, SongModel* song);
    static void addRowBadges(engine::Node* bg, int type);
    void addRowButtons(engine::Node* bg, SongModel* song);
    void addRowStars(engine::Node* bg, SongModel* song);
    static void setPicture(engine::Sprite* sprite, const std::string& picture);
    /// An imported song's parts on its row, or a catalogue song's.
    void decorateRow(engine::Node* bg, SongModel* song);
    /// The row's gold button asks before paying, for a few seconds; an earlier question lapses.
    void askToUnlock(engine::Node* gold);
    void endAsking();

    float m_listHeight = 0;
    xomUITableView* m_tableView = nullptr;  // child
    // The filtered list, in catalogue order; the catalogue owns the records. It grows with the catalogue:
    // one tab may list any number of songs.
    std::vector<SongModel*> m_items;
    bool m_touchLock = false;
    bool m_viewBuilt = false;
    int m_selectedSongId = 0;
    // The row background whose video button is waiting for its reward; held, since the table may recycle it.
    engine::RefPtr<engine::Node> m_videoRowNode;
    // The gold button whose question stands, and the song it asks about (a recycled row asks nothing).
    engine::RefPtr<engine::Node> m_askingButton;
    int m_askingSongId = 0;
    StartGameCallback m_startGameCallback;
};
