// Knows the one live top bar, so that reward animations can fly coins to its gold icon wherever the bar
// stands on screen.
//
// One per process, created on first use and torn down with the global state. It does not own the bar: the
// bar registers itself when it is made and unregisters when it dies. Main thread only.
#pragma once

#include "engine/base/Math.h"
#include "engine/base/Ref.h"

class TopBarLayer;

class TopBarManager : public engine::Ref {
public:
    static TopBarManager* getInstance();
    static void destroyInstance();

    virtual TopBarLayer* getTopBarLayer() const { return m_topBarLayer; }
    virtual void setTopBarLayer(TopBarLayer* bar) { m_topBarLayer = bar; }

    /// The centre of the bar's gold icon in world coordinates; (0, 0) without a bar or an icon.
    engine::Vec2 getGoldIconGlobalPos() const;
    /// The bar has no such counters: always (0, 0).
    engine::Vec2 getDiamondIconGlobalPos() const { return engine::Vec2::ZERO; }
    engine::Vec2 getPsIconGlobalPos() const { return engine::Vec2::ZERO; }
    engine::Vec2 getExpIconGlobalPos() const { return engine::Vec2::ZERO; }

private:
    TopBarManager() = default;

    TopBarLayer* m_topBarLayer = nullptr;  // not owned
};
