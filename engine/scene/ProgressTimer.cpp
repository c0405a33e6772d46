/*
 * Builds the visible share of a held sprite as triangles, afresh on each draw. The percentage,
 * midpoint and bar rate are clamped when they are set; draw() turns them into points given as
 * fractions of the sprite's quad, and pointOf() gives each point its position and texture
 * coordinates. A bar is one rectangle; a radial timer is a fan whose rim comes from rayExit() and
 * the corners ordered by sweepAngle(). The geometry relies on that clamping, so new code that
 * writes those fields has to keep the same ranges.
 */
#include "engine/scene/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"

namespace engine {

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* t = new ProgressTimer();
    t->init();
    t->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    t->setSprite(sprite);
    return autoreleased(t);
}

ProgressTimer::~ProgressTimer() {
    if (m_sprite) m_sprite->release();
}

// The new sprite is retained before the old one is released, so passing the sprite already held
// cannot destroy it in between. The content size is copied once, here; if the sprite changes size
// later, this node's size does not follow until setSprite() is called again.
void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite) sprite->retain();
    if (m_sprite) m_sprite->release();
    m_sprite = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float percentage) {
    m_percentage = clampf(percentage, 0.0f, 100.0f);
}

// rayExit() needs a centre inside the rectangle; from outside, the distance to a side could come
// out negative.
void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    m_midpoint = Vec2(clampf(midpoint.x, 0.0f, 1.0f), clampf(midpoint.y, 0.0f, 1.0f));
}

// Keeps the visible fraction computed in draw() between the percentage and the whole axis.
void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    m_barChangeRate = Vec2(clampf(rate.x, 0.0f, 1.0f), clampf(rate.y, 0.0f, 1.0f));
}

namespace {

constexpr float TWO_PI = 6.28318530718f;

/// A point of the sprite's quad at fractions (s, t), with its texture coordinates.
V2F_C4B_T2F pointOf(const V2F_C4B_T2F_Quad& q, float s, float t) {
    auto lerp = [](float a, float b, float f) { return a + (b - a) * f; };
    V2F_C4B_T2F v;
    // Three corners are enough for the position because the quad is taken as an upright rectangle.
    // The texture coordinates blend all four, so a frame stored turned in its texture still maps
    // correctly.
    v.vertex = Vec2(lerp(q.bl.vertex.x, q.br.vertex.x, s), lerp(q.bl.vertex.y, q.tl.vertex.y, t));
    float bu = lerp(q.bl.u, q.br.u, s), tu = lerp(q.tl.u, q.tr.u, s);
    float bv = lerp(q.bl.v, q.br.v, s), tv = lerp(q.tl.v, q.tr.v, s);
    v.u = lerp(bu, tu, t);
    v.v = lerp(bv, tv, t);
    return v;
}

/// Angle of `d` from straight up, growing in the sweep's direction, in [0, 2 pi).
float sweepAngle(const Vec2& d, bool reverse) {
    // Passing x before y measures from straight up instead of from the right. A point directly
    // right of the centre gives pi/2; reversed, x is negated, atan2 gives -pi/2 and the added turn
    // makes it 3 pi/2.
    float a = std::atan2(reverse ? -d.x : d.x, d.y);
    return a < 0 ? a + TWO_PI : a;
}

/// Where the ray from `c` at sweep angle `a` leaves the w x h rectangle.
Vec2 rayExit(const Vec2& c, float a, bool reverse, float w, float h) {
    Vec2 d(std::sin(a) * (reverse ? -1.0f : 1.0f), std::cos(a));
    // Each side the ray heads for gives a distance, and the nearest one wins. From (50, 50) in a
    // 100 x 100 picture at angle 0 the direction is (0, 1), so only the top side counts: t is 50
    // and the exit is (50, 100). Components within 1e-6 of zero are skipped to avoid dividing by
    // almost nothing.
    float t = 1e30f;
    if (d.x > 1e-6f) t = std::min(t, (w - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -c.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (h - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -c.y / d.y);
    return Vec2(clampf(c.x + d.x * t, 0.0f, w), clampf(c.y + d.y * t, 0.0f, h));
}

}  // namespace

void ProgressTimer::draw(Renderer* renderer, const AffineTransform& transform) {
    if (!renderer || !m_sprite || !m_sprite->getTexture() || m_percentage <= 0) return;
    const V2F_C4B_T2F_Quad& quad = m_sprite->getQuad();
    const float w = quad.br.vertex.x - quad.bl.vertex.x, h = quad.tl.vertex.y - quad.bl.vertex.y;
    if (w <= 0 || h <= 0) return;
    const float alpha = m_percentage / 100.0f;

    // Sprite and timer colours both apply (neither cascades on its own here).
    Color3B sc = m_sprite->getColor(), tc = getDisplayedColor();
    Color4B color(static_cast<uint8_t>(sc.r * tc.r / 255), static_cast<uint8_t>(sc.g * tc.g / 255),
                  static_cast<uint8_t>(sc.b * tc.b / 255),
                  static_cast<uint8_t>(m_sprite->getOpacity() * getDisplayedOpacity() / 255));

    std::vector<V2F_C4B_T2F> vertices;
    std::vector<uint16_t> indices;
    auto add = [&](float s, float t) {
        V2F_C4B_T2F v = pointOf(quad, s, t);
        v.vertex = transform.apply(v.vertex);
        v.color = color;
        vertices.push_back(v);
    };

    if (m_type == Type::BAR) {
        float min[2], max[2];
        const float mid[2] = {m_midpoint.x, m_midpoint.y}, rate[2] = {m_barChangeRate.x, m_barChangeRate.y};
        for (int i = 0; i < 2; ++i) {
            // With midpoint 0.5, rate 1 and 25 %, extent is 0.25 and the axis runs from 0.375 to
            // 0.625. With rate 0 the extent is 1 and the axis runs from 0 to 1 at any percentage
            // above zero.
            float extent = rate[i] * alpha + (1 - rate[i]);  // the visible fraction of this axis
            min[i] = mid[i] * (1 - extent);
            max[i] = mid[i] + extent * (1 - mid[i]);
        }
        if (max[0] <= min[0] || max[1] <= min[1]) return;
        add(min[0], min[1]);
        add(max[0], min[1]);
        add(min[0], max[1]);
        add(max[0], max[1]);
        indices = {0, 1, 2, 3, 2, 1};
    } else {
        // A fan around the midpoint in the picture's own pixels, so angles are true angles.
        const Vec2 c(m_midpoint.x * w, m_midpoint.y * h);
        const float sweep = alpha * TWO_PI;
        // At 25 % from the centre of a 100 x 100 picture the rim is (50, 100), the corner (100,
        // 100), then (100, 50): two triangles that fill the top right quarter.
        std::vector<Vec2> rim{rayExit(c, 0, m_reverse, w, h)};
        if (alpha < 1) {
            std::vector<std::pair<float, Vec2>> corners;
            for (Vec2 k : {Vec2(0, 0), Vec2(w, 0), Vec2(0, h), Vec2(w, h)}) {
                // A midpoint lying on a corner has no direction to it, and the fan already holds
                // that point as its hub.
                if (k == c) continue;
                float a = sweepAngle(k - c, m_reverse);
                // A corner at angle 0 is where the first rim point already lies, so it is not
                // added again.
                if (a > 0 && a < sweep) corners.emplace_back(a, k);
            }
            // The fan joins neighbouring rim points, so they must come in sweep order or triangles
            // would overlap.
            std::sort(corners.begin(), corners.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
            for (const auto& k : corners) rim.push_back(k.second);
            rim.push_back(rayExit(c, sweep, m_reverse, w, h));
        } else {
            std::vector<std::pair<float, Vec2>> corners;
            for (Vec2 k : {Vec2(0, 0), Vec2(w, 0), Vec2(0, h), Vec2(w, h)}) {
                if (k != c) corners.emplace_back(sweepAngle(k - c, m_reverse), k);
            }
            std::sort(corners.begin(), corners.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
            for (const auto& k : corners) rim.push_back(k.second);
            // Repeating the first point closes the circle exactly, with no rounding from a ray
            // cast at a full turn.
            rim.push_back(rim.front());
        }
        add(c.x / w, c.y / h);
        for (const Vec2& p : rim) add(p.x / w, p.y / h);
        // Vertex 0 is the midpoint. The rim has at most six points, so 16-bit indices are ample.
        for (size_t i = 1; i + 1 < vertices.size(); ++i) {
            indices.push_back(0);
            indices.push_back(static_cast<uint16_t>(i));
            indices.push_back(static_cast<uint16_t>(i + 1));
        }
    }
    if (indices.empty()) return;
    renderer->drawTriangles(m_sprite->getTexture(), vertices.data(), vertices.size(), indices.data(), indices.size(),
                            m_sprite->getBlendFunc(), m_sprite->getShaderKind());
}

}  // namespace engine
