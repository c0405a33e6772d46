/*
 * Moves the player between the song list, a run, its replay and the result, all as children of one
 * scene. Layers are found and replaced by their names, so a name set in one method must match the
 * lookups in the others. The list's start callback leads to addHomeLayer(), a finished run to
 * addOverLayer(), and the result's three callbacks to a new run, the list or a replay. The
 * finished run's layer stays in the tree while the result is built, because the result takes its
 * figures from it.
 */
#include "app/HomeScene.h"

#include <cstdio>

#include "data/GameData.h"
#include "data/MySprite.h"
#include "data/ReplayStore.h"
#include "data/RunRecord.h"
#include "engine/platform/Director.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "gameplay/HomeLayer.h"
#include "gui/xomUiHelper.h"
#include "i18n/MultiLangLabelTTF.h"
#include "platform/CPlatformDelegate.h"
#include "platform/FirebaseAnalyticsService.h"
#include "screens/GameOver.h"
#include "screens/SettingLayer.h"
#include "screens/SongLayer.h"
#include "screens/SongStarter.h"
#include "screens/TextDialog.h"
#include "screens/TopBarLayer.h"

namespace {

// The result shares the run's order and is drawn over it because it is added later. The toast lies
// above both but under the top bar, and the settings lie above everything listed here.
constexpr int kTopBarZ = 200;
constexpr const char* kSongListSheet = "song/song_list.plist";
constexpr int kRunZ = 100;
constexpr int kResultZ = 100;
constexpr int kSettingZ = 2001;
constexpr int kToastZ = 110;

void track(const std::string& event) {
    FirebaseAnalyticsService::getInstance()->trackEvent(event);
}

}  // namespace

HomeScene* HomeScene::create() {
    auto* scene = new HomeScene();
    if (!engine::autoreleased(scene, scene->init())) return nullptr;
    // The view is built only after init() succeeded, because it adds children and opens the song
    // list.
    scene->initView();
    return scene;
}

void HomeScene::onExit() {
    unscheduleAllCallbacks();
    CSceneEx::onExit();
}

void HomeScene::initView() {
    // The list's rows, covers, buttons, tabs and bars are frames of one picture, so they batch.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSongListSheet);
    engine::Size win = engine::Director::getInstance()->getWinSize();
    bool notch = CPlatformDelegate::getInstance()->isDeviceIPhoneX();
    addSongLayer();

    engine::Vec2 barPoint(win.width / 2, notch ? 60.0f : 0.0f);
    engine::Sprite* bar = xom_CreateSprite("song/sy3_bg_2.png");
    bar->setAnchorPoint(engine::Vec2(0.5f, 0));
    bar->setPosition(barPoint);
    addChild(bar);

    engine::Sprite* songs = xom_CreateSprite("song/H_D1.png");
    // The two tabs meet at the middle of the bar: this one is anchored by its right edge, the
    // store by its left edge.
    songs->setAnchorPoint(engine::Vec2(1, 0));
    songs->setPosition(barPoint);
    addChild(songs);
    addTab(songs, "song/H_Y1.png", "songs_Pag", engine::Color3B::WHITE);

    if (MySprite* store = xom_CreateMySprite(
            "song/H_D1.png", [this](engine::Ref* sender) { onShowShopCallback(sender); }, kClickEffectNone)) {
        store->setAnchorPoint(engine::Vec2(0, 0));
        store->setPosition(barPoint);
        store->setOpacity(0);  // only the icon and the label show
        addChild(store, 99);
        addTab(store, "song/H_Y2.png", "Store", engine::Color3B(171, 237, 236));
    }

    if (MySprite* settings = xom_CreateMySprite(
            "shezhi.png", [this](engine::Ref*) { addSetLayer(); }, kClickEffectNone)) {
        settings->setAnchorPoint(engine::Vec2(1, 1));
        settings->setPosition(win.width - 25, win.height - 25 - (notch ? 70.0f : 0.0f));
        settings->setName("setBtn");
        addChild(settings);
    }
}

void HomeScene::addTab(engine::Node* tab, const char* icon, const char* key, const engine::Color3B& color) {
    const engine::Size& size = tab->getContentSize();
    engine::Sprite* picture = xom_CreateSprite(icon);
    picture->setAnchorPoint(engine::Vec2(1, 0.5f));
    tab->addChild(picture);
    MultiLangLabelTTF* label = MultiLangLabelTTF::create(key, 43, color);
    label->setAnchorPoint(engine::Vec2(0, 0.5f));
    // A long translation is narrowed to fit the half of the bar beside its icon.
    float room = size.width - picture->getContentSize().width - 20 - 24;
    // With a tab 360 wide and an icon 60 wide the room is 256, so a label of 320 is scaled to 0.8.
    // With no room at all the label stays unscaled, since a zero or negative scale would hide or
    // mirror it.
    if (label->getContentSize().width > room && room > 0) label->setScale(room / label->getContentSize().width);
    tab->addChild(label, 2);
    // The difference of the two widths shifts the meeting point so that icon, gap and label are
    // centred together. For a tab of 360, an icon of 60 and a label of 160, d is -100: the icon
    // ends at 120, the label starts at 140, and the group runs from 60 to 300.
    float d =
        picture->getContentSize().width * picture->getScaleX() - label->getContentSize().width * label->getScaleX();
    picture->setPosition((d + size.width - 20) / 2, size.height / 2);
    label->setPosition((d + size.width + 20) / 2, size.height / 2);
}

void HomeScene::setTopBarVisible(bool visible) {
    if (auto* bar = getChildByName<TopBarLayer*>("mTopBarLayer")) bar->setNodeVisible(visible);
}

void HomeScene::addSongLayer() {
    GameData* data = GameData::getInstance();
    // Coming back to the list must not stack another background (and another particle emitter) each time.
    if (!getChildByName("SongBg")) data->addBg(this, false);
    if (getChildByName("mTopBarLayer")) {
        setTopBarVisible(true);
    } else {
        engine::Size win = engine::Director::getInstance()->getWinSize();
        TopBarLayer* bar = TopBarLayer::create();
        bar->setName("mTopBarLayer");
        bar->setAnchorPoint(engine::Vec2(0.5f, 0));
        bar->setPosition(win.width / 2, win.height - bar->getContentSize().height - 20);
        addChild(bar, kTopBarZ);
    }
    removeChildByName("mSongLayer");
    // The hidden gameplay layer of the last run is done with once the player is back on the list.
    removeChildByName("mHomeLayer");

    // addOverLayer() clears this flag after a played run; until then each return to the list
    // starts the first song again.
    if (data->getFirstGame() == 1) {
        track("SONG_GAMEPLAY_FIRSTGAME");
        SongStarter::start(kFirstRunSong, this, [this] { addHomeLayer(); });
    }

    SongLayer* list = SongLayer::create();
    list->setName("mSongLayer");
    addChild(list);
    list->initView();
    list->setStartGameCallback([this](engine::Ref*) { addHomeLayer(); });
}

void HomeScene::addHomeLayer() {
    removeChildByName("mSongLayer");
    setTopBarVisible(false);
    // An earlier run must go before the new one is added, or addOverLayer() could find it by name
    // and report its figures.
    removeChildByName("mHomeLayer");
    int song = GameData::getInstance()->getCurSong();
    track("SONG_GAMEPLAY");
    // 48 bytes hold the 14-character prefix, an int of up to 11 characters and the terminator.
    char event[48];
    std::snprintf(event, sizeof event, "SONG_GAMEPLAY_%d", song);
    track(event);

    HomeLayer* run = HomeLayer::create();
    run->setName("mHomeLayer");
    run->setOverGameCallback([this](engine::Ref*) { addOverLayer(); });
    addChild(run, kRunZ);
}

void HomeScene::addReplayLayer() {
    // The record is loaded before anything is removed, so a failed load leaves nothing half torn
    // down.
    std::shared_ptr<const RunRecord> record = ReplayStore::load(GameData::getInstance()->getCurSong());
    if (!record) {
        // The file went, or no longer reads (the store logged why): the list is a safe place to be.
        addSongLayer();
        return;
    }
    removeChildByName("mSongLayer");
    setTopBarVisible(false);
    removeChildByName("mHomeLayer");
    HomeLayer* run = HomeLayer::create();
    run->setName("mHomeLayer");
    run->setReplay(record);
    run->setOverGameCallback([this](engine::Ref*) { addOverLayer(); });
    addChild(run, kRunZ);
}

void HomeScene::addOverLayer() {
    GameData* data = GameData::getInstance();
    // These zeros are what the result receives when no run layer is found.
    int passed = 0, blocks = 0, stars = 0, diamonds = 0;
    RunTally tally;
    std::shared_ptr<const RunRecord> record;
    bool replay = false;
    if (auto* run = getChildByName<HomeLayer*>("mHomeLayer")) {
        passed = run->m_passedCount;
        blocks = run->m_blockCount;
        stars = run->m_starCount;
        diamonds = run->m_diamondCount;
        tally = run->getTally();
        record = run->getRecord();
        if (run->isReplay()) {
            // Watched to the end or not, the result is the run as it was played.
            replay = true;
            const RunRecord::Summary& s = run->getReplay()->getSummary();
            passed = s.passed;
            blocks = s.blocks;
            stars = s.stars;
            diamonds = s.diamonds;
            tally = RunTally::fromCounts(s.perfect, s.good, s.miss, s.streak);
        }
    }
    // Watching a replay must not use up the first-game state.
    if (!replay && data->getFirstGame() == 1) {
        data->setFirstGame(0);
        track("SONG_GAMEOVER_FIRSTGAME");
    }
    setTopBarVisible(true);
    GameOver* over = GameOver::create();
    over->setName("mGameOver");
    over->setContinueCallback([this](engine::Ref*) { addHomeLayer(); });
    over->setHomeSceneCallback([this](engine::Ref*) { addSongLayer(); });
    over->setWatchCallback([this](engine::Ref*) { addReplayLayer(); });
    addChild(over, kResultZ);
    over->setScore(passed);
    over->setBlockCount(blocks);
    over->setStars(stars);
    over->setBonusGold(diamonds);
    over->setTally(tally);
    over->setRunRecord(record);
    over->setReplayResult(replay);
    // Runs last, so that the figures and callbacks are already in place when the result builds its
    // view.
    over->initView();
}

void HomeScene::addSetLayer() {
    GameData::getInstance()->playEffect("mp3/btn.mp3");
    // The click sounds even when the settings are already open, but a second layer is not stacked.
    if (getChildByName("SettingLayer")) return;
    SettingLayer* settings = SettingLayer::create();
    settings->setName("SettingLayer");
    addChild(settings, kSettingZ);
}

void HomeScene::onShowShopCallback(engine::Ref*) {
    GameData::getInstance()->playEffect("mp3/btn.mp3");
    // One toast at a time: further taps add nothing until the present one has left the tree.
    if (getChildByName("mTextDialog")) return;
    TextDialog* toast = TextDialog::create();
    toast->setName("mTextDialog");
    addChild(toast, kToastZ);
    toast->setNodeString("qx_bg_3.png", "Expectancy", 100, 31, 0.5f, 0.5f, engine::Rect(240, 60, 1, 1), 120, 50, 0);
}
