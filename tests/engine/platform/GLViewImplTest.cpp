/*
 * Drives a headless view with SDL events and checks what the game sees of them: frame and viewport
 * sizes, design coordinates, foreground changes, touches, wheel turns and fullscreen switches.
 * Most events are built by small helpers and handed straight to handleEvent, so no real input
 * device or user is needed; the quit test goes through SDL's queue instead. Tests that need
 * listeners or scenes attach the view to the Director. They detach it again before they destroy
 * the Director, because the view belongs to the test and dies with it.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerMouse.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/Touch.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/render/GLContext.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Returns null when no view could be created, hence the ASSERT_TRUE after each call. widestAspect
// limits width over height: the default 360 x 720 frame has 0.5, below 9/16, and is left alone,
// while a square window is cut down. 0 sets no limit.
std::unique_ptr<GLViewImpl> openView(float widestAspect = 9.0f / 16.0f) {
    GLViewImpl::Options options;  // the desktop default frame
    options.headless = true;
    options.widestAspect = widestAspect;
    auto view = GLViewImpl::create(options);
    if (view) view->setDesignResolutionSize(720, 1280, ResolutionPolicy::SHOW_ALL);
    return view;
}

// The braces zero the whole union, so fields that are not set here, such as the new size of a
// resize, read as 0.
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
    // Ended by hand and not by the destructor, so that the view can still be asked about its state
    // afterwards.
    view->end();
    EXPECT_FALSE(view->isOpenGLReady());
    EXPECT_FALSE(GLContext::isCurrent());
}

// Window y grows downwards and design y upwards. At scale 0.5 with 40-pixel bars the picture spans
// window y 40 to 680, so 680 is design 0 and 40 is (680 - 40) / 0.5 = 1280. The window's middle,
// (180, 360), gives (360, 640).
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
    // The event carries no size, so the view has to ask the window for it. That also lets the same
    // event serve the second view below.
    SDL_Event e = windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
    view->handleEvent(e);
    // The game keeps a portrait frame in the middle; the renderer draws into the whole window.
    EXPECT_EQ(view->surfaceFrameSize(), Size(720, 720));
    // The height stays and the width is capped: 720 * 9/16 = 405.
    EXPECT_EQ(view->getFrameSize(), Size(405, 720));
    Rect vp = view->surfaceViewport();  // now bars left and right
    EXPECT_NEAR(vp.size.height, 720, 0.01);
    EXPECT_NEAR(vp.size.width, 405, 0.01);
    // The bars share what is left: (720 - 405) / 2 = 157.5 on each side.
    EXPECT_NEAR(vp.origin.x, 157.5, 0.01);
    // Input lands in the portrait frame: the window's middle is still the design's middle.
    EXPECT_TRUE(view->windowToDesign(360, 360).fuzzyEquals(Vec2(360, 640), 0.01f));

    // Without a widest aspect the frame is the whole window.
    auto plain = openView(0);
    ASSERT_TRUE(plain);
    SDL_SetWindowSize(plain->getWindow(), 720, 720);
    plain->handleEvent(e);
    EXPECT_EQ(plain->getFrameSize(), Size(720, 720));
}

TEST(GLViewImpl, FocusAndMinimiseReportBackgroundAndForegroundOnce) {
    auto view = openView();
    ASSERT_TRUE(view);
    std::vector<bool> calls;
    view->setForegroundHandler([&](bool fg) { calls.push_back(fg); });
    // Two events each way but one call each way: the minimise comes when the view is already in
    // the background, and the second of the last two finds it already in the foreground.
    for (auto id : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED,
                    SDL_WINDOWEVENT_FOCUS_GAINED}) {
        EXPECT_TRUE(view->handleEvent(windowEvent(id)));
    }
    EXPECT_EQ(calls, (std::vector<bool>{false, true}));
}

TEST(GLViewImpl, QuitEventEndsPolling) {
    auto view = openView();
    ASSERT_TRUE(view);
    // Polling without a quit event answers true, so the false below is due to the quit alone.
    EXPECT_TRUE(view->pollEvents());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // SDL copies the event into its queue, so a local is enough.
    SDL_PushEvent(&quit);
    EXPECT_FALSE(view->pollEvents());
}

namespace {

// SDL gives finger positions as fractions of the window from 0 to 1, not as pixels.
SDL_Event fingerEvent(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Enough for a shortcut: the key and the modifiers held with it, without a matching key-up.
SDL_Event keyEvent(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    return e;
}

}  // namespace

TEST(GLViewImpl, FingersOfATouchScreenAreTouchesBesideTheMouse) {
    auto view = openView();
    ASSERT_TRUE(view);
    auto* director = Director::getInstance();
    director->setOpenGLView(view.get());
    std::vector<std::string> seen;
    auto* listener = EventListenerTouchAllAtOnce::create();
    // Builds one callback per phase, so all four write to the same list and their order across
    // phases is kept. phase is captured as a pointer, which is fine for string literals.
    auto record = [&seen](const char* phase) {
        return [&seen, phase](const std::vector<Touch*>& touches, Event*) {
            for (Touch* t : touches) {
                Vec2 p = t->getLocation();
                seen.push_back(std::string(phase) + std::to_string(t->getId()) + "@" +
                               std::to_string(static_cast<int>(std::lround(p.x))) + "," +
                               std::to_string(static_cast<int>(std::lround(p.y))));
            }
        };
    };
    listener->onTouchesBegan = record("began");
    listener->onTouchesMoved = record("moved");
    listener->onTouchesEnded = record("ended");
    listener->onTouchesCancelled = record("cancelled");
    director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

    // The middle of the window is the middle of the design area.
    view->handleEvent(fingerEvent(SDL_FINGERDOWN, 77, 0.5f, 0.5f));
    view->handleEvent(fingerEvent(SDL_FINGERDOWN, 78, 0.5f, 0.5f));
    // 0.75 of 360 pixels is 270, and 270 / 0.5 gives design x 540.
    view->handleEvent(fingerEvent(SDL_FINGERMOTION, 77, 0.75f, 0.5f));
    view->handleEvent(fingerEvent(SDL_FINGERUP, 77, 0.75f, 0.5f));
    view->handleEvent(fingerEvent(SDL_FINGERMOTION, 99, 0.1f, 0.1f));  // never went down: ignored
    view->handleEvent(fingerEvent(SDL_FINGERDOWN, 79, 0.5f, 0.5f));    // takes the freed touch id
    view->handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));        // fingers still down are cancelled
    // Touch ids start at 1 and the freed one is handed out again: finger 79 gets the 1 that finger
    // 77 gave back. Fingers 78 and 79 are cancelled in that order, which is why id 2 comes before
    // id 1. Finger 99 leaves no entry.
    EXPECT_EQ(seen, (std::vector<std::string>{"began1@360,640", "began2@360,640", "moved1@540,640", "ended1@540,640",
                                              "began1@360,640", "cancelled2@360,640", "cancelled1@360,640"}));
    // The listener's callbacks refer to the local list, so it is removed before that list goes
    // away.
    director->getEventDispatcher()->removeEventListener(listener);
    director->setOpenGLView(nullptr);
    Director::destroyInstance();
}

TEST(GLViewImpl, F11AndAltEnterToggleFullscreenAndTheWindowedSizeIsKept) {
    auto view = openView();
    ASSERT_TRUE(view);
    int w = 0, h = 0;
    view->getWindowedSize(w, h);
    EXPECT_EQ(w, 360);
    EXPECT_EQ(h, 720);
    view->handleEvent(keyEvent(SDLK_F11));
    EXPECT_TRUE(view->isFullscreen());
    // In fullscreen this still reports the 360 pixels of the window, not the screen's size.
    view->getWindowedSize(w, h);
    EXPECT_EQ(w, 360);
    // Either shortcut undoes the other: F11 switched fullscreen on and Alt+Enter switches it off.
    view->handleEvent(keyEvent(SDLK_RETURN, KMOD_LALT));
    EXPECT_FALSE(view->isFullscreen());
    view->handleEvent(keyEvent(SDLK_RETURN));  // Enter alone is not the shortcut
    EXPECT_FALSE(view->isFullscreen());
}

// The desktop and the page both get the wheel as SDL's event, so this is the one path of both.
TEST(GLViewImpl, TheWheelReachesListenersWithThePointerInDesignSpaceAndAPlainDirection) {
    auto view = openView();
    ASSERT_TRUE(view);
    auto* director = Director::getInstance();
    director->setOpenGLView(view.get());
    std::vector<std::string> seen;
    auto* listener = EventListenerMouse::create();
    listener->onMouseScroll = [&seen](EventMouse* e) {
        char line[64];
        std::snprintf(line, sizeof line, "%.0f,%.0f %+.2f %+.2f", static_cast<double>(e->getLocation().x),
                      static_cast<double>(e->getLocation().y), static_cast<double>(e->getScrollX()),
                      static_cast<double>(e->getScrollY()));
        seen.push_back(line);
    };
    director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    auto wheel = [](float x, float y, Uint32 direction) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.preciseX = x;
        e.wheel.preciseY = y;
        // The cast cuts towards zero, so the trackpad's 0.5 and 0.25 become 0 here. Its line can
        // only appear if the view reads the precise fields.
        e.wheel.x = static_cast<Sint32>(x);
        e.wheel.y = static_cast<Sint32>(y);
        e.wheel.direction = direction;
        e.wheel.mouseX = 180;  // the middle of the 360 x 720 window
        e.wheel.mouseY = 360;
        return e;
    };
    view->handleEvent(wheel(0, -1, SDL_MOUSEWHEEL_NORMAL));
    view->handleEvent(wheel(0.5f, 0.25f, SDL_MOUSEWHEEL_NORMAL));  // a trackpad
    view->handleEvent(wheel(0, -1, SDL_MOUSEWHEEL_FLIPPED));       // "natural" scrolling: the same finger move
    view->handleEvent(wheel(0, 0, SDL_MOUSEWHEEL_NORMAL));         // nothing turned
    // Four events give three lines, since a wheel that did not turn is not reported. The flipped
    // event has both axes negated: -1 becomes +1.00, and the horizontal 0 becomes a negative zero,
    // which prints as -0.00.
    EXPECT_EQ(seen, (std::vector<std::string>{"360,640 +0.00 -1.00", "360,640 +0.50 +0.25", "360,640 -0.00 +1.00"}));
    director->getEventDispatcher()->removeEventListener(listener);
    director->setOpenGLView(nullptr);
    Director::destroyInstance();
}

TEST(GLViewImpl, TheWindowOpensOnItsFirstPictureDrawnBeforeTheFirstUpdate) {
    auto view = openView();
    ASSERT_TRUE(view);
    EXPECT_FALSE(SDL_GetWindowFlags(view->getWindow()) & SDL_WINDOW_SHOWN) << "no window before a picture";
    auto* director = Director::getInstance();
    NullRenderer renderer;
    director->setOpenGLView(view.get());
    director->setRenderer(&renderer);
    // Time moves only by the step passed to mainLoop, so exactly one frame is run.
    director->setManualClock(true);
    Scene* scene = Scene::create();
    bool shownAtFirstUpdate = false;
    int updates = 0;
    // A first scene whose first update takes its time (the splash preloads its sounds there).
    scene->schedule(
        [&](float) {
            // The flag is sampled on the first update only; a later one would find the window open
            // in any case.
            if (updates++ == 0) shownAtFirstUpdate = SDL_GetWindowFlags(view->getWindow()) & SDL_WINDOW_SHOWN;
        },
        "first update");
    director->runWithScene(scene);
    director->mainLoop(1.0f / 60);
    // Drawing the first picture early must not cost an extra update.
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(shownAtFirstUpdate) << "the first picture was out before the first update began";
    // The renderer is a local too, so the Director has to let go of it before the test returns.
    director->setRenderer(nullptr);
    director->setOpenGLView(nullptr);
    Director::destroyInstance();
}
