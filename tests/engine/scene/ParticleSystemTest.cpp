/*
 * Runs particle systems loaded from fixture files through the director's main loop and checks
 * emission, motion, lifetime and drawing. Time advances only in fixed frames requested by step(),
 * and the shared random generator is seeded, so the expected counts and positions can be worked
 * out from the rates and lives in the files. What is drawn goes to a capturing renderer, whose
 * recorded submissions the drawing tests clear before the frame they look at. Each test sets up
 * the director anew and shuts the global state down afterwards.
 */
#include <gtest/gtest.h>

#include "engine/base/GlobalState.h"
#include "engine/base/Random.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Director.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"
#include "tests/engine/CaptureRenderer.h"

using namespace engine;

namespace {

// Sixty frames make one second, so the frame counts below turn into time as step(30) = 0.5 s.
constexpr float kFrame = 1.0f / 60;

// gravity.plist: 50 particles, life 1 s, 20 per second, forever, angle 90 +- 30, speed 100 +- 20,
// gravity (0, -200), size 16 +- 4, spin 0 -> 90, white -> transparent orange, SRC_ALPHA / ONE_MINUS_SRC_ALPHA.
// radial.plist: radius 100 -> 0 over a life of 0.5 s at 90 degrees per second, default rate (100 per
// second), duration 0.2 s, additive (SRC_ALPHA / ONE).
class Particles : public ::testing::Test {
protected:
    void SetUp() override {
        // The search path has to be in place before a test loads its fixture by relative name.
        FileUtils::getInstance()->addSearchPath(KORVANE_SOURCE_DIR "/tests/fixtures/");
        Random::shared().seed(7);
        Director::getInstance()->setManualClock(true);
        Director::getInstance()->setRenderer(&m_renderer);
        m_scene = Scene::create();
        Director::getInstance()->runWithScene(m_scene.get());
        step(1);  // the scene enters
    }
    void TearDown() override {
        // The fixture lets go of its scene before the global state goes down. The renderer is a
        // member and so outlives the shutdown.
        m_scene.reset();
        GlobalState::shutdown();
    }
    void step(int frames) {
        for (int i = 0; i < frames; ++i) Director::getInstance()->mainLoop(kFrame);
    }
    // The returned pointer does not own the system, the scene does. A test in which the system may
    // remove itself has to hold a RefPtr.
    ParticleSystem* add(const char* file) {
        ParticleSystem* p = ParticleSystem::create(file);
        m_scene->addChild(p);
        return p;
    }

    testsupport::CaptureRenderer m_renderer;
    RefPtr<Scene> m_scene;
};

}  // namespace

TEST_F(Particles, EmitsAtItsRateAndParticlesDieAtTheEndOfTheirLife) {
    ParticleSystem* p = add("particles/gravity.plist");
    EXPECT_TRUE(p->isActive());
    EXPECT_EQ(p->getTotalParticles(), 50);
    // 0.5 s at 20 per second gives 10, with one to spare for rounding at frame borders.
    step(30);  // half a life at 20 per second
    EXPECT_NEAR(p->getParticleCount(), 10, 1);
    step(60);  // past one life: as many are born as die
    EXPECT_NEAR(p->getParticleCount(), 20, 1);
    for (const auto& particle : p->getParticles()) {
        EXPECT_GT(particle.timeToLive, 0);
        EXPECT_LE(particle.timeToLive, 1.0f);
    }
    // The pool never grows past maxParticles.
    p->setEmissionRate(5000);
    // Ten frames at 5000 per second would give about 833 births, far more than the 50 places.
    step(10);
    EXPECT_EQ(p->getParticleCount(), 50);
}

TEST_F(Particles, ParticlesFollowTheirEmitterMode) {
    ParticleSystem* gravity = add("particles/gravity.plist");
    step(12);  // the first particle was emitted about 0.2 s ago
    ASSERT_GT(gravity->getParticleCount(), 0);
    // A reference into the system's own particle list, read only before the next step changes that
    // list.
    const auto& first = gravity->getParticles().front();
    EXPECT_GT(first.pos.y, 5);                        // thrown upwards...
    // The fastest throw starts at 120 and gravity takes 200 per second, so after 0.1 s no particle
    // can rise faster than 100.
    EXPECT_LT(first.dir.y, 100 * 1.2f - 200 * 0.1f);  // ...while gravity slows it down
    EXPECT_GT(first.color.a, 0.7f);                   // fading from 1 to 0 over its life
    EXPECT_LT(first.color.a, 0.9f);

    ParticleSystem* radial = add("particles/radial.plist");
    step(15);  // the first particle is 0.25 s old: half way from radius 100 to 0
    ASSERT_GT(radial->getParticleCount(), 0);
    const auto& r = radial->getParticles().front();
    EXPECT_NEAR(r.radius, 50, 3);
    EXPECT_NEAR(r.pos.length(), r.radius, 0.01f);
    // A quarter second at 90 degrees per second adds 22.5 to the starting angle of 90.
    EXPECT_NEAR(radiansToDegrees(r.angle), 90 + 90 * 0.25f, 2);
}

TEST_F(Particles, DurationEndsEmissionAndAutoRemoveTakesTheNodeAway) {
    ParticleSystem* kept = add("particles/radial.plist");
    // Held here because automatic removal drops the scene's reference while the test still has to
    // read the system.
    RefPtr<ParticleSystem> removed = add("particles/radial.plist");
    removed->setAutoRemoveOnFinish(true);
    // 13 frames are about 0.217 s, just past the duration; 0.2 s at 100 per second gives the 20
    // expected below.
    step(13);  // 13 ticks > 0.2 s
    EXPECT_FALSE(removed->isActive());
    int emitted = removed->getParticleCount();
    EXPECT_NEAR(emitted, 20, 2);
    // This reaches 43 frames, about 0.717 s. The last particles are born at 0.2 s and live 0.5 s,
    // so all are gone by 0.7 s.
    step(30);  // past the last particle's life
    EXPECT_EQ(removed->getParticleCount(), 0);
    EXPECT_EQ(removed->getParent(), nullptr);
    EXPECT_EQ(kept->getParent(), m_scene.get());
    EXPECT_EQ(m_scene->getChildrenCount(), 1u);

    kept->resetSystem();
    EXPECT_TRUE(kept->isActive());
    step(5);
    EXPECT_GT(kept->getParticleCount(), 0);
    kept->stopSystem();
    int left = kept->getParticleCount();
    step(2);
    // Stopping ends emission but leaves living particles to run out, so the count may stay equal
    // or fall, never rise.
    EXPECT_LE(kept->getParticleCount(), left);
}

TEST_F(Particles, SeededRunsRepeat) {
    auto run = [&](uint32_t seed) {
        // Seeding comes before the system is created, so that each run draws the same numbers from
        // the start.
        Random::shared().seed(seed);
        ParticleSystem* p = add("particles/gravity.plist");
        step(40);
        std::vector<float> trace;
        for (const auto& particle : p->getParticles()) {
            trace.push_back(particle.pos.x);
            trace.push_back(particle.pos.y);
            trace.push_back(particle.size);
        }
        // A system left in the scene would go on drawing from the shared generator and upset the
        // next run.
        p->removeFromParent();
        return trace;
    };
    std::vector<float> a = run(42), b = run(42), c = run(43);
    ASSERT_FALSE(a.empty());
    // Equal seeds must give identical floats, so no tolerance is used.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(Particles, DrawsAllParticlesInOneSubmissionWithTheBlendOfTheFile) {
    ParticleSystem* normal = add("particles/gravity.plist");
    ParticleSystem* additive = add("particles/radial.plist");
    step(10);
    std::vector<testsupport::CaptureRenderer::Submission> submissions = m_renderer.submissions;
    // Clearing after the warm-up leaves exactly one frame to count: one submission per system, in
    // the order they were added.
    m_renderer.submissions.clear();
    step(1);
    ASSERT_EQ(m_renderer.submissions.size(), 2u);
    const auto& first = m_renderer.submissions[0];
    EXPECT_EQ(first.quads.size(), static_cast<size_t>(normal->getParticleCount()));
    EXPECT_EQ(first.texture, normal->getTexture());
    EXPECT_EQ(first.blend, BlendFunc::ALPHA_PREMULTIPLIED);  // SRC_ALPHA over, for premultiplied pictures
    EXPECT_EQ(m_renderer.submissions[1].blend, (BlendFunc{0x0302, 1}));
    // One quad for each living particle, as for the first system.
    EXPECT_EQ(m_renderer.submissions[1].quads.size(), static_cast<size_t>(additive->getParticleCount()));
}

TEST_F(Particles, FreeParticlesStayBehindAMovingEmitterGroupedOnesFollow) {
    struct Case {
        ParticleSystem::PositionType type;
        // How far the first drawn quad moves when the emitter, but not its parent, moves by 300.
        float expectedShift;
    } cases[] = {{ParticleSystem::PositionType::FREE, 0},
                 {ParticleSystem::PositionType::GROUPED, 300},
                 {ParticleSystem::PositionType::RELATIVE, 0}};
    for (const Case& c : cases) {
        ParticleSystem* p = add("particles/gravity.plist");
        p->setPositionType(c.type);
        // Without gravity, speed or spread the particles stand still, so any shift seen comes from
        // moving the emitter.
        p->setGravity(Vec2::ZERO);
        p->setSpeed(0);
        p->setPosVar(Vec2::ZERO);
        p->setEmissionRate(1000);
        step(2);
        // Emission stops after about 33 births, and the few frames that follow are far shorter
        // than a life of 1 s, so both measurements see the same first particle.
        p->setEmissionRate(0);
        // Each call draws one new frame. The midpoint of opposite corners does not depend on the
        // quad's size or spin.
        auto centre = [&]() {
            m_renderer.submissions.clear();
            step(1);
            const auto& q = m_renderer.submissions.at(0).quads.at(0);
            return (q.bl.vertex + q.tr.vertex) / 2;
        };
        Vec2 before = centre();
        p->setPosition(p->getPosition() + Vec2(300, 0));
        Vec2 after = centre();
        EXPECT_NEAR(after.x - before.x, c.expectedShift, 0.5f) << static_cast<int>(c.type);
        // Removed so that submission 0 of the next case belongs to its own system.
        p->removeFromParent();
    }
}

TEST_F(Particles, PausingTheNodeFreezesTheSimulation) {
    ParticleSystem* p = add("particles/gravity.plist");
    step(20);
    int count = p->getParticleCount();
    Vec2 pos = p->getParticles().front().pos;
    p->pause();
    // Half a second would have brought about ten more births, so an unchanged count shows that
    // emission stands still as well as motion.
    step(30);
    EXPECT_EQ(p->getParticleCount(), count);
    EXPECT_EQ(p->getParticles().front().pos, pos);
    p->resume();
    step(2);
    EXPECT_NE(p->getParticles().front().pos, pos);
}

TEST_F(Particles, UnreadableFilesGiveAnEmptyInactiveSystem) {
    for (const char* file : {"particles/broken.plist", "particles/missing.plist"}) {
        SCOPED_TRACE(file);
        // Held because the system leaves the scene during the steps below and is read afterwards.
        RefPtr<ParticleSystem> p = add(file);
        p->setAutoRemoveOnFinish(true);
        EXPECT_FALSE(p->isActive());
        m_renderer.submissions.clear();
        step(3);
        EXPECT_EQ(p->getParticleCount(), 0);
        EXPECT_TRUE(m_renderer.submissions.empty());
        EXPECT_EQ(p->getParent(), nullptr);  // an empty system is finished at once
    }
}
