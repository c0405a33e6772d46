// Sections: [Creation] [Control] [Simulation] [Drawing]
#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Stage.h"
#include "engine/services/FileUtils.h"
#include "engine/services/PropertyList.h"
#include "engine/services/Scheduler.h"

namespace engine {

namespace {
// Numeric values of the OpenGL blend factors, the form in which blendFuncSource and
// blendFuncDestination are read from a description.
constexpr uint32_t GL_ONE = 1, GL_SRC_ALPHA = 0x0302, GL_ONE_MINUS_SRC_ALPHA = 0x0303;

float clamp01(float v) {
    return clampf(v, 0.0f, 1.0f);
}

// Keeps the trailing slash, so the result can be joined directly to a file name: "fx/fire.plist"
// gives "fx/", and a bare "fire.plist" gives an empty string.
std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}
}  // namespace

// -- [Creation] ---------------------------------------------------------------------------------------------

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    // A node is returned even when loading fails, so callers need not handle null. In that case
    // m_active stays false and update() emits nothing.
    auto* system = new ParticleSystem();
    system->init();
    PlistValue dict = loadPropertyList(plistFile);
    if (!dict.isDict()) {
        log("ParticleSystem: \"%s\" is not a particle description; the system stays empty", plistFile.c_str());
    } else {
        system->initWithDictionary(dict, folderOf(plistFile), plistFile);
    }
    return autoreleased(system);
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int maxParticles) {
    auto* system = new ParticleSystem();
    system->init();
    system->setTotalParticles(maxParticles);
    return autoreleased(system);
}

ParticleSystem::~ParticleSystem() = default;

// Refuses a description without a positive maxParticles before any member is changed, so a false
// return leaves the system as it was. On success it ends by starting emission; the missing-picture
// case still counts as success.
bool ParticleSystem::initWithDictionary(const PlistValue& d, const std::string& folder, const std::string& name) {
    int total = d["maxParticles"].asInt(0);
    if (total <= 0) {
        log("ParticleSystem: \"%s\" has no maxParticles; the system stays empty", name.c_str());
        return false;
    }
    setTotalParticles(total);
    // A missing duration becomes -1, which update() treats as endless. Any emitterType other than
    // 1 selects gravity mode.
    m_duration = d["duration"].asFloat(DURATION_INFINITY);
    m_mode = d["emitterType"].asInt(0) == 1 ? Mode::RADIUS : Mode::GRAVITY;
    m_life = std::max(0.0f, d["particleLifespan"].asFloat(1));
    m_lifeVar = d["particleLifespanVariance"].asFloat();
    m_angle = d["angle"].asFloat();
    m_angleVar = d["angleVariance"].asFloat();
    m_speed = d["speed"].asFloat();
    m_speedVar = d["speedVariance"].asFloat();
    m_gravity = Vec2(d["gravityx"].asFloat(), d["gravityy"].asFloat());
    m_radialAccel = d["radialAcceleration"].asFloat();
    m_radialAccelVar = d["radialAccelVariance"].asFloat();
    m_tangentialAccel = d["tangentialAcceleration"].asFloat();
    m_tangentialAccelVar = d["tangentialAccelVariance"].asFloat();
    // In radius mode particles travel from maxRadius to minRadius, so the "max" keys feed the
    // start values. The end radius has no variance.
    m_startRadius = d["maxRadius"].asFloat();
    m_startRadiusVar = d["maxRadiusVariance"].asFloat();
    m_endRadius = d["minRadius"].asFloat();
    m_rotatePerSecond = d["rotatePerSecond"].asFloat();
    m_rotatePerSecondVar = d["rotatePerSecondVariance"].asFloat();
    setPosition(d["sourcePositionx"].asFloat(), d["sourcePositiony"].asFloat());
    m_posVar = Vec2(d["sourcePositionVariancex"].asFloat(), d["sourcePositionVariancey"].asFloat());
    m_startSize = d["startParticleSize"].asFloat();
    m_startSizeVar = d["startParticleSizeVariance"].asFloat();
    // The fallback -1 is a marker, not a size: emitParticle() then lets a particle keep its start
    // size for life and ignores the end variance.
    m_endSize = d["finishParticleSize"].asFloat(-1);
    m_endSizeVar = d["finishParticleSizeVariance"].asFloat();
    m_startSpin = d["rotationStart"].asFloat();
    m_startSpinVar = d["rotationStartVariance"].asFloat();
    m_endSpin = d["rotationEnd"].asFloat();
    m_endSpinVar = d["rotationEndVariance"].asFloat();
    // Builds the component keys from a prefix, such as "startColor" + "Red", and returns the base
    // colour with its variance. The fallback applies to the base colour only.
    auto color = [&](const char* prefix, const char* varPrefix, float fallback) {
        std::string p(prefix), v(varPrefix);
        return std::pair<Color4F, Color4F>(Color4F(d[p + "Red"].asFloat(fallback), d[p + "Green"].asFloat(fallback),
                                                   d[p + "Blue"].asFloat(fallback), d[p + "Alpha"].asFloat(fallback)),
                                           Color4F(d[v + "Red"].asFloat(), d[v + "Green"].asFloat(),
                                                   d[v + "Blue"].asFloat(), d[v + "Alpha"].asFloat()));
    };
    std::tie(m_startColor, m_startColorVar) = color("startColor", "startColorVariance", 1);
    std::tie(m_endColor, m_endColorVar) = color("finishColor", "finishColorVariance", 1);

    m_blend.src = static_cast<uint32_t>(d["blendFuncSource"].asInt(GL_ONE));
    m_blend.dst = static_cast<uint32_t>(d["blendFuncDestination"].asInt(GL_ONE_MINUS_SRC_ALPHA));
    // Our pictures are stored premultiplied: "source alpha over" means ONE over for them.
    if (m_blend.src == GL_SRC_ALPHA && m_blend.dst == GL_ONE_MINUS_SRC_ALPHA) m_blend.src = GL_ONE;

    std::string picture = d["textureFileName"].asString();
    if (!picture.empty()) {
        std::string path = folder + picture;
        // A loaded sprite sheet's frame of that name stands in for the file, so particles batch with
        // the other pictures of their sheet.
        SpriteFrameCache* frames = SpriteFrameCache::getInstance();
        // The name with its folder is tried before the bare name. A rotated frame is passed over
        // because draw() maps the texture rectangle upright onto each quad and cannot turn it
        // back; the picture file is loaded instead.
        SpriteFrame* frame = frames->getSpriteFrameByName(path);
        if (!frame) frame = frames->getSpriteFrameByName(picture);
        if (frame && frame->getTexture() && !frame->isRotated()) {
            setTextureWithRect(frame->getTexture(), frame->getRect());
        } else {
            // The bare name is used only when the file is absent beside the description and
            // present without the folder.
            if (!FileUtils::getInstance()->isFileExist(path) && FileUtils::getInstance()->isFileExist(picture))
                path = picture;
            setTexture(TextureCache::getInstance()->addImage(path));
        }
    }
    if (!m_texture)
        log("ParticleSystem: \"%s\" has no usable picture (\"%s\"); nothing is drawn", name.c_str(), picture.c_str());

    float rate = d["emissionRate"].asFloat(0);
    // Without a given rate, it is chosen so that the full count is emitted in one mean lifetime:
    // 200 particles living 2 s give 100 per second. A zero lifetime gives rate 0, with which
    // update() never emits.
    m_emissionRate = rate > 0 ? rate : (m_life > 0 ? static_cast<float>(m_totalParticles) / m_life : 0);
    m_active = true;
    m_elapsed = 0;
    m_emitCounter = 0;
    return true;
}

// A negative total becomes 0. Lowering the total below the live count cuts the end of the vector,
// which holds the most recently emitted particles. The reservation stops at 4096 entries; a larger
// system grows as it emits.
void ParticleSystem::setTotalParticles(int total) {
    m_totalParticles = std::max(0, total);
    if (getParticleCount() > m_totalParticles) m_particles.resize(static_cast<size_t>(m_totalParticles));
    m_particles.reserve(static_cast<size_t>(std::min(m_totalParticles, 4096)));
}

void ParticleSystem::setTexture(Texture2D* texture) {
    m_texture = texture;
    m_u0 = m_v0 = 0;
    m_u1 = m_v1 = 1;
}

// setTexture() comes first because it resets the coordinates to the whole texture; that is also
// what remains if the texture is null or has no size. Otherwise pixels become fractions: x from 64
// to 128 in a texture 256 wide gives u from 0.25 to 0.5.
void ParticleSystem::setTextureWithRect(Texture2D* texture, const Rect& rect) {
    setTexture(texture);
    if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) return;
    const float w = static_cast<float>(texture->getPixelsWide()), h = static_cast<float>(texture->getPixelsHigh());
    m_u0 = rect.getMinX() / w;
    m_u1 = rect.getMaxX() / w;
    m_v0 = rect.getMinY() / h;
    m_v1 = rect.getMaxY() / h;
}

// -- [Control] ----------------------------------------------------------------------------------------------

void ParticleSystem::resetSystem() {
    m_active = true;
    m_elapsed = 0;
    m_emitCounter = 0;
    m_particles.clear();
}

// Leaves the live particles alone: update() keeps moving them until they expire. It is also called
// from update() when the duration runs out.
void ParticleSystem::stopSystem() {
    m_active = false;
    m_elapsed = m_duration;
    m_emitCounter = 0;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    Scheduler* scheduler = Stage::get()->getScheduler();
    // The check keeps a node that enters again with its update still scheduled from being
    // scheduled twice.
    if (!scheduler->isUpdateScheduled(this)) scheduleUpdate();
}

// -- [Simulation] -------------------------------------------------------------------------------------------

float ParticleSystem::variance(float base, float var) {
    return base + var * rand_minus1_1();
}

// emitParticle() stores this point in the particle and draw() compares it with the current one;
// the difference is how far the emitter has moved since. GROUPED uses zero because its particles
// simply follow the node's transform.
Vec2 ParticleSystem::currentOrigin() const {
    switch (m_positionType) {
        case PositionType::FREE:
            return convertToWorldSpace(Vec2::ZERO);
        case PositionType::RELATIVE:
            return getPosition();
        case PositionType::GROUPED:
            break;
    }
    return Vec2::ZERO;
}

void ParticleSystem::emitParticle() {
    // The order of the random draws is part of the seeded behaviour: keep it.
    Particle p;
    p.timeToLive = std::max(0.0f, variance(m_life, m_lifeVar));
    Vec2 spread(m_posVar.x * rand_minus1_1(), m_posVar.y * rand_minus1_1());
    Color4F start(
        clamp01(variance(m_startColor.r, m_startColorVar.r)), clamp01(variance(m_startColor.g, m_startColorVar.g)),
        clamp01(variance(m_startColor.b, m_startColorVar.b)), clamp01(variance(m_startColor.a, m_startColorVar.a)));
    Color4F end(clamp01(variance(m_endColor.r, m_endColorVar.r)), clamp01(variance(m_endColor.g, m_endColorVar.g)),
                clamp01(variance(m_endColor.b, m_endColorVar.b)), clamp01(variance(m_endColor.a, m_endColorVar.a)));
    // Per-second rates are divided by the lifetime, so a zero lifetime is replaced by 1 here. Such
    // a particle is dropped in the same update() that emitted it.
    float life = p.timeToLive > 0 ? p.timeToLive : 1.0f;
    p.color = start;
    p.deltaColor =
        Color4F((end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life, (end.a - start.a) / life);
    p.size = std::max(0.0f, variance(m_startSize, m_startSizeVar));
    float endSize = m_endSize < 0 ? p.size : std::max(0.0f, variance(m_endSize, m_endSizeVar));
    p.deltaSize = (endSize - p.size) / life;
    p.rotation = variance(m_startSpin, m_startSpinVar);
    p.deltaRotation = (variance(m_endSpin, m_endSpinVar) - p.rotation) / life;
    p.startPos = currentOrigin();
    float angle = degreesToRadians(variance(m_angle, m_angleVar));
    if (m_mode == Mode::GRAVITY) {
        // pos is the offset from the emission point, and the random spread is part of it, so
        // radial acceleration also acts on the spread.
        p.pos = spread;
        p.dir = Vec2(std::cos(angle), std::sin(angle)) * variance(m_speed, m_speedVar);
        p.radialAccel = variance(m_radialAccel, m_radialAccelVar);
        p.tangentialAccel = variance(m_tangentialAccel, m_tangentialAccelVar);
    } else {
        // The spread goes into startPos here because update() rebuilds pos from angle and radius
        // at each step and would overwrite it.
        p.startPos += spread;
        p.radius = variance(m_startRadius, m_startRadiusVar);
        // A radius going from 100 to 20 over 2 s changes by -40 per second.
        p.deltaRadius = (m_endRadius - p.radius) / life;
        p.angle = angle;
        // Despite the field's name the stored value is in radians per second, matching angle.
        p.degreesPerSecond = degreesToRadians(variance(m_rotatePerSecond, m_rotatePerSecondVar));
        p.pos = Vec2(std::cos(angle), std::sin(angle)) * p.radius;
    }
    m_particles.push_back(p);
}

// Emits first, then ages every particle by the full dt, including those just emitted, and finally
// handles automatic removal.
void ParticleSystem::update(float dt) {
    if (m_active && m_emissionRate > 0) {
        float interval = 1.0f / m_emissionRate;
        // Time is not collected while the system is full, so waiting at the limit builds up no
        // burst. Particles expiring in this call still count here; their places are filled from
        // the next update on.
        if (getParticleCount() < m_totalParticles) m_emitCounter += dt;
        // The remainder carries over to the next frame: at 10 per second, a dt of 0.25 emits two
        // particles and leaves 0.05.
        while (getParticleCount() < m_totalParticles && m_emitCounter > interval) {
            emitParticle();
            m_emitCounter -= interval;
        }
        m_elapsed += dt;
        if (m_duration >= 0 && m_duration < m_elapsed) stopSystem();
    }

    // Survivors are moved down over expired entries and the tail is cut afterwards. This keeps
    // emission order, which is also the order of the quads in draw().
    size_t alive = 0;
    for (size_t i = 0; i < m_particles.size(); ++i) {
        Particle& p = m_particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) continue;
        if (m_mode == Mode::GRAVITY) {
            Vec2 radial = p.pos.getNormalized();
            // The outward direction turned a quarter counterclockwise: (1, 0) becomes (0, 1).
            // Positive tangential acceleration therefore swirls particles counterclockwise.
            Vec2 tangential(-radial.y, radial.x);
            Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + m_gravity;
            // Velocity is updated before position, so the new velocity already applies to this
            // step; swapping the two lines changes the paths.
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius = std::max(0.0f, p.radius + p.deltaRadius * dt);
            p.pos = Vec2(std::cos(p.angle), std::sin(p.angle)) * p.radius;
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        if (alive != i) m_particles[alive] = p;
        ++alive;
    }
    m_particles.resize(alive);

    // Also true for a system that never became active, so with automatic removal on, an empty one
    // leaves its parent at its first update.
    if (!m_active && m_particles.empty() && m_autoRemoveOnFinish && getParent()) {
        unscheduleUpdate();
        // Lives until the end of the frame: this call is still running inside the node.
        retain();
        autorelease();
        removeFromParent();
    }
}

// -- [Drawing] ----------------------------------------------------------------------------------------------

void ParticleSystem::draw(Renderer* renderer, const AffineTransform& transform) {
    if (!renderer || !m_texture || m_particles.empty()) return;
    uint8_t opacity = getDisplayedOpacity();
    Color3B tint = getDisplayedColor();
    Vec2 origin = currentOrigin();
    std::vector<V2F_C4B_T2F_Quad> quads;
    quads.reserve(m_particles.size());
    for (const Particle& p : m_particles) {
        Vec2 local = p.pos, worldShift;
        // The shift is added after the transform, in world space, and cancels the emitter's
        // movement: emitted at x 100 with the emitter now at 130, a particle is shifted by -30.
        if (m_positionType == PositionType::FREE) worldShift = p.startPos - origin;
        if (m_positionType == PositionType::RELATIVE) local += p.startPos - origin;
        // In this case startPos holds only the random spread, which pos lacks in radius mode.
        if (m_mode == Mode::RADIUS && m_positionType == PositionType::GROUPED) local += p.startPos;
        float half = p.size / 2;
        float r = -degreesToRadians(p.rotation);  // clockwise
        float c = std::cos(r), s = std::sin(r);
        // Turns the corner about the particle's centre before applying the node's transform.
        auto corner = [&](float x, float y) {
            return transform.apply(local + Vec2(x * c - y * s, x * s + y * c)) + worldShift;
        };
        // Components are clamped here because update() lets them drift outside 0 to 1, and
        // converting an out-of-range value to uint8_t would be undefined. Node opacity scales
        // alpha only.
        Color4B color(
            static_cast<uint8_t>(clamp01(p.color.r) * tint.r), static_cast<uint8_t>(clamp01(p.color.g) * tint.g),
            static_cast<uint8_t>(clamp01(p.color.b) * tint.b), static_cast<uint8_t>(clamp01(p.color.a) * opacity));
        V2F_C4B_T2F_Quad q;
        // Texture rows count from the top, so the bottom corners take the larger v.
        q.bl = {corner(-half, -half), color, m_u0, m_v1};
        q.br = {corner(half, -half), color, m_u1, m_v1};
        q.tl = {corner(-half, half), color, m_u0, m_v0};
        q.tr = {corner(half, half), color, m_u1, m_v0};
        quads.push_back(q);
    }
    // The latency is a renderer-wide setting, so the previous value is put back for whatever draws
    // next.
    const float latency = renderer->getLatency();
    renderer->setLatency(m_latency);
    renderer->drawQuads(m_texture.get(), quads.data(), quads.size(), m_blend, ShaderKind::PositionTextureColor);
    renderer->setLatency(latency);
}

}  // namespace engine
