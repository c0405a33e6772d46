// A particle emitter from a particle-description property list (see docs/formats.md): gravity or radial
// emission, drawn as one batch of textured quads.
//
// create() returns an autoreleased node. The simulation runs in the node's update, so pausing the node
// pauses it; every random draw comes from the shared engine::Random, so seeded runs repeat. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture2D;
class PlistValue;

class ParticleSystem : public Node {
public:
    enum class Mode { GRAVITY, RADIUS };
    /// FREE: emitted particles stay where they are in the world when the emitter moves; RELATIVE: they
    /// follow the emitter's parent; GROUPED: they move with the emitter.
    enum class PositionType { FREE, RELATIVE, GROUPED };
    static constexpr float DURATION_INFINITY = -1;

    /// The system described by the file; an empty, inactive system (one log line) when it cannot be read.
    static ParticleSystem* create(const std::string& plistFile);
    /// An empty, inactive system with room for `maxParticles` (configure it with the setters).
    static ParticleSystem* createWithTotalParticles(int maxParticles);
    ~ParticleSystem() override;

    /// Starts emitting again from the beginning; live particles are dropped.
    void resetSystem();
    /// Stops emitting; live particles finish their lives.
    void stopSystem();
    /// Emitting (the duration has not run out and stopSystem was not called).
    bool isActive() const { return m_active; }
    /// Removes the node from its parent once it is inactive and its last particle died.
    void setAutoRemoveOnFinish(bool autoRemove) { m_autoRemoveOnFinish = autoRemove; }
    bool isAutoRemoveOnFinish() const { return m_autoRemoveOnFinish; }
    void setPositionType(PositionType type) { m_positionType = type; }
    PositionType getPositionType() const { return m_positionType; }

    int getParticleCount() const { return static_cast<int>(m_particles.size()); }
    int getTotalParticles() const { return m_totalParticles; }
    void setTotalParticles(int total);
    float getDuration() const { return m_duration; }
    void setDuration(float seconds) { m_duration = seconds; }
    float getEmissionRate() const { return m_emissionRate; }
    void setEmissionRate(float perSecond) { m_emissionRate = perSecond; }
    float getLife() const { return m_life; }
    void setLife(float seconds) { m_life = seconds; }
    void setLifeVar(float seconds) { m_lifeVar = seconds; }
    Mode getEmitterMode() const { return m_mode; }
    void setEmitterMode(Mode mode) { m_mode = mode; }
    void setGravity(const Vec2& gravity) { m_gravity = gravity; }
    void setSpeed(float speed) { m_speed = speed; }
    void setAngle(float degrees) { m_angle = degrees; }
    void setPosVar(const Vec2& spread) { m_posVar = spread; }
    void setStartSize(float size) { m_startSize = size; }
    void setEndSize(float size) { m_endSize = size; }
    const BlendFunc& getBlendFunc() const { return m_blend; }
    void setBlendFunc(const BlendFunc& blend) { m_blend = blend; }
    Texture2D* getTexture() const { return m_texture.get(); }
    /// Particles show the whole texture.
    void setTexture(Texture2D* texture);
    /// Particles show `rect` (pixels, rows from the top) of the texture: a frame of a sprite sheet.
    void setTextureWithRect(Texture2D* texture, const Rect& rect);
    /// How late the particles' motion may reach the screen (seconds; Renderer::setLatency): a slow
    /// decoration's frames then cost a fraction of the frame rate. 0, the default: every frame.
    void setLatency(float seconds) { m_latency = seconds; }

    /// A live particle, for tests and tools: position in the emitter's space (see PositionType).
    struct Particle {
        Vec2 pos, startPos;
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        // gravity mode
        Vec2 dir;
        float radialAccel = 0, tangentialAccel = 0;
        // radius mode
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
    };
    const std::vector<Particle>& getParticles() const { return m_particles; }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    ParticleSystem() = default;
    bool initWithDictionary(const PlistValue& dict, const std::string& folder, const std::string& nameForLog);

private:
    void emitParticle();
    /// Where particles of the current frame are measured from, in the space PositionType names.
    Vec2 currentOrigin() const;
    static float variance(float base, float var);

    std::vector<Particle> m_particles;
    int m_totalParticles = 0;
    bool m_active = false;
    bool m_autoRemoveOnFinish = false;
    PositionType m_positionType = PositionType::FREE;
    float m_elapsed = 0, m_emitCounter = 0;

    float m_duration = DURATION_INFINITY;
    float m_emissionRate = 0;
    float m_life = 1, m_lifeVar = 0;
    float m_angle = 90, m_angleVar = 0;
    Mode m_mode = Mode::GRAVITY;
    Vec2 m_gravity;
    float m_speed = 0, m_speedVar = 0;
    float m_radialAccel = 0, m_radialAccelVar = 0, m_tangentialAccel = 0, m_tangentialAccelVar = 0;
    float m_startRadius = 0, m_startRadiusVar = 0, m_endRadius = 0, m_rotatePerSecond = 0, m_rotatePerSecondVar = 0;
    Vec2 m_posVar;
    float m_startSize = 0, m_startSizeVar = 0, m_endSize = -1, m_endSizeVar = 0;
    float m_startSpin = 0, m_startSpinVar = 0, m_endSpin = 0, m_endSpinVar = 0;
    Color4F m_startColor, m_startColorVar{0, 0, 0, 0}, m_endColor, m_endColorVar{0, 0, 0, 0};
    BlendFunc m_blend = BlendFunc::ALPHA_PREMULTIPLIED;
    RefPtr<Texture2D> m_texture;
    float m_u0 = 0, m_v0 = 0, m_u1 = 1, m_v1 = 1;  // the part of the texture a particle shows
    float m_latency = 0;
};

}  // namespace engine
