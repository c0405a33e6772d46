// The audio offset control of the settings rows: a minus button, the offset in milliseconds and a plus
// button; each tap moves the offset by ten milliseconds within -1000 to 1000.
//
// Lifetime: an engine node (create() answers it autoreleased). Main thread only.
#pragma once

#include <functional>

#include "engine/scene/Node.h"

namespace engine {
class Label;
}

class OffsetStepper : public engine::Node {
public:
    static constexpr int kStep = 10;
    static constexpr int kLimit = 1000;
    using ValueCallback = std::function<void(int milliseconds)>;

    static OffsetStepper* create(int milliseconds);

    int getValue() const { return m_value; }
    /// Clamped; the callback is not told.
    void setValue(int milliseconds);
    /// Told the new value after every tap that changes it.
    void setChangedCallback(ValueCallback callback) { m_changed = std::move(callback); }
    /// "+40 ms", "0 ms", "-25 ms".
    static std::string describe(int milliseconds);

    /// What a tap on the minus (-1) or plus (+1) button does.
    void stepBy(int direction);

private:
    OffsetStepper() = default;
    bool initWithValue(int milliseconds);

    int m_value = 0;
    engine::Label* m_label = nullptr;  // child
    ValueCallback m_changed;
};
