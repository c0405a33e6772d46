// Instant changes of node state for sequences: Show, Hide, ToggleVisibility, Place and RemoveSelf.
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Math.h"

namespace engine {

class Show : public ActionInstant {
public:
    /// Makes the target visible (autoreleased).
    static Show* create();
    Show* clone() const override;
    /// A Hide.
    ActionInstant* reverse() const override;
    void update(float time) override;

protected:
    Show() = default;
};

class Hide : public ActionInstant {
public:
    /// Makes the target invisible (autoreleased).
    static Hide* create();
    Hide* clone() const override;
    /// A Show.
    ActionInstant* reverse() const override;
    void update(float time) override;

protected:
    Hide() = default;
};

class ToggleVisibility : public ActionInstant {
public:
    /// Flips the target's visibility (autoreleased).
    static ToggleVisibility* create();
    ToggleVisibility* clone() const override;
    ToggleVisibility* reverse() const override;
    void update(float time) override;

protected:
    ToggleVisibility() = default;
};

class Place : public ActionInstant {
public:
    /// Puts the target at `position` (autoreleased).
    static Place* create(const Vec2& position);
    Place* clone() const override;
    /// A placement has no opposite: nullptr.
    Place* reverse() const override { return nullptr; }
    void update(float time) override;

protected:
    Place() = default;

private:
    Vec2 m_position;
};

class RemoveSelf : public ActionInstant {
public:
    /// Removes the target from its parent, stopping its actions and schedules when `cleanup` is true
    /// (autoreleased). Safe as the last step of a sequence run by the target itself.
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;
    /// A removal has no opposite: nullptr.
    RemoveSelf* reverse() const override { return nullptr; }
    void update(float time) override;

protected:
    RemoveSelf() = default;

private:
    bool m_cleanup = true;
};

}  // namespace engine
