/*
 * Draws one language row and turns a tap on it into a language change. Whether the row is current
 * is worked out afresh from the manager's current language, and initView(), updateView() and the
 * notification all end in refreshLook(), which applies the answer. Touches run through
 * onTouchBegan(), onTouchMoved() and onTouchEnded(), which share the start point and m_touchMoved.
 * The type and name must be set before init(), since the first picture and label are made from
 * them.
 */
#include "screens/LanguageListItem.h"

#include <cmath>

#include "data/GameData.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/NotificationCenter.h"
#include "engine/events/Touch.h"
#include "engine/platform/Director.h"
#include "engine/ui/ScrollView.h"
#include "i18n/MultiLanguageManager.h"
#include "i18n/MySelfLabelTTF.h"

namespace {

// Vertical travel, in the row's own units, that still counts as a tap: 5 passes, 5.1 does not.
constexpr float kTapSlop = 5;
// Share of the row's width between its leading edge and the name: on a row 600 wide the name
// starts at x 60, or ends at 540 when mirrored.
constexpr float kNameX = 0.1f;
// Distance of the tick's position from the trailing edge: x 500 on a row 600 wide, 100 when
// mirrored.
constexpr float kTickInset = 100;

const char* rowPicture(bool current) {
    return current ? "setting/szyy_bg_1_2.png" : "setting/szyy_bg_1.png";
}

const char* tickPicture(bool current) {
    return current ? "setting/item_selected.png" : "setting/item_selected_no.png";
}

}  // namespace

LanguageListItem::LanguageListItem() {
    // Registered before any child exists, so refreshLook() has to cope with a null label and tick.
    engine::NotificationCenter::getInstance()->addObserver(
        this, [this](engine::Ref*) { refreshLook(); }, "notify_language");
}

LanguageListItem::~LanguageListItem() {
    // The observer captured a bare this, so it must not outlive the row.
    engine::NotificationCenter::getInstance()->removeObserver(this, "notify_language");
}

LanguageListItem* LanguageListItem::create(int languageType, const std::string& displayName) {
    auto* item = new LanguageListItem();
    item->setLanguageType(languageType);
    item->setLanguageDisplayName(displayName);
    return engine::autoreleased(item, item->init());
}

bool LanguageListItem::init() {
    // Loading the picture initialises the sprite again through init(): that inner call is the plain one.
    if (m_loadingPicture) return engine::Sprite::init();
    m_loadingPicture = true;
    const bool loaded = initWithFile(rowPicture(isCurrent()));
    m_loadingPicture = false;
    if (!loaded) {
        engine::log("screens/LanguageListItem: no row picture %s", rowPicture(isCurrent()));
        return false;
    }
    initView();
    return true;
}

void LanguageListItem::initView() {
    m_displayNameLabel = MySelfLabelTTF::create(m_languageDisplayName, 40, engine::Size::ZERO,
                                                engine::TextHAlignment::LEFT, engine::TextVAlignment::CENTER);
    m_displayNameLabel->setColor(engine::Color3B::WHITE);
    m_displayNameLabel->setName("mDisplayNameLabel");
    addChild(m_displayNameLabel);

    m_tickSprite = engine::Sprite::create(tickPicture(isCurrent()));
    // A missing tick picture costs only the picture: an empty sprite stands in and the row is
    // still built, whereas a missing row picture fails init().
    if (!m_tickSprite) m_tickSprite = engine::Sprite::create();
    m_tickSprite->setName("mTickSprite");
    addChild(m_tickSprite);

    refreshLook();
}

void LanguageListItem::updateView(int languageType, const std::string& displayName) {
    setLanguageType(languageType);
    setLanguageDisplayName(displayName);
    if (m_displayNameLabel) m_displayNameLabel->updateView(displayName);
    m_touchMoved = true;  // a touch on the row's old language does not pick the new one
    refreshLook();
}

bool LanguageListItem::isCurrent() const {
    return m_languageType == MultiLanguageManager::getInstance()->getCurLanguageType();
}

void LanguageListItem::refreshLook() {
    const bool current = isCurrent();
    setTexture(rowPicture(current));
    if (m_tickSprite) m_tickSprite->setTexture(tickPicture(current));

    const engine::Size& size = getContentSize();
    const bool mirrored = MultiLanguageManager::getInstance()->isRightToLeft();
    if (m_displayNameLabel) {
        m_displayNameLabel->setAnchorPoint(mirrored ? engine::Vec2::ANCHOR_MIDDLE_RIGHT
                                                    : engine::Vec2::ANCHOR_MIDDLE_LEFT);
        m_displayNameLabel->setPosition((mirrored ? 1 - kNameX : kNameX) * size.width, size.height / 2);
    }
    if (m_tickSprite) {
        m_tickSprite->setPosition(mirrored ? kTickInset : size.width - kTickInset, size.height / 2);
    }
}

void LanguageListItem::onEnter() {
    engine::Sprite::onEnter();
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);  // the list under the rows scrolls on the same touch
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event*) { return onTouchBegan(t); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event*) { onTouchMoved(t); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event*) { onTouchEnded(t); };
    listener->onTouchCancelled = [this](engine::Touch*, engine::Event*) { m_touchMoved = true; };
    // The handle is renewed on each entry and given up in onExit(), so the callbacks, which hold a
    // bare this, are tied to the time on stage.
    m_listener = engine::Director::getInstance()->getEventDispatcher()->addListener(listener, this);
}

void LanguageListItem::onExit() {
    m_listener.reset();
    engine::Sprite::onExit();
}

bool LanguageListItem::contains(const engine::Vec2& nodePoint) const {
    const engine::Size& size = getContentSize();
    return engine::Rect(0, 0, size.width, size.height).containsPoint(nodePoint);
}

bool LanguageListItem::isShownAt(const engine::Vec2& worldPoint) const {
    // Each ancestor can rule the point out, by being hidden or by being a scroll view whose view
    // rectangle misses it; nested scroll views must all contain it.
    for (engine::Node* node = getParent(); node; node = node->getParent()) {
        if (!node->isVisible()) return false;
        if (auto* scroll = dynamic_cast<engine::ScrollView*>(node)) {
            if (!scroll->isInViewRect(worldPoint)) return false;
        }
    }
    return isVisible();
}

bool LanguageListItem::onTouchBegan(engine::Touch* touch) {
    m_touchStart = convertToNodeSpace(touch->getLocation());
    if (!contains(m_touchStart) || !isShownAt(touch->getLocation())) return false;
    // Cleared only for an accepted touch; from then on the flag can only be raised until the next
    // one.
    m_touchMoved = false;
    return true;
}

void LanguageListItem::onTouchMoved(engine::Touch* touch) {
    if (m_touchMoved) return;
    const engine::Vec2 point = convertToNodeSpace(touch->getLocation());
    // Sideways travel inside the row is not counted. The flag latches, so a finger that strays and
    // comes back no longer picks the row.
    if (!contains(point) || std::fabs(point.y - m_touchStart.y) > kTapSlop) m_touchMoved = true;
}

void LanguageListItem::onTouchEnded(engine::Touch* touch) {
    if (m_touchMoved || !contains(convertToNodeSpace(touch->getLocation()))) return;
    // Played before the check, so a tap on the current row clicks too but changes nothing.
    GameData::getInstance()->playEffect("mp3/btn.mp3");
    if (isCurrent()) return;
    engine::RefPtr<LanguageListItem> keep(this);  // the change redraws the whole screen around this row
    MultiLanguageManager::getInstance()->changeLanguage(m_languageType);
}
