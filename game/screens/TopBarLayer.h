// The strip at the top of the home screens that shows the player's gold. It redraws the number whenever
// anyone posts "UpdateGold", and it is the target of the coins that reward animations fly.
//
// Lifetime: an engine node (create() answers it autoreleased). While it lives it observes "UpdateGold"
// and is TopBarManager's bar; its destructor undoes both. Main thread only.
#pragma once

#include "engine/scene/Node.h"

namespace engine {
class Sprite;
}

class TopBarLayer : public engine::Node {
public:
    static TopBarLayer* create();
    ~TopBarLayer() override;

    bool init() override;
    void initView();

    virtual engine::Sprite* getGoldIcon() const { return m_goldIcon; }
    virtual void setGoldIcon(engine::Sprite* icon) { m_goldIcon = icon; }

    /// Rewrites "mGoldLabel" with the current gold.
    void updateView();
    void onGoldUpdated(engine::Ref* object);
    /// Shows or hides the whole bar together with its counter background.
    void setNodeVisible(bool visible);
    /// Shows or hides the counter background "goldBgNew" under the gold icon.
    void setBtnEnabled(bool enabled);

private:
    TopBarLayer();

    engine::Sprite* m_goldIcon = nullptr;  // child of "mGoldBg"
};
