// One fixture for the game's tests: a running scene on a manual-clock Director with the null renderer,
// a fresh writable folder and settings store, the built asset tree, a seeded random generator, fake
// host methods that record their calls, and helpers that drive time and touches like a player would.
//
// Every singleton the fixture or the game code under test may have created is torn down afterwards,
// so tests never see each other's state.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/services/HostBridge.h"
#include "tests/engine/TempDir.h"

namespace engine {
class GLRenderer;
class GLViewImpl;
class NullAudioBackend;
class Node;
class Scene;
}  // namespace engine

class GameTestFixture : public ::testing::Test {
protected:
    GameTestFixture();
    ~GameTestFixture() override;
    void SetUp() override;
    void TearDown() override;

    engine::Scene* scene() const;
    /// The audio engine's recording back end (valid for the whole test).
    engine::NullAudioBackend* audio() const { return m_audio; }
    /// Draws for real: an offscreen 720 x 1280 GL view and renderer in place of the null renderer, both
    /// torn down with the fixture. False when GL cannot start.
    bool openGLView();
    /// The temporary writable folder, ending in '/'.
    const std::string& dataDir() const { return m_dataDir; }
    /// Writes `bytes` to `name` under the writable folder (parent folders made); answers the full path.
    std::string writeDataFile(const std::string& name, const std::string& bytes) const;
    /// A folder of fixture files put in front of the asset tree in the search paths.
    std::string addFixtureFile(const std::string& name, const std::string& bytes);

    /// Runs frames of the Director's interval until `seconds` have passed (at least one frame).
    void step(float seconds);
    void tap(const engine::Vec2& point, int id = 1);
    /// Presses at `from`, moves in a straight line over `seconds` (one move per frame), releases at `to`.
    void drag(const engine::Vec2& from, const engine::Vec2& to, float seconds, int id = 1);
    /// Follows child names from the running scene down ("mHomeLayer/mCrosshair"); nullptr if a step is missing.
    engine::Node* findNode(const std::string& path) const;

    /// Closes the settings store and forgets the game's singletons, as a restart of the app would; the
    /// writable folder and the store's file stay.
    void restartGameSingletons();

    /// Registers a fake host method that answers `answer` and records "method(arg, ...)" in hostCalls.
    void fakeHost(const std::string& cls, const std::string& method, const std::string& sig,
                  engine::HostBridge::Value answer = {});
    /// As above with a callable answer (it may look at the arguments, or change the answer between calls).
    void fakeHost(const std::string& cls, const std::string& method, const std::string& sig,
                  engine::HostBridge::Method answer);
    /// Recorded calls whose method name is `method`.
    int hostCallCount(const std::string& method) const;

    static std::string toText(const engine::HostBridge::Value& value);

    std::vector<std::string> hostCalls;

private:
    engine::NullAudioBackend* m_audio = nullptr;
    std::unique_ptr<engine::GLViewImpl> m_glView;
    std::unique_ptr<engine::GLRenderer> m_glRenderer;
    TempDir m_temp{"korvane-game"};
    std::string m_dataDir;
    std::string m_fixtureDir;
};
