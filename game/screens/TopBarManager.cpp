/*
 * Keeps a plain pointer to the current top bar and works out from it where flying coins should
 * land.
 */
#include "screens/TopBarManager.h"

#include "engine/scene/Sprite.h"
#include "i18n/GameGlobals.h"
#include "screens/TopBarLayer.h"

namespace {
TopBarManager* g_instance = nullptr;
}

TopBarManager* TopBarManager::getInstance() {
    if (!g_instance) {
        g_instance = new TopBarManager();
        engine::GlobalState::add(GameGlobals::TOP_BAR, "TopBarManager", &TopBarManager::destroyInstance);
    }
    return g_instance;
}

void TopBarManager::destroyInstance() {
    // Drops the reference held since `new`; with the pointer cleared, a later getInstance() makes
    // a fresh manager that has no bar yet.
    if (g_instance) g_instance->release();
    g_instance = nullptr;
}

engine::Vec2 TopBarManager::getGoldIconGlobalPos() const {
    if (!m_topBarLayer) return engine::Vec2::ZERO;
    engine::Sprite* icon = m_topBarLayer->getGoldIcon();
    if (!icon) return engine::Vec2::ZERO;
    const engine::Size& size = icon->getContentSize();
    // The icon's own origin is its lower-left corner, so half its size is added: an unscaled 40 by
    // 40 icon with its corner at (100, 600) gives (120, 620).
    return icon->convertToWorldSpace(engine::Vec2::ZERO) + engine::Vec2(size.width / 2, size.height / 2);
}
