// Shows part of a sprite by a percentage: as a bar growing from a midpoint at a per-axis rate, or as a
// radial sweep from twelve o'clock around the midpoint (clockwise, or counter-clockwise when reversed).
//
// The sprite is held (retained), not a child: only its picture, colour, opacity and blend are used.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Sprite;

class ProgressTimer : public Node {
public:
    enum class Type { RADIAL, BAR };

    /// A radial timer at 0 % over `sprite` (autoreleased); nullptr sprite gives a timer that shows nothing.
    static ProgressTimer* create(Sprite* sprite);
    ~ProgressTimer() override;

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return m_sprite; }
    void setType(Type type) { m_type = type; }
    Type getType() const { return m_type; }
    /// 0 to 100 (clamped).
    void setPercentage(float percentage);
    float getPercentage() const { return m_percentage; }
    /// Bar: where the bar grows from; radial: the centre of the sweep. Fractions of the picture, 0 to 1.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return m_midpoint; }
    /// Bar only: how much each axis follows the percentage (1 grows with it, 0 stays whole).
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return m_barChangeRate; }
    /// Radial only: sweep counter-clockwise.
    void setReverseDirection(bool reverse) { m_reverse = reverse; }
    bool isReverseDirection() const { return m_reverse; }

    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    ProgressTimer() = default;

private:
    Sprite* m_sprite = nullptr;
    Type m_type = Type::RADIAL;
    float m_percentage = 0;
    Vec2 m_midpoint{0.5f, 0.5f};
    Vec2 m_barChangeRate{1, 1};
    bool m_reverse = false;
};

}  // namespace engine
