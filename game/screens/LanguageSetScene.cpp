/*
 * Builds a full-screen language page on the first onEnter() and runs it until the player leaves.
 * initView() lays the parts out from the window size and a drop for notched devices; the header
 * bar has to exist before the title, which hangs from it. The table calls _cellProcess() for its
 * cells, which makes or refills a LanguageListItem from the manager's language list. The button
 * and the back keys both end in onBackCallback(), which reports to the owner and removes the page.
 */
#include "screens/LanguageSetScene.h"

#include <algorithm>

#include "data/GameData.h"
#include "data/MySprite.h"
#include "engine/actions/CallFunc.h"
#include "engine/base/RefPtr.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/NotificationCenter.h"
#include "engine/events/Touch.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewCell.h"
#include "gui/xomUITableView.h"
#include "gui/xomUiHelper.h"
#include "i18n/MultiLangLabelTTF.h"
#include "i18n/MultiLanguageManager.h"
#include "platform/CPlatformDelegate.h"
#include "screens/LanguageListItem.h"

namespace {
// Used both for the table's cells and for the scroll sum in showCurrentLanguage(), which would
// land on the wrong row if the two differed.
constexpr float kRowHeight = 100;
constexpr float kNotchDrop = 70;
constexpr float kTitleGap = 12;
const engine::Color3B kTitleColor(165, 233, 255);
}  // namespace

LanguageSetScene* LanguageSetScene::create() {
    auto* layer = new LanguageSetScene();
    return engine::autoreleased(layer, layer->init());
}

LanguageSetScene::LanguageSetScene() {
    // Can fire before the view is built; placeTitleIcon() returns while there is no icon.
    engine::NotificationCenter::getInstance()->addObserver(
        this, [this](engine::Ref*) { placeTitleIcon(); }, "notify_language");
}

LanguageSetScene::~LanguageSetScene() {
    engine::NotificationCenter::getInstance()->removeObserver(this, "notify_language");
}

void LanguageSetScene::onEnter() {
    engine::Layer::onEnter();
    // The view is built only once, but the header listener is given up in onExit() and so is made
    // anew on each entry, after initView() has set m_headerBar.
    if (!m_viewBuilt) initView();
    listenOnHeader();
}

void LanguageSetScene::onExit() {
    m_headerListener.reset();
    engine::Layer::onExit();
}

// The header sits over the top of the list: a touch on it must not reach the rows beneath.
void LanguageSetScene::listenOnHeader() {
    engine::Node* bar = m_headerBar;
    if (!bar) return;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // The bar's opacity is zero, yet its rectangle still takes touches, since only geometry is
    // tested. Answering false outside it leaves the touch to the list.
    listener->onTouchBegan = [bar](engine::Touch* touch, engine::Event*) {
        const engine::Size& size = bar->getContentSize();
        return engine::Rect(0, 0, size.width, size.height).containsPoint(bar->convertToNodeSpace(touch->getLocation()));
    };
    m_headerListener = engine::Director::getInstance()->getEventDispatcher()->addListener(listener, bar);
}

void LanguageSetScene::initView() {
    m_viewBuilt = true;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const bool notch = CPlatformDelegate::getInstance()->isDeviceIPhoneX();
    const float drop = notch ? kNotchDrop : 0;

    GameData::getInstance()->addBg(this, true);
    addPageListeners();
    addLanguageTable(win, notch);
    addHeaderBar(win);
    addTitle(win, drop);
    addBackButton(win, drop);
}

void LanguageSetScene::addPageListeners() {
    // A full page: a touch that no row or the list takes must not reach the settings rows beneath it.
    auto* page = engine::EventListenerTouchOneByOne::create();
    page->setSwallowTouches(true);
    page->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(page, this);

    // The back key closes this page only (see the settings layer).
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::EventKeyboard::KeyCode code, engine::Event* event) {
        using Key = engine::EventKeyboard::KeyCode;
        if (code != Key::KEY_BACK && code != Key::KEY_ESCAPE) return;
        event->stopPropagation();
        onBackCallback(nullptr);
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
}

void LanguageSetScene::addLanguageTable(const engine::Size& win, bool notch) {
    const float drop = notch ? kNotchDrop : 0;
    // Worked for a window 1280 high: the list's top is at 1177.6 - 120 = 1057.6 and its height is
    // 907.6, which leaves 150 free at the bottom. With a notch the top drops by 70 and the height
    // shrinks by 140, so the free strip grows to 220.
    const engine::Size viewSize(win.width, win.height * 0.92f - 120 - 150 - (notch ? 140 : 0));
    m_tableView = xomUITableView::create(viewSize, engine::Size(win.width, kRowHeight), true);
    m_tableView->setName("mTableView");
    m_tableView->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_TOP);
    m_tableView->setPosition(win.width / 2, win.height * 0.92f - 120 - drop);
    // The callback carries no argument, so _cellProcess() learns the row from the table's
    // m_currentIndex. Callback and cell count are both set before reloadData(), so that it finds
    // them in place.
    m_tableView->setCellProcessCallback(engine::CallFunc::create([this] { _cellProcess(m_tableView); }));
    m_tableView->m_cellCount = MultiLanguageManager::getInstance()->getSupportLanguageCount();
    addChild(m_tableView);
    m_tableView->reloadData();
    showCurrentLanguage(viewSize.height);
}

void LanguageSetScene::addHeaderBar(const engine::Size& win) {
    engine::Scale9Sprite* bar = engine::Scale9Sprite::create("mask9.png", engine::Rect(2, 2, 2, 2));
    if (!bar) bar = engine::Scale9Sprite::create();
    bar->setOpacity(0);
    bar->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    // For a window 1280 high the bar is 227.52 high and starts at y 1052.48, so without a notch it
    // covers the top 5.12 of the list.
    bar->setContentSize(engine::Size(win.width, win.height * 0.084f + 120));
    bar->setPosition(0, win.height - bar->getContentSize().height);
    bar->setName("mHeaderBar");
    addChild(bar, 1);
    m_headerBar = bar;
}

void LanguageSetScene::addTitle(const engine::Size& win, float drop) {
    engine::Sprite* titleBg = xom_CreateSprite("setting/sz_bg_2.png");
    titleBg->setOpacity(0);
    titleBg->setName("mTitleBg");
    titleBg->setPosition(win.width / 2, m_headerBar->getContentSize().height / 2 - 60 - drop);
    m_headerBar->addChild(titleBg, 1);
    const engine::Size titleSize = titleBg->getContentSize();
    engine::Sprite* icon = xom_CreateSprite("setting/szyy_ic_1.png");
    icon->setName("mTitleIcon");
    titleBg->addChild(icon);
    m_titleIcon = icon;
    placeTitleIcon();
    MultiLangLabelTTF* title = MultiLangLabelTTF::create(
        "language", 46, engine::Size::ZERO, engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    title->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    title->setColor(kTitleColor);
    title->setName("mTitleLabel");
    title->setPosition(titleSize.width / 2, titleSize.height / 2);
    // Centred, the title may reach as far as the icon on either side.
    const float iconEdge = titleSize.width * 0.25f + icon->getContentSize().width / 2;
    // With a title picture 400 wide and an icon 40 wide, iconEdge is 120 and the width is 2 * (200
    // - 120 - 12) = 136. The icon's two places mirror each other about the centre, so one width
    // serves both directions.
    title->setFitWidth(2 * (titleSize.width / 2 - iconEdge - kTitleGap));
    titleBg->addChild(title);
}

void LanguageSetScene::addBackButton(const engine::Size& win, float drop) {
    // Without its picture there is no button, but the back keys still close the page.
    if (MySprite* back = xom_CreateMySprite(
            "setting/sz_bt_1.png", [this](engine::Ref* sender) { onBackCallback(sender); }, kClickEffectScale)) {
        back->setAnchorPoint(engine::Vec2(1, 1));
        back->setPosition(win.width - 25, win.height - 25 - drop);
        back->setIsOnlyOnceClick(true);
        back->setName("mBackBtn");
        addChild(back, 10);
    }
}

void LanguageSetScene::placeTitleIcon() {
    if (!m_titleIcon || !m_titleIcon->getParent()) return;
    // The icon leads the title: on its left, or on its right in a right-to-left language.
    const engine::Size& size = m_titleIcon->getParent()->getContentSize();
    const bool mirrored = MultiLanguageManager::getInstance()->isRightToLeft();
    m_titleIcon->setPosition(size.width * (mirrored ? 0.75f : 0.25f), size.height * 0.5f);
}

void LanguageSetScene::showCurrentLanguage(float viewHeight) {
    // The table starts at its end; the list reads from the top, scrolled just far enough to show the
    // current language.
    MultiLanguageManager* languages = MultiLanguageManager::getInstance();
    // Stays 0, the first row, when no entry matches.
    int current = 0;
    for (int i = 0; i < languages->getSupportLanguageCount(); ++i) {
        if (languages->getDisplayNameList()[i].languageType == languages->getCurLanguageType()) {
            current = i;
            break;
        }
    }
    engine::TableView* table = m_tableView->getTableView();
    const float top = table->minContainerOffset().y;
    // Rows up to and including the current one need (current + 1) * 100. With current 14 and a
    // view 900 high that is 1500 - 900 = 600, so a top of -1100 becomes -500. With current 3 the
    // difference is negative and the list stays at its top.
    const float down = std::max(0.0f, static_cast<float>(current + 1) * kRowHeight - viewHeight);
    table->setContentOffset(engine::Vec2(0, std::min(0.0f, top + down)));
}

void LanguageSetScene::_cellProcess(xomUITableView* table) {
    const int index = table->m_currentIndex;
    MultiLanguageManager* languages = MultiLanguageManager::getInstance();
    if (index < 0 || index >= languages->getSupportLanguageCount()) return;
    const LanguageInfo& entry = languages->getDisplayNameList()[index];

    // A cell that exists already is refilled, never given a second row. The name "content" ties
    // this lookup to the child added below.
    if (engine::TableViewCell* cell = table->getCurrentCell()) {
        if (auto* row = cell->getChildByName<LanguageListItem*>("content")) {
            row->updateView(entry.languageType, entry.displayName);
        }
        return;
    }
    engine::TableViewCell* cell = table->addCell();
    LanguageListItem* row = LanguageListItem::create(entry.languageType, entry.displayName);
    if (!row) return;
    row->setTag(0);
    row->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
    row->setPosition(cell->getContentSize().width / 2, 0);
    row->setName("content");
    cell->addChild(row);
}

void LanguageSetScene::onBackCallback(engine::Ref*) {
    GameData::getInstance()->playEffect("mp3/btn.mp3");
    // The owner's callback or the removal may drop the last reference, so the page holds itself to
    // the end. The callback runs before the page is taken from its parent.
    engine::RefPtr<LanguageSetScene> keep(this);
    if (m_backCallback) m_backCallback(this);
    removeFromParent();
}
