/*
 * Creates the shared manager on first use and works out where flying coins should land.
 */
#include "screens/TopBarManager.h"

#include "engine/scene/Sprite.h"
#include "screens/TopBarLayer.h"

TopBarManager* TopBarManager::getInstance() {
    static TopBarManager* instance = new TopBarManager();
    return instance;
}

engine::Vec2 TopBarManager::getGoldIconGlobalPos() const {
    if (!m_topBarLayer) return engine::Vec2::ZERO;
    engine::Sprite* icon = m_topBarLayer->getGoldIcon();
    if (!icon) return engine::Vec2::ZERO;
    const engine::Size& size = icon->getContentSize();
    // Half the unscaled size is added after the conversion: a 60 x 50 icon whose corner is at
    // (100, 900) gives (130, 925).
    return icon->convertToWorldSpace(engine::Vec2::ZERO) + engine::Vec2(size.width / 2, size.height / 2);
}
