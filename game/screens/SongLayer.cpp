/*
 * Shows the tabbed song list and handles what its rows offer: playing, unlocking with gold or a
 * video, and liking. The selected tab in GameData decides which songs go into m_items; the table
 * then asks for one cell at a time, and a cell's row is either built once or refilled for another
 * song. Row buttons carry the song id as their tag and their purpose as their name, which is how a
 * tap finds its song again. A tap stores the id in m_selectedSongId, and the unlock paths end,
 * like a plain start, in onStartGameLayer(). The row code also works without the table, for a
 * single row placed directly on a layer.
 */
#include "screens/SongLayer.h"

#include <algorithm>
#include <cstdio>

#include "data/GameData.h"
#include "data/MySprite.h"
#include "data/SongModel.h"
#include "engine/actions/CallFunc.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/UserDefault.h"
#include "engine/ui/TableViewCell.h"
#include "gui/xomUITableView.h"
#include "gui/xomUiHelper.h"
#include "i18n/CStrinCfg.h"
#include "i18n/MultiLangLabelTTF.h"
#include "i18n/MultiLanguageManager.h"
#include "i18n/MySelfLabelTTF.h"
#include "platform/CPlatformDelegate.h"
#include "platform/FirebaseAnalyticsService.h"
#include "screens/HttpDownLoadingHelper.h"
#include "screens/MyMusicRows.h"
#include "screens/MyMusicTab.h"
#include "screens/SongDownloadMark.h"
#include "screens/SongRowLayout.h"
#include "screens/SongStarter.h"
#include "screens/SongTabs.h"
#include "screens/TextDialog.h"
#include "screens/UnlockConfirm.h"

namespace {

// Each delayed call has its own key, so that one can be cancelled without touching the others:
// ending an unlock question, for example, leaves the touch lock's timer running.
constexpr const char* kTouchKey = "SongLayer.updateTouchBtn";
constexpr const char* kVideoKey = "SongLayer.updateVideoCallback";
constexpr const char* kAskKey = "SongLayer.unlockQuestion";
constexpr const char* kUnlockedStartKey = "SongLayer.startUnlocked";
constexpr int kContentTag = 1;
const engine::Size kRowSize(688, 169);

// Sends two events, the bare one for totals and one with the song id: "SONG_PLAY_CLICK" for song
// 12 is followed by "SONG_PLAY_CLICK_12". A name longer than 63 characters is cut by the buffer.
void track(const char* event, int songId) {
    FirebaseAnalyticsService* analytics = FirebaseAnalyticsService::getInstance();
    analytics->trackEvent(event);
    char name[64];
    std::snprintf(name, sizeof name, "%s_%d", event, songId);
    analytics->trackEvent(name);
}

std::string number(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

// Answers nullptr when the button cannot be made, so callers test the result before adding it. The
// handler is called on `layer` through a bare pointer, so the button must not be tapped after that
// layer is gone.
MySprite* makeRowButton(const char* picture, const char* name, SongLayer* layer,
                        void (SongLayer::*handler)(engine::Ref*)) {
    MySprite* button = xom_CreateMySprite(
        picture, [layer, handler](engine::Ref* sender) { (layer->*handler)(sender); }, kClickEffectScale);
    if (!button) return nullptr;
    button->setName(name);
    // Rows sit in a scrolling list: a finger that starts on a button and moves up or down scrolls the
    // list instead of pressing it.
    button->setIsSwallowTouch(false);
    button->setIsSwallowVertical(true);
    return button;
}

// Adds a named part of a song row to the row's background at (x, y); answers the part.
engine::Node* addToRow(engine::Node* bg, engine::Node* child, const char* name, float x, float y) {
    child->setName(name);
    child->setPosition(x, y);
    bg->addChild(child);
    return child;
}

}  // namespace

SongLayer* SongLayer::create() {
    auto* layer = new SongLayer();
    return engine::autoreleased(layer, layer->init() && layer->observe());
}

// Registered under `this`; the destructor must take out the same two names, because the callbacks
// hold the layer by bare pointer. It runs as part of create(), so a layer without a built view
// listens as well.
bool SongLayer::observe() {
    // A download that ends (here or after its layer was closed) changes what the rows offer; a new
    // language changes their words and, between left-to-right and right-to-left, their sides.
    engine::NotificationCenter* centre = engine::NotificationCenter::getInstance();
    centre->addObserver(
        this, [this](engine::Ref*) { refreshRows(); }, HttpDownLoadingHelper::kResultNotification);
    // The tabs are placed again before the rows are refilled, as a new language may change the
    // side they start from.
    centre->addObserver(
        this,
        [this](engine::Ref*) {
            placeTabs();
            refreshRows();
        },
        "notify_language");
    return true;
}

// Timers and observers both call back into this object, so they are removed before its members go.
SongLayer::~SongLayer() {
    unscheduleAllCallbacks();
    engine::NotificationCenter* centre = engine::NotificationCenter::getInstance();
    centre->removeObserver(this, HttpDownLoadingHelper::kResultNotification);
    centre->removeObserver(this, "notify_language");
}

// nullptr has two meanings: an index outside the list, or the "Add music" entry that
// initLevelItems() stores as a null song. Callers must handle both.
SongModel* SongLayer::getItem(int index) const {
    return index >= 0 && index < getItemCount() ? m_items[static_cast<size_t>(index)] : nullptr;
}

// -- the screen -------------------------------------------------------------------------------------------

void SongLayer::initView() {
    // A second call does nothing, so the table, the tab bar and the My music node are added once.
    // m_viewBuilt also tells onLike() whether there is a list to rebuild.
    if (m_viewBuilt) return;
    m_viewBuilt = true;
    bool iPhoneX = CPlatformDelegate::getInstance()->isDeviceIPhoneX();
    float f = iPhoneX ? 150.0f : 90.0f;
    engine::Size win = engine::Director::getInstance()->getWinSize();
    // What is left of the window's height after the fixed parts above and below. A window 1280
    // high without a notch gives 1280 - 250 - 95 - 117 - 80 - 90 = 648. The table is then 648 +
    // 117 = 765 high and starts at y 100, so its top edge is at 865, the same height at which the
    // tab bar is placed.
    m_listHeight = win.height - (iPhoneX ? 70.0f : 250.0f) - 95 - 117 - 80 - f;

    m_tableView =
        xomUITableView::create(engine::Size(win.width, m_listHeight + 117), engine::Size(win.width, 200), true);
    m_tableView->setAnchorPoint(engine::Vec2(0, 0));
    m_tableView->setPosition(0, f + 10);
    xomUITableView* table = m_tableView;
    // Both callbacks must be set before the first reload in initLevelItems(): one fills the cells,
    // the other gives their sizes.
    m_tableView->setCellProcessCallback(
        engine::CallFuncN::create([this, table](engine::Node*) { _cellProcess(table); }));
    m_tableView->setTabelViewNonFixCellSizeCallback(
        [this](engine::TableView* view, long index) { return onNonFixTableViewCellSizeRetrieved(view, index); });
    addChild(m_tableView);

    engine::Sprite* bar = xom_CreateSprite("song/H_XZ.png");
    bar->setName("mSongsTypeNode");
    bar->setPosition(win.width / 2, f + m_listHeight + 117 + 10);
    addChild(bar);
    SongTabs::build(bar, [this](engine::Ref* sender) { onChangeSongs(sender); });
    addChild(MyMusicTab::create(this));
    // Comes last because filling the list needs the other children: _cellProcess() looks up the My
    // music node by name, and the selected look is drawn on the tab bar.
    initLevelItems();
}

void SongLayer::placeTabs() {
    SongTabs::place(getChildByName("mSongsTypeNode"));
}

// Refills rows in place without choosing the songs again, so the list's membership stays as
// initLevelItems() left it. It may run before the view is built, hence the test for the table.
void SongLayer::refreshRows() {
    if (m_tableView) m_tableView->refreshTable();
    // The result layer's single row is a child of this layer, outside any table.
    for (engine::Node* child : getChildren()) {
        // A row is recognised by its shape, a "bg" child holding a "Start" button; other children
        // of the layer fall through. The button's tag gives the song to refill it with.
        engine::Node* bg = child->getChildByName("bg");
        engine::Node* start = bg ? bg->getChildByName("Start") : nullptr;
        if (SongModel* song = start ? GameData::getInstance()->getSongByID(start->getTag()) : nullptr)
            updateSongNode(child, song);
    }
}

void SongLayer::addXzSp(engine::Node* area, bool) {
    SongTabs::addLooks(area);
}

// A sender that is not a node counts as tab 0. Tapping the tab already open changes nothing and
// plays no sound.
void SongLayer::onChangeSongs(engine::Ref* sender) {
    auto* area = dynamic_cast<engine::Node*>(sender);
    int tab = area ? SongTabs::tabOfArea(area->getName()) : 0;
    GameData* data = GameData::getInstance();
    int current = data->getSongType();
    if (tab == current) return;
    data->setSongType(tab);
    // The offset is filed under the tab being left, not the new one just stored, and must be read
    // before initLevelItems() reloads the table and moves it.
    data->setSongListOffset(current,
                            m_tableView ? m_tableView->getTableView()->getContentOffset().y : GameData::kNoListOffset);
    data->playEffect("mp3/btn.mp3");
    initLevelItems();
}

// Rebuilds m_items from the tab stored in GameData, so a caller that switches tabs stores the new
// one first. The song pointers are borrowed from GameData's list.
void SongLayer::initLevelItems() {
    GameData* data = GameData::getInstance();
    int tab = data->getSongType();
    m_items.clear();
    // My music starts with its "Add music" row; its songs follow in the table's order, the order they came.
    if (tab == SongTabs::kMyMusic) m_items.push_back(nullptr);
    SongModel** songs = data->getSongList();
    for (int i = 0; i < data->getSongCount(); ++i) {
        SongModel* song = songs[i];
        if (song && SongTabs::lists(song, tab)) m_items.push_back(song);
    }
    if (m_tableView) {
        // The count must match m_items before the reload, since the cells are filled by index into
        // that vector.
        m_tableView->m_cellCount = getItemCount();
        m_tableView->reloadData();
        float saved = data->getSongListOffset(tab);
        // A value below kNoListOffset is a position stored earlier; otherwise the list stays where
        // the reload put it.
        if (saved < GameData::kNoListOffset) {
            engine::TableView* view = m_tableView->getTableView();
            float content = view->getContentSize().height;
            // Corrects a position that belonged to a longer list. With m_listHeight 648, a saved
            // offset of -1000 and a content 900 high, 648 + 1000 = 1648 exceeds 900, so the offset
            // becomes 648 - 900 = -252. A content 1800 high would keep -1000. The limits below are
            // applied in either case.
            float offset = m_listHeight - saved > content ? m_listHeight - content : saved;
            // A list that got shorter than where it was left must not open past its ends.
            offset = std::min(std::max(offset, view->minContainerOffset().y), view->maxContainerOffset().y);
            view->setContentOffset(engine::Vec2(0, offset), false);
        }
    }
    onChangeBtnState(tab);
}

void SongLayer::onChangeBtnState(int tab) {
    SongTabs::showSelected(getChildByName("mSongsTypeNode"), tab);
}

// Uses peekInstance() so that leaving the stage while the program ends does not create new game
// data. Without a table it stores kNoListOffset, which makes the tab open at the position a reload
// gives it.
void SongLayer::saveListOffset() {
    GameData* data = GameData::peekInstance();
    if (!data) return;
    data->setSongListOffset(data->getSongType(),
                            m_tableView ? m_tableView->getTableView()->getContentOffset().y : GameData::kNoListOffset);
}

// The position is stored here as well as on a tab change, so it also survives the layer being
// taken off the stage, for example when a song starts.
void SongLayer::onExit() {
    saveListOffset();
    engine::Layer::onExit();
}

// -- rows -------------------------------------------------------------------------------------------------

engine::Size SongLayer::onNonFixTableViewCellSizeRetrieved(engine::TableView*, long) {
    // The index is ignored: song rows, the "Add music" row and empty rows are given the same size.
    engine::Size win = engine::Director::getInstance()->getWinSize();
    return GameData::getInstance()->getRecordSize(nullptr, engine::Size(win.width, 180));
}

// Fills the cell the table is currently asking about. The table and the index come from the
// table's own state, so this is meaningful only when called from its cell callback.
void SongLayer::_cellProcess(xomUITableView* table) {
    if (!table) return;
    // A cell that has scrolled out may be offered again with its old content; a new one is added
    // only when there is none to reuse.
    engine::TableViewCell* cell = table->getCurrentCell();
    if (!cell) cell = table->addCell();
    int index = table->m_currentIndex;
    auto* myMusic = dynamic_cast<MyMusicTab*>(getChildByName(MyMusicTab::kName));
    // Index 0 is the "Add music" row only in the My music tab; elsewhere it is an ordinary song.
    // Returning here keeps the null entry in m_items from reaching the placeholder code below.
    if (index == 0 && myMusic && GameData::getInstance()->getSongType() == SongTabs::kMyMusic) {
        MyMusicRows::fillAddCell(cell, kContentTag, [myMusic] { myMusic->addMusic(); });
        return;
    }
    if (SongModel* song = getItem(index)) {
        addOrUpdateItem(cell, index, song);
        return;
    }
    // With no song for this index the old row is replaced by an empty node. It has no "bg", which
    // is how addOrUpdateItem() later knows to build a real row instead of refilling this one.
    cell->removeChildByName("content");
    engine::Node* empty = engine::Node::create();
    empty->setName("content");
    empty->setTag(kContentTag);
    empty->setAnchorPoint(engine::Vec2(0.5f, 0));
    cell->addChild(empty);
}

// Reuses the row in the cell when it can, since refilling is less work than creating its sprites
// and labels again. What updateSongNode() does not set therefore stays from the previous song.
void SongLayer::addOrUpdateItem(engine::TableViewCell* cell, int, SongModel* song) {
    if (!cell) return;
    engine::Node* content = cell->getChildByName("content");
    // A placeholder row (no "bg") cannot be updated into a song row: it is built afresh.
    if (content && content->getTag() == kContentTag && content->getChildByName("bg")) {
        updateSongNode(content, song);
        return;
    }
    // Removed before the new row is added, because both use the name "content" and a lookup by
    // name must find the new one.
    if (content) cell->removeChild(content, true);
    content = addSongNode(song, GameData::getInstance()->getRecordSize(nullptr, kRowSize));
    content->setAnchorPoint(engine::Vec2(0.5f, 0));
    content->setPosition(cell->getContentSize().width / 2, 0);
    content->setName("content");
    content->setTag(kContentTag);
    cell->addChild(content);
}

// Builds the parts first and then applies the song's state with the same helpers that
// updateSongNode() uses, so a new row and a refilled one end alike. A null song gives an empty
// node, not nullptr.
engine::Node* SongLayer::addSongNode(SongModel* song, const engine::Size& size) {
    engine::Node* node = engine::Node::create();
    if (!song) return node;
    engine::Sprite* bg = xom_CreateSprite("song/rm.png");
    // The background stands at x 0, so the node's origin is the row's middle and the caller
    // centres the row by placing the node at half the cell's width.
    bg->setPosition(0, size.height / 2);
    bg->setName("bg");
    node->addChild(bg, -1);
    addRowCover(bg, song);
    addRowTitles(bg, song);
    addRowBadges(bg, song->getSongType());
    addRowButtons(bg, song);
    addRowStars(bg, song);
    SongRowLayout::fitLabels(bg);
    setStarNode(song, bg);
    updateBtnVisible(song, bg);
    decorateRow(bg, song);
    // Last here and in updateSongNode(), when texts, visible buttons and decorations are settled.
    SongRowLayout::place(bg);
    return node;
}

// The parts are stacked in the order they are added, so the icon covers its backing and the
// additive disc lies over the icon. Every part is made whatever the song's type, because the row
// may later be refilled with a song that needs it.
void SongLayer::addRowCover(engine::Node* bg, SongModel* song) {
    const engine::Size& s = bg->getContentSize();
    float w = s.width, h = s.height;
    addToRow(bg, xom_CreateSprite("song/sy3_bg_4.png"), "mIconDi", w / 2 - 260, h / 2);
    char icon[32];
    std::snprintf(icon, sizeof icon, "song/%d.png", song->getSongIcon());
    addToRow(bg, xom_CreateSprite(icon), "mIcon", w / 2 - 260, h / 2);
    auto* disc = static_cast<engine::Sprite*>(
        addToRow(bg, xom_CreateSprite("song/sy3_pic_6.png"), "mIconDj", w / 2 - 262, h / 2));
    disc->setBlendFunc(engine::BlendFunc::ADDITIVE);
    disc->setVisible(song->getSongType() == 2);
    addToRow(bg, xom_CreateSprite("song/sy3_bt_4.png"), "mIconBf", w / 2 - 260, h / 2);
    if (SongDownloadMark* mark = SongDownloadMark::create())
        addToRow(bg, mark, "mDownloadMark", w / 2 - 260, h / 2 - 52);
}

// The name is drawn twice, in two colours and 2 units apart, with "mTitle2" on top to give a
// coloured edge. A change to the text or its size has to reach both labels.
void SongLayer::addRowTitles(engine::Node* bg, SongModel* song) {
    const engine::Size& s = bg->getContentSize();
    float w = s.width, h = s.height;
    MultiLangLabelTTF* title1 = MultiLangLabelTTF::create(song->getSongName(), 40, engine::Color3B(252, 167, 255));
    title1->setAnchorPoint(engine::Vec2(0, 0.5f));
    addToRow(bg, title1, "mTitle1", w / 2 - 168, h / 2 + 53);
    MultiLangLabelTTF* title2 = MultiLangLabelTTF::create(song->getSongName(), 40, engine::Color3B(150, 255, 254));
    title2->setAnchorPoint(engine::Vec2(0, 0.5f));
    addToRow(bg, title2, "mTitle2", w / 2 - 170, h / 2 + 53);
    MultiLangLabelTTF* author = MultiLangLabelTTF::create(song->getSongAuthor(), 26, engine::Color3B(190, 163, 229));
    author->setAnchorPoint(engine::Vec2(0, 0.5f));
    addToRow(bg, author, "mAuthor", w / 2 - 170, h / 2 + 17);
}

// The two badges share one corner, which works because a song has a single type: 2 shows the
// first, 5 the second, and other types show neither.
void SongLayer::addRowBadges(engine::Node* bg, int type) {
    const engine::Size& s = bg->getContentSize();
    float w = s.width, h = s.height;
    engine::Sprite* smash = xom_CreateSprite("song/sy3_bg_5.png");
    smash->setAnchorPoint(engine::Vec2(1, 1));
    addToRow(bg, smash, "mSmashIcon", w - 10, h - 12)->setVisible(type == 2);
    engine::Sprite* shoot = xom_CreateSprite("rondix/shoot.png");
    shoot->setAnchorPoint(engine::Vec2(1, 1));
    addToRow(bg, shoot, "mShootIcon", w - 10, h - 12)->setVisible(type == 5);
}

// The three buttons share one handler, which tells them apart by name and finds the song by tag.
// "Start" and "Gold" stand at the same spot, so updateBtnVisible() must never show both.
void SongLayer::addRowButtons(engine::Node* bg, SongModel* song) {
    const engine::Size& s = bg->getContentSize();
    float w = s.width, h = s.height;
    if (MySprite* start = makeRowButton("song/kk4.png", "Start", this, &SongLayer::onUnlockClick)) {
        addToRow(bg, start, "Start", w / 2 + 245, h / 2 - 32)->setTag(song->getSongId());
        MultiLangLabelTTF* play = MultiLangLabelTTF::create("play_Button", 36, engine::Color3B::WHITE);
        play->setName("mPlayLabel");
        play->setPosition(start->getContentSize().width / 2, start->getContentSize().height / 2);
        SongRowLayout::fitWidth(play, start->getContentSize().width - 24);
        start->addChild(play);
    }
    if (MySprite* gold = makeRowButton("song/kk1.png", "Gold", this, &SongLayer::onUnlockClick)) {
        addToRow(bg, gold, "Gold", w / 2 + 245, h / 2 - 32)->setTag(song->getSongId());
        engine::Sprite* coin = xom_CreateSprite("song/gold2.png");
        coin->setScale(0.85f);
        coin->setName("mGoldIcon");
        gold->addChild(coin);
        MySelfLabelTTF* price = MySelfLabelTTF::create(number(song->getSongVal()), 36, engine::Size(),
                                                       engine::TextHAlignment::LEFT, engine::TextVAlignment::CENTER);
        price->setName("mGoldlabel");
        gold->addChild(price);
        SongRowLayout::centrePair(gold, coin, price, 12);
    }
    if (MySprite* video = makeRowButton("song/kk2.png", "Video", this, &SongLayer::onUnlockClick)) {
        addToRow(bg, video, "Video", w / 2 + 55, h / 2 - 32)->setTag(song->getSongId());
        MultiLangLabelTTF* play = MultiLangLabelTTF::create("play_Button", 36, engine::Color3B::WHITE);
        play->setName("mVideoPlay");
        video->addChild(play);
        engine::Sprite* ad = xom_CreateSprite("song/AD.png");
        ad->setName("mVideoAd");
        video->addChild(ad);
        // The word is fitted to what the ad picture leaves: a button 180 wide with a picture 44
        // wide leaves 180 - 44 - 36 = 100. It is fitted before the pair is centred, since centring
        // depends on its final width.
        SongRowLayout::fitWidth(play, video->getContentSize().width - ad->getContentSize().width - 36);
        SongRowLayout::centrePair(video, ad, play, 12);
    }
}

// Creates the stars unlit at x 0, 55 and 110; setStarNode() lights them by their names "mStar0" to
// "mStar2". The seal and the like button are children of the same node, so hiding it for a locked
// song hides them too.
void SongLayer::addRowStars(engine::Node* bg, SongModel* song) {
    const engine::Size& s = bg->getContentSize();
    engine::Node* stars = addToRow(bg, engine::Node::create(), "starNode", s.width / 2 - 150, s.height / 2 - 35);
    for (int j = 0; j < 3; ++j) {
        engine::Sprite* star = xom_CreateSprite("song/Klevel1.png");
        star->setName("mStar" + number(j));
        star->setPosition(55.0f * static_cast<float>(j), 0);
        stars->addChild(star);
    }
    // Between the stars and the like toggle: the seal of a song once played through without a miss.
    engine::Sprite* combo = xom_CreateSprite("song/full_combo.png");
    combo->setName("mFullComboMark");
    combo->setPosition(188, 0);
    combo->setVisible(song->getSongFullCombo());
    stars->addChild(combo);
    if (MySprite* like = makeRowButton("song/H_X2.png", "mSongLikeBtn", this, &SongLayer::onLike)) {
        like->setPosition(265, 0);
        like->setTag(song->getSongId());
        stars->addChild(like);
    }
}

// Runs for new and refilled rows alike, so a row's My music parts follow the song it now shows.
void SongLayer::decorateRow(engine::Node* bg, SongModel* song) {
    // Only the list's own rows offer Remove; the result layer's next-song row just plays.
    auto* myMusic = dynamic_cast<MyMusicTab*>(getChildByName(MyMusicTab::kName));
    MyMusicRows::decorate(
        bg, song,
        myMusic ? MyMusicRows::RemoveFn([myMusic](int id) { myMusic->askToRemove(id); }) : MyMusicRows::RemoveFn());
}

// Changes the picture in place. When the new picture has no texture the sprite keeps the one it
// had, which in a reused row is the previous song's.
void SongLayer::setPicture(engine::Sprite* sprite, const std::string& picture) {
    if (!sprite) return;
    engine::Sprite* loaded = xom_CreateSprite(picture);
    if (loaded->getTexture()) sprite->setSpriteFrame(loaded->getSpriteFrame());
}

// Turns an existing row into the row of `song`. Whatever differs between two songs has to be set
// here or in the helpers it calls, otherwise a reused cell shows the former song's value. A node
// without a "bg" is left alone.
void SongLayer::updateSongNode(engine::Node* content, SongModel* song) {
    engine::Node* bg = content ? content->getChildByName("bg") : nullptr;
    if (!bg || !song) return;
    int type = song->getSongType();
    char icon[32];
    std::snprintf(icon, sizeof icon, "song/%d.png", song->getSongIcon());
    setPicture(dynamic_cast<engine::Sprite*>(bg->getChildByName("mIcon")), icon);
    for (const char* name : {"mTitle1", "mTitle2"}) {
        if (auto* title = dynamic_cast<MultiLangLabelTTF*>(bg->getChildByName(name)))
            title->updateView(song->getSongName());
    }
    if (auto* author = dynamic_cast<MultiLangLabelTTF*>(bg->getChildByName("mAuthor"))) {
        author->updateView(song->getSongAuthor());
    }
    if (engine::Node* disc = bg->getChildByName("mIconDj")) disc->setVisible(type == 2);
    if (engine::Node* smash = bg->getChildByName("mSmashIcon")) smash->setVisible(type == 2);
    if (engine::Node* shoot = bg->getChildByName("mShootIcon")) shoot->setVisible(type == 5);
    // After the texts, because a longer or shorter title needs its width fitted anew.
    SongRowLayout::fitLabels(bg);
    updateBtnVisible(song, bg);
    setStarNode(song, bg);
    decorateRow(bg, song);
    SongRowLayout::place(bg);
}

// Sets the buttons from the song's lock state: hides them all, then shows either "Start" with the
// stars or "Gold" and "Video" without them. It also moves the tags to this song, so a tap on a
// reused row acts on the song it shows.
void SongLayer::updateBtnVisible(SongModel* song, engine::Node* bg) {
    if (!song || !bg) return;
    engine::Node* start = bg->getChildByName("Start");
    engine::Node* gold = bg->getChildByName("Gold");
    engine::Node* video = bg->getChildByName("Video");
    for (engine::Node* button : {start, gold, video}) {
        if (!button) continue;
        button->setTag(song->getSongId());
        button->setVisible(false);
    }
    if (gold) {
        // A row filled again (for another song, or after a change) asks nothing until it is tapped.
        UnlockConfirm::restore(gold);
        if (auto* price = dynamic_cast<engine::Label*>(gold->getChildByName("mGoldlabel"))) {
            // A price with more or fewer digits has another width, so the coin and the number are
            // centred again.
            price->setString(number(song->getSongVal()));
            if (engine::Node* coin = gold->getChildByName("mGoldIcon"))
                SongRowLayout::centrePair(gold, coin, price, 12);
        }
    }
    if (video) {
        if (auto* play = dynamic_cast<engine::Label*>(video->getChildByName("mVideoPlay"))) {
            // Read again at each refresh, so the word follows the current language.
            play->setString(getLocalString("play_Button"));
        }
    }
    SongDownloadMark::showOn(bg, song->getSongId());
    engine::Node* stars = bg->getChildByName("starNode");
    // The flag reads the other way round from its name: nonzero means the song is still locked,
    // and the unlock paths set it to 0.
    bool locked = song->getSongIsGet() != 0;
    if (locked) {
        if (gold) gold->setVisible(true);
        if (video) video->setVisible(true);
        if (stars) stars->setVisible(false);
    } else {
        if (start) start->setVisible(true);
        if (stars) stars->setVisible(true);
    }
}

// Stars below the earned count are lit: with 2 earned, "mStar0" and "mStar1" get the lit picture
// and "mStar2" the unlit one. The unlit picture is set explicitly because the row may have shown a
// better result before.
void SongLayer::setStarNode(SongModel* song, engine::Node* bg) {
    engine::Node* stars = bg ? bg->getChildByName("starNode") : nullptr;
    if (!stars || !song) return;
    int earned = song->getSongStar();
    for (int j = 0; j < 3; ++j) {
        auto* star = dynamic_cast<engine::Sprite*>(stars->getChildByName("mStar" + number(j)));
        if (!star) continue;
        setPicture(star, j < earned ? "song/level1.png" : "song/Klevel1.png");
        star->setPosition(55.0f * static_cast<float>(j), 0);
    }
    if (engine::Node* combo = stars->getChildByName("mFullComboMark")) combo->setVisible(song->getSongFullCombo());
    if (auto* like = dynamic_cast<engine::Sprite*>(stars->getChildByName("mSongLikeBtn"))) {
        setPicture(like, song->getSongIsLike() ? "song/H_X.png" : "song/H_X2.png");
        like->setTag(song->getSongId());
    }
}

// -- row buttons ----------------------------------------------------------------------------------------

void SongLayer::onUnlockClick(engine::Ref* sender) {
    // After an accepted tap, further taps on the unlock and play buttons of any row are dropped
    // for 0.2 seconds, without a sound. This also keeps the two halves of a very quick double tap
    // from asking for and paying an unlock at once.
    if (m_touchLock) return;
    GameData::getInstance()->playEffect("mp3/btn.mp3");
    scheduleOnce([this](float dt) { updateTouchBtn(dt); }, 0.2f, kTouchKey);
    // Set before the selection runs, so the lock already holds while a song is being started.
    m_touchLock = true;
    _songItemSelect(sender);
}

void SongLayer::updateTouchBtn(float) {
    m_touchLock = false;
}

// Decides by the button's name what the tap means. The song's id is put in m_selectedSongId first,
// because the question, the video poll and the start read it from there.
void SongLayer::_songItemSelect(engine::Ref* sender) {
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (!button) return;
    engine::RefPtr<SongLayer> keep(this);  // starting a song may take this layer off the scene
    GameData* data = GameData::getInstance();
    SongModel* song = data->getSongByID(button->getTag());
    if (!song) return;
    m_selectedSongId = song->getSongId();
    const std::string& name = button->getName();
    if (name == "Start") {
        track("SONG_PLAY_CLICK", m_selectedSongId);
        onStartGameLayer();
    } else if (name == "Gold") {
        int price = song->getSongVal();
        // The first tap asks, the second (while the question stands) pays: gold is never spent by one
        // stray tap. A press is counted once per question, as it was counted once per unlock before.
        const bool answering =
            m_askingButton.get() == button && m_askingSongId == m_selectedSongId && UnlockConfirm::isAsking(button);
        if (!answering) track("SONG_UNLOCK_DMD_CLICK", m_selectedSongId);
        // Tested on both taps, before the question is asked and again before paying, as the gold
        // may have changed in between. With 300 gold and a price of 500 the first tap already
        // leads to the message instead of the question.
        if (data->getGoldNum() < price) {
            engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
            // The message is found by name on the running scene, so repeated taps do not stack
            // several of them.
            if (scene && !scene->getChildByName("mTextDialog")) {
                TextDialog* toast = TextDialog::create();
                toast->setName("mTextDialog");
                scene->addChild(toast, 110);
                toast->setNodeString("qx_bg_3.png", "No_Diamond", 100, 31, 0.5f, 0.5f, engine::Rect(240, 60, 1, 1), 120,
                                     50, 0);
            }
            return;
        }
        if (!answering) {
            askToUnlock(button);
            return;
        }
        // Cancels the question's timer and clears its button before the purchase, so a further tap
        // cannot count as another answer.
        endAsking();
        track("SONG_UNLOCK_DMD_TRUE", m_selectedSongId);
        // The song is stored as the player's before the gold is taken: a game killed between the two writes
        // then leaves a free song, never gold paid for nothing.
        engine::UserDefault::getInstance()->setBoolForKey("NewSongUnlock" + number(m_selectedSongId), true);
        data->setGoldNum(data->getGoldNum() - price);
        // Posted after the new amount is stored, so a listener that reads the gold sees the
        // reduced value.
        engine::NotificationCenter::getInstance()->postNotification("UpdateGold");
        // updateBtnVisible() reads this flag, so it has to be cleared before the row is redrawn.
        song->setSongIsGet(0);
        updateBtnVisible(song, button->getParent());
        // The row shows its new state for a moment; the song starts after it.
        UnlockConfirm::celebrate(button->getParent());
        // The id is copied because a tap on another row during the delay overwrites
        // m_selectedSongId; the timer puts it back just before starting.
        const int unlocked = m_selectedSongId;
        scheduleOnce(
            [this, unlocked](float) {
                m_selectedSongId = unlocked;
                onStartGameLayer();
            },
            UnlockConfirm::kMomentSeconds, kUnlockedStartKey);
    } else if (name == "Video") {
        track("SONG_UNLOCK_AD_CLICK", m_selectedSongId);
        // Any answer but 1 ends the tap here: no video is shown and no poll is started.
        if (data->addVideoMc() != 1) return;
        m_videoRowNode = button->getParent();
        // The outcome is polled twice a second, as showVideo() is given no callback. The timer
        // runs until updateVideoCallback() sees a final result.
        schedule([this](float dt) { updateVideoCallback(dt); }, 0.5f, kVideoKey);
        data->showVideo("SongListBuy");
    }
}

// Outcome 4 ends the wait without unlocking, 3 unlocks the song and starts it, and other values
// leave the poll running for the next tick.
void SongLayer::updateVideoCallback(float) {
    engine::RefPtr<SongLayer> keep(this);  // starting a song may take this layer off the scene
    GameData* data = GameData::getInstance();
    int outcome = data->getVideoCallbackNum();
    if (outcome == 4) {
        m_videoRowNode.reset();
        data->removeVideoMc();
        unschedule(kVideoKey);
    } else if (outcome == 3) {
        // The poll is closed before the song is unlocked and started, so the same outcome is not
        // handled twice.
        data->removeVideoMc();
        unschedule(kVideoKey);
        // Stored under the same key as a purchase with gold, so both ways of unlocking leave the
        // same record.
        engine::UserDefault::getInstance()->setBoolForKey("NewSongUnlock" + number(m_selectedSongId), true);
        if (SongModel* song = data->getSongByID(m_selectedSongId)) {
            track("SONG_UNLOCK_AD_FAIL", m_selectedSongId);
            song->setSongIsGet(0);
            // The row may have been recycled for another song while the video ran.
            engine::Node* row = m_videoRowNode.get();
            engine::Node* video = row ? row->getChildByName("Video") : nullptr;
            if (video && video->getTag() == m_selectedSongId) updateBtnVisible(song, row);
            // The song may by now be shown in a different cell from the one tapped, so the table's
            // rows are refreshed as well.
            if (m_tableView) m_tableView->refreshTable();
        }
        m_videoRowNode.reset();
        onStartGameLayer();
    }
}

// At most one question stands at a time: an earlier one is taken back first, along with its timer.
// If no second tap comes within kAskSeconds, this one is withdrawn too.
void SongLayer::askToUnlock(engine::Node* gold) {
    endAsking();
    UnlockConfirm::ask(gold);
    m_askingButton = gold;
    m_askingSongId = m_selectedSongId;
    scheduleOnce([this](float) { endAsking(); }, UnlockConfirm::kAskSeconds, kAskKey);
}

// May be called when no question stands; the button is restored only if there is one. Button and
// song id are cleared together, since a tap counts as an answer only when both match.
void SongLayer::endAsking() {
    unschedule(kAskKey);
    if (m_askingButton) UnlockConfirm::restore(m_askingButton.get());
    m_askingButton.reset();
    m_askingSongId = 0;
}

// Starts whatever song m_selectedSongId names, so callers set it first.
void SongLayer::onStartGameLayer() {
    // A song started some other way during an unlock's moment is the one that starts.
    unschedule(kUnlockedStartKey);
    // A copy, not this layer, is kept: the owner may remove the layer from inside the callback, and the song
    // list may be gone by the time a download is in.
    SongStarter::start(m_selectedSongId, engine::Director::getInstance()->getRunningScene(),
                       [start = m_startGameCallback] {
                           // The start callback may be empty, in which case nothing further
                           // happens; it is given nullptr because there is no sending button.
                           if (start) start(nullptr);
                       });
}

// The like is written to the song and to the stored settings at once, so the rows and a later
// session agree.
void SongLayer::onLike(engine::Ref* sender) {
    GameData* data = GameData::getInstance();
    data->playEffect("mp3/btn.mp3");
    auto* button = dynamic_cast<engine::Sprite*>(sender);
    SongModel* song = button ? data->getSongByID(button->getTag()) : nullptr;
    if (!song) return;
    bool liked = !song->getSongIsLike();
    song->setSongIsLike(liked);
    engine::UserDefault::getInstance()->setIntegerForKey("mSongIsLike" + number(song->getSongId()), liked ? 1 : 0);
    setPicture(button, liked ? "song/H_X.png" : "song/H_X2.png");
    // A row shown without the list has nothing to rebuild.
    if (!m_viewBuilt) return;
    // The liked songs have changed, so the position remembered for that tab no longer fits;
    // kNoListOffset makes initLevelItems() skip restoring it.
    data->setSongListOffset(SongTabs::kLike, GameData::kNoListOffset);
    // With the liked tab open the list is chosen again at once, so a song just unliked leaves it.
    // Other tabs keep their rows and position.
    if (data->getSongType() == SongTabs::kLike) initLevelItems();
}
