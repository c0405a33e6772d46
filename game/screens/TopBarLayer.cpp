/*
 * Builds the gold counter as a small tree of named nodes and keeps its number current. The
 * constructor subscribes to the gold notification and registers the bar with TopBarManager; init()
 * then builds the children. A notification leads through onGoldUpdated() to updateView(), which
 * finds the label by name and rewrites it from GameData. The names given in initView() therefore
 * have to match those looked up by the later methods.
 */
#include "screens/TopBarLayer.h"

#include <string>

#include "data/GameData.h"
#include "data/MySprite.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Director.h"
#include "engine/scene/Sprite.h"
#include "gui/xomUiHelper.h"
#include "i18n/MySelfLabelTTF.h"
#include "platform/CPlatformDelegate.h"
#include "screens/TopBarManager.h"

namespace {

constexpr const char* kUpdateGold = "UpdateGold";

std::string goldText() {
    return std::to_string(GameData::getInstance()->getGoldNum());
}

}  // namespace

// Both registrations happen before init() has built any child. A notification in between does no
// harm, because updateView() returns when "mGoldBg" is missing.
TopBarLayer::TopBarLayer() {
    engine::NotificationCenter::getInstance()->addObserver(
        this, [this](engine::Ref* object) { onGoldUpdated(object); }, kUpdateGold);
    TopBarManager::getInstance()->setTopBarLayer(this);
}

TopBarLayer::~TopBarLayer() {
    // The observer's lambda holds a raw `this`, so it has to go before the bar does.
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    // A newer bar may have taken the manager's place already; that one stays.
    TopBarManager* manager = TopBarManager::getInstance();
    if (manager->getTopBarLayer() == this) manager->setTopBarLayer(nullptr);
}

TopBarLayer* TopBarLayer::create() {
    auto* bar = new TopBarLayer();
    return engine::autoreleased(bar, bar->init());
}

bool TopBarLayer::init() {
    if (!engine::Node::init()) return false;
    initView();
    return true;
}

void TopBarLayer::initView() {
    const float width = engine::Director::getInstance()->getWinSize().width;
    // The taller strip adds its 70 units above the counter: "mGoldBg" sits at y 35, the middle of
    // the lower 70, in both cases.
    setContentSize(engine::Size(width, CPlatformDelegate::getInstance()->isDeviceIPhoneX() ? 140 : 70));

    auto* goldBg = engine::Node::create();
    goldBg->setName("mGoldBg");
    goldBg->setAnchorPoint(engine::Vec2(0, 0.5f));
    goldBg->setPosition(width * 0.038f, 35);
    goldBg->setOpacity(0);
    addChild(goldBg);

    // The icon itself stays invisible: the counter's pill carries the coin picture, and the icon only
    // marks where flying coins land.
    m_goldIcon = xom_CreateSprite("song/gold2.png");
    m_goldIcon->setPosition(20, 5);
    m_goldIcon->setOpacity(0);
    goldBg->addChild(m_goldIcon, 1);

    const engine::Size icon = m_goldIcon->getContentSize();
    // The pill takes an empty tap handler and no click effect, so it serves as a picture only. Its
    // offsets start from the icon's own size: a 60 x 50 icon puts the pill's left edge at x -10
    // and its middle at y 25.
    if (MySprite* pill = xom_CreateMySprite(
            "sy_bg_3.png", [](engine::Ref*) {}, kClickEffectNone)) {
        pill->setName("goldBgNew");
        pill->setAnchorPoint(engine::Vec2(0, 0.5f));
        pill->setPosition(icon.width / 2 - 40, icon.height / 2);
        m_goldIcon->addChild(pill, -1);
    }

    MySelfLabelTTF* label = MySelfLabelTTF::create(goldText(), 32, engine::Size::ZERO, engine::TextHAlignment::CENTER,
                                                   engine::TextVAlignment::CENTER);
    label->setName("mGoldLabel");
    label->setPosition(105, 6);
    goldBg->addChild(label, 1);
}

void TopBarLayer::updateView() {
    engine::Node* goldBg = getChildByName("mGoldBg");
    if (!goldBg) return;
    if (auto* label = goldBg->getChildByName<engine::Label*>("mGoldLabel")) label->setString(goldText());
}

void TopBarLayer::onGoldUpdated(engine::Ref*) {
    updateView();
}

// Sets the pill's own flag as well as the bar's, so showing the bar also brings back a pill that
// setBtnEnabled(false) had hidden.
void TopBarLayer::setNodeVisible(bool visible) {
    setBtnEnabled(visible);
    setVisible(visible);
}

void TopBarLayer::setBtnEnabled(bool enabled) {
    // The icon is null until initView() has run, and setGoldIcon() can replace it with one that
    // has no pill; both cases change nothing.
    if (!m_goldIcon) return;
    if (engine::Node* pill = m_goldIcon->getChildByName("goldBgNew")) pill->setVisible(enabled);
}
