// The on/off switch of the settings rows: a picture for each state that flips when tapped. A touch that
// slides off the switch before it lifts changes nothing.
//
// Lifetime: an engine node (create() answers it autoreleased); its touch listener lives while it is on
// the stage. Main thread only.
#pragma once

#include <functional>

#include "engine/events/ListenerHandle.h"
#include "engine/scene/Sprite.h"

namespace engine {
class Touch;
}  // namespace engine

enum SWITCHER_STATUS { SWITCHER_STATUS_OFF = 0, SWITCHER_STATUS_ON = 1 };

class Switcher : public engine::Sprite {
public:
    using ChangedCallback = std::function<void(bool on)>;

    static Switcher* create(SWITCHER_STATUS status);
    ~Switcher() override;

    SWITCHER_STATUS getStatus() const { return m_status; }
    /// Shows the picture of `status`; the changed callback is not told.
    void setStatus(SWITCHER_STATUS status);
    const ChangedCallback& getChangedCallback() const { return m_changedCallback; }
    void setChangedCallback(ChangedCallback callback) { m_changedCallback = std::move(callback); }

    /// Flips the switch and tells the changed callback the new value.
    void startSwitch();
    void onAfterSwitched(engine::Ref* sender);

    void onEnter() override;
    void onExit() override;

private:
    Switcher() = default;
    bool initWithStatus(SWITCHER_STATUS status);
    bool contains(engine::Touch* touch) const;

    SWITCHER_STATUS m_status = SWITCHER_STATUS_ON;
    ChangedCallback m_changedCallback;
    bool m_touchLeft = false;
    bool m_switching = false;
    engine::ListenerHandle m_listener;  // while on the stage
};
