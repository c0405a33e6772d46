/*
 * Pins down which unbalanced frame, target and picture calls must abort. The table pairs a faulty
 * call sequence with part of the expected message, and the loop runs each sequence inside a death
 * assertion.
 */
#include <functional>
#include <vector>

#include "engine/scene/RenderTexture.h"
#include "tests/engine/AssertDeath.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;
using namespace engine::test;

TEST_F(RenderTest, UnbalancedFramesAndTargetsAreCallerBugsThatAbort) {
    struct Case {
        const char* what;
        // Stored as a function so that building the table does not yet run the mistake.
        std::function<void()> mistake;
        // Matched as a regular expression, hence the escaped brackets in the last row.
        const char* message;
    };
    const Color4B black(0, 0, 0, 255);
    const std::vector<Case> cases = {
        {"a frame begun twice",
         [&] {
             renderer->beginFrame(black);
             renderer->beginFrame(black);
         },
         "beginFrame twice"},
        {"a frame ended that never began", [&] { renderer->endFrame(); }, "endFrame without beginFrame"},
        {"a target popped that was never pushed", [&] { renderer->popRenderTarget(); }, "without a pushed target"},
        {"a picture begun twice",
         [&] {
             RenderTexture* picture = RenderTexture::create(16, 16);
             // The first begin() is legal; the second one is the mistake.
             picture->begin();
             picture->begin();
         },
         "begin\\(\\) twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_ASSERT_DEATH(c.mistake(), c.message);
    }
}
