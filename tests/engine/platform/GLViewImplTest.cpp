#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/GLViewImpl.h"
#include "engine/render/GLContext.h"

using namespace engine;

namespace {

std::unique_ptr<GLViewImpl> openView() {
    GLViewImpl::Options options;  // the desktop default frame
    options.headless = true;
    auto view = GLViewImpl::create(options);
    if (view) view->setDesignResolutionSize(720, 1280, ResolutionPolicy::SHOW_ALL);
    return view;
}

SDL_Event windowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = id;
    return e;
}

}  // namespace

TEST(GLViewImpl, OpensAHeadlessContextAtTheDesktopDefaultFrame) {
    auto view = openView();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isOpenGLReady());
    EXPECT_TRUE(GLContext::isCurrent());
    EXPECT_EQ(view->getFrameSize(), Size(360, 720));
    // 360 x 720 shows the 720 x 1280 design at half size, with 40-pixel bars above and below.
    Rect vp = view->getViewportRect();
    EXPECT_FLOAT_EQ(vp.origin.y, 40);
    EXPECT_FLOAT_EQ(vp.size.width, 360);
    EXPECT_FLOAT_EQ(vp.size.height, 640);
    view->end();
    EXPECT_FALSE(view->isOpenGLReady());
    EXPECT_FALSE(GLContext::isCurrent());
}

TEST(GLViewImpl, MapsWindowPointsIntoLetterboxedDesignSpace) {
    auto view = openView();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->windowToDesign(0, 680).fuzzyEquals(Vec2(0, 0), 0.01f));
    EXPECT_TRUE(view->windowToDesign(180, 360).fuzzyEquals(Vec2(360, 640), 0.01f));
    EXPECT_TRUE(view->windowToDesign(360, 40).fuzzyEquals(Vec2(720, 1280), 0.01f));
}

TEST(GLViewImpl, ResizingUpdatesFrameAndViewport) {
    auto view = openView();
    ASSERT_TRUE(view);
    SDL_SetWindowSize(view->getWindow(), 720, 720);
    SDL_Event e = windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
    view->handleEvent(e);
    EXPECT_EQ(view->getFrameSize(), Size(720, 720));
    Rect vp = view->getViewportRect();  // now bars left and right
    EXPECT_NEAR(vp.size.height, 720, 0.01);
    EXPECT_NEAR(vp.size.width, 405, 0.01);
    EXPECT_NEAR(vp.origin.x, 157.5, 0.01);
}

TEST(GLViewImpl, FocusAndMinimiseReportBackgroundAndForegroundOnce) {
    auto view = openView();
    ASSERT_TRUE(view);
    std::vector<bool> calls;
    view->setForegroundHandler([&](bool fg) { calls.push_back(fg); });
    for (auto id : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED,
                    SDL_WINDOWEVENT_FOCUS_GAINED}) {
        EXPECT_TRUE(view->handleEvent(windowEvent(id)));
    }
    EXPECT_EQ(calls, (std::vector<bool>{false, true}));
}

TEST(GLViewImpl, QuitEventEndsPolling) {
    auto view = openView();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->pollEvents());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(view->pollEvents());
}
