/*
 * Keeps each thing in the row as a left-to-right position and anchor, and derives the real layout
 * from these whenever a child is added or the language changes. create hands the icon, title and
 * arrow settings to the row before initItem, because initView reads them there. layoutRow ends in
 * fitTitle, so the title's room is measured again after each layout.
 */
#include "screens/SettingItem.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Sprite.h"
#include "gui/xomUiHelper.h"
#include "i18n/MultiLangLabelTTF.h"
#include "i18n/MultiLanguageManager.h"

namespace {
constexpr float kIconX = 0.105f;
constexpr float kTitleX = 0.25f;
constexpr float kArrawX = 0.85f;
constexpr float kTitleGap = 16;
}  // namespace

SettingItem::SettingItem() {
    engine::NotificationCenter::getInstance()->addObserver(
        this, [this](engine::Ref*) { layoutRow(); }, "notify_language");
}

SettingItem::~SettingItem() {
    engine::NotificationCenter::getInstance()->removeObserver(this, "notify_language");
}

SettingItem* SettingItem::create(engine::Sprite* icon, ClickCallback touchHandler, engine::Node* titleTTF,
                                 bool hasArraw, const engine::Color3B& arrawColor) {
    auto* item = new SettingItem();
    item->setIcon(icon);
    item->setTitleTTF(titleTTF);
    item->setHasArraw(hasArraw);
    item->setArrawColor(arrawColor);
    return engine::autoreleased(item, item->initItem(std::move(touchHandler)));
}

bool SettingItem::initItem(ClickCallback touchHandler) {
    if (!initWithFile("setting/sz_bg_1.png")) {
        engine::log("screens/SettingItem: no row picture setting/sz_bg_1.png");
        return false;
    }
    setClickEffect(kClickEffectNone);
    initWithCallback(std::move(touchHandler));
    // The list under the rows must still see the touch to scroll.
    setIsSwallowTouch(false);
    initView();
    return true;
}

void SettingItem::initView() {
    if (m_icon) addToRow(m_icon, kIconX);
    if (m_titleTTF) {
        m_titleTTF->setColor(engine::Color3B::WHITE);
        m_titleTTF->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        addChild(m_titleTTF);
        m_rowChildren.push_back({m_titleTTF, kTitleX, 0.0f, false});
    }
    if (m_hasArraw) {
        engine::Sprite* arraw = xom_CreateSprite("setting/sz_bt_3.png");
        addChild(arraw);
        m_rowChildren.push_back({arraw, kArrawX, 0.5f, true});
    }
    layoutRow();
}

void SettingItem::addToRow(engine::Node* child, float xFraction, bool mirrorPicture) {
    if (!child) return;
    addChild(child);
    // The anchor is recorded before layoutRow changes it, so repeated switches of direction start
    // from the original value each time.
    m_rowChildren.push_back({child, xFraction, child->getAnchorPoint().x, mirrorPicture});
    layoutRow();
}

void SettingItem::layoutRow() {
    const engine::Size& size = getContentSize();
    const bool mirrored = MultiLanguageManager::getInstance()->isRightToLeft();
    for (const RowChild& child : m_rowChildren) {
        // Position and anchor are both mirrored about the middle: a title at 0.25 with anchor 0
        // goes to 0.75 with anchor 1 and then grows to the left.
        const float x = mirrored ? 1.0f - child.xFraction : child.xFraction;
        const float anchorX = mirrored ? 1.0f - child.ltrAnchorX : child.ltrAnchorX;
        child.node->setAnchorPoint(engine::Vec2(anchorX, child.node->getAnchorPoint().y));
        child.node->setPosition(x * size.width, size.height / 2);
        if (child.mirrorPicture) {
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child.node)) sprite->setFlippedX(mirrored);
        }
    }
    fitTitle();
}

void SettingItem::fitTitle() {
    auto* title = dynamic_cast<MultiLangLabelTTF*>(m_titleTTF);
    if (!title) return;
    // The title may run up to whatever stands after it in the row (arrow, switch, value), or the row's end.
    const float width = getContentSize().width;
    float end = width - kTitleGap;
    for (const RowChild& child : m_rowChildren) {
        // Anything at or left of the title's start, such as the icon, takes no room from it.
        if (child.node == m_titleTTF || child.xFraction <= kTitleX) continue;
        end =
            std::min(end, child.xFraction * width - child.ltrAnchorX * child.node->getContentSize().width - kTitleGap);
    }
    // The left-to-right figures serve both directions, as the mirrored room is equally wide. In a
    // row 600 wide with an arrow 40 wide at 0.85, end is 510 - 20 - 16 = 474 and the title gets
    // 474 - 150 = 324. The floor of 1 covers a row with no room left.
    title->setFitWidth(std::max(1.0f, end - kTitleX * width));
}
