/*
 * Carries a music file from the chooser to its row in the list, and takes a song out again. A
 * chosen or dropped path goes through importFile to a progress panel on the running scene, whose
 * result returns to onImported and on to showSong. Removal runs from askToRemove through the
 * question's callback to remove. The panels' names on the scene serve as the check that one is
 * open already. Their callbacks hold the tab, so onImported and remove check getParent() before
 * they touch the list.
 */
#include "screens/MyMusicTab.h"

#include <algorithm>

#include "data/GameData.h"
#include "data/SongModel.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewCell.h"
#include "gui/xomUITableView.h"
#include "platform/MusicFilePicker.h"
#include "screens/MyMusicImportPanel.h"
#include "screens/MyMusicRemoveQuestion.h"
#include "screens/MyMusicRows.h"
#include "screens/SongLayer.h"
#include "screens/SongTabs.h"
#include "screens/TextDialog.h"

namespace {

engine::Scene* runningScene() {
    return engine::Director::getInstance()->getRunningScene();
}

}  // namespace

MyMusicTab* MyMusicTab::create(SongLayer* list) {
    auto* tab = new MyMusicTab();
    tab->m_list = list;
    tab->setName(kName);
    if (!tab->init()) return engine::autoreleased(tab, false);
    // The listeners capture a bare pointer on purpose: a reference held by them would keep the tab
    // alive, and the destructor that clears them would not run. They are set once init() has
    // succeeded.
    MusicFilePicker::setListeners(
        tab, [tab](const std::string& path) { tab->onChosen(path); },
        [tab](const std::string& path) { tab->importFile(path); });
    return engine::autoreleased(tab, true);
}

MyMusicTab::~MyMusicTab() {
    MusicFilePicker::clearListeners(this);
}

void MyMusicTab::toast(const char* key) {
    engine::Scene* scene = runningScene();
    // One message at a time: while a dialog of this name is on the scene, a further one is
    // dropped.
    if (!scene || scene->getChildByName("mTextDialog")) return;
    TextDialog* dialog = TextDialog::create();
    dialog->setName("mTextDialog");
    scene->addChild(dialog, MyMusicModal::kZ + 10);
    dialog->setNodeString("qx_bg_3.png", key, 100, 31, 0.5f, 1.5f, engine::Rect(240, 60, 1, 1), 120, 50, 0);
}

void MyMusicTab::addMusic() {
    if (!MusicFilePicker::open()) toast("MyMusicDragHint");
}

void MyMusicTab::onChosen(const std::string& path) {
    if (path.empty()) {
        toast("MyMusicDragHint");
        return;
    }
    importFile(path);
}

void MyMusicTab::importFile(const std::string& path) {
    engine::Scene* scene = runningScene();
    // A list that has left the stage (a run began while the chooser was open) imports nothing.
    if (!scene || !m_list->isRunning()) {
        engine::log("screens/MyMusicTab: %s not imported: the song list is not on the screen", path.c_str());
        return;
    }
    // One panel, one import: a cancelled import still winding down on its worker does not hold the next.
    if (scene->getChildByName(MyMusicImportPanel::kName)) {
        engine::log("screens/MyMusicTab: %s not imported: an import runs already", path.c_str());
        toast("MyMusicBusy");
        return;
    }
    engine::RefPtr<MyMusicTab> self(this);
    // The panel may outlive this tab (the list closed meanwhile): it holds the tab, not a bare pointer.
    MyMusicImportPanel* panel =
        MyMusicImportPanel::create(path, [self](const MyMusicLibrary::Result& result) { self->onImported(result); });
    scene->addChild(panel, MyMusicModal::kZ);
}

// A song that was in the library before gets the message and is still shown in the list. If the
// tab has lost its parent meanwhile, the list is not touched.
void MyMusicTab::onImported(const MyMusicLibrary::Result& result) {
    if (result.alreadyThere) toast("MyMusicAlreadyThere");
    if (getParent()) showSong(result.songId);
}

void MyMusicTab::showSong(int songId) {
    GameData* data = GameData::getInstance();
    if (data->getSongType() != SongTabs::kMyMusic) {
        engine::Node* bar = m_list->getChildByName("mSongsTypeNode");
        if (engine::Node* area = bar ? bar->getChildByName("MyMusic") : nullptr) m_list->onChangeSongs(area);
    } else {
        // The tab shows already, so its items are made anew; the search below needs the new song
        // among them.
        m_list->initLevelItems();
    }
    xomUITableView* table = m_list->getTableView();
    if (!table) return;
    // Stays -1 when no item has the id, and then the list is neither scrolled nor lit.
    int index = -1;
    for (int i = 0; i < m_list->getItemCount(); ++i) {
        if (SongModel* song = m_list->getItem(i); song && song->getSongId() == songId) index = i;
    }
    if (index < 0) return;
    engine::TableView* view = table->getTableView();
    // The row at the top of the list, or as near as the list's ends allow.
    const float rowTop = view->offsetFromIndex(index).y + 180;
    // Brings rowTop to the top of the view: with a view 1000 high and rowTop at 2180 the offset is
    // -1180. If the lowest offset allowed is -900, the clamp stops it there and the row stands
    // lower in the view.
    const float offset =
        std::clamp(view->getViewSize().height - rowTop, view->minContainerOffset().y, view->maxContainerOffset().y);
    view->setContentOffset(engine::Vec2(0, offset), false);
    // The cell is looked up after the scroll, since the table keeps cells for rows in view.
    // highlight() accepts null, so a cell without the expected parts just gets no glow.
    if (engine::TableViewCell* cell = view->cellAtIndex(index)) {
        engine::Node* content = cell->getChildByName("content");
        MyMusicRows::highlight(content ? content->getChildByName("bg") : nullptr);
    }
}

void MyMusicTab::askToRemove(int songId) {
    engine::Scene* scene = runningScene();
    SongModel* song = GameData::getInstance()->getSongByID(songId);
    // Asks nothing when the song is no longer known or a question is open already, so a second tap
    // does not stack another panel.
    if (!scene || !song || scene->getChildByName(MyMusicRemoveQuestion::kName)) return;
    engine::RefPtr<MyMusicTab> self(this);
    scene->addChild(MyMusicRemoveQuestion::create(songId, song->getSongName(), [self](int id) { self->remove(id); }),
                    MyMusicModal::kZ);
}

void MyMusicTab::remove(int songId) {
    MyMusicLibrary* library = MyMusicLibrary::getInstance();
    // Read before the removal, while the library still has the song to answer for.
    const std::string cover = library->coverPath(songId);
    // A failed removal returns here, leaving both the cached cover and the list as they were.
    if (!library->removeSong(songId)) {
        engine::log("screens/MyMusicTab: song %d could not be removed", songId);
        return;
    }
    // A later song may get the same id and a cover of the same name.
    if (!cover.empty()) engine::TextureCache::getInstance()->removeTextureForKey(cover);
    // The list is rebuilt just when it is showing imported songs; on another tab the removed song
    // has no row to take away.
    if (getParent() && GameData::getInstance()->getSongType() == SongTabs::kMyMusic) m_list->initLevelItems();
}
