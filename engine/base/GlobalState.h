// The one owner of the process-wide state. Each global (the director, the caches, the settings store, the
// application's own singletons) registers its teardown here, at its declared step, when it is first made;
// shutdown() tears them all down step by step, and the next use of any of them makes a fresh one.
//
// The steps below are the engine's order, first torn down to last, each with its reason; the application
// declares its own steps inside the band the engine leaves it (docs/engine.md shows the whole order). A
// global goes before the globals it uses, so a teardown that makes a global again whose step has already
// passed is an ordering fault: it is logged and, in a build with KORVANE_ASSERTS, aborts; elsewhere the
// global made again is torn down too. Main thread only.
#pragma once

namespace engine {

class GlobalState {
public:
    /// The scene tree goes first: its nodes exit and release their textures, frames, armatures, listeners
    /// and observers while every service they may call on the way out still stands. The director's purge
    /// also runs the pending main-thread tasks and drains the autorelease pool.
    static constexpr int DIRECTOR = 100;
    /// The application's own globals, each at a step of its own in this band: they stand on every engine
    /// service below, and the scenes that used them are gone.
    static constexpr int APPLICATION_FIRST = 200;
    static constexpr int APPLICATION_LAST = 299;
    /// Objects let go during the steps above are freed while the caches they point into still stand.
    static constexpr int AUTORELEASE_POOL = 300;
    /// Armature data loads its sprite sheets into the frame cache and remembers that it did: it goes
    /// before the frames, or its next load would look for frames that are gone.
    static constexpr int ARMATURES = 400;
    /// Sprite frames retain their textures.
    static constexpr int SPRITE_FRAMES = 500;
    /// The pages label pictures share (the labels went with the scene tree); textures, so before the cache.
    static constexpr int TEXT_PAGES = 550;
    /// After everything that draws. The GL names are retired while the host's view (closed after the
    /// shutdown) still holds its context.
    static constexpr int TEXTURES = 600;
    /// Parsed bitmap-font descriptions; the labels that used them went with the scene tree.
    static constexpr int BITMAP_FONTS = 700;
    /// The opened system fonts; the labels that rasterised with them went with the scene tree.
    static constexpr int SYSTEM_FONTS = 710;
    /// Nodes and the application's globals remove their observers as they go.
    static constexpr int NOTIFICATIONS = 800;
    /// The scenes and the application stop their sounds as they go.
    static constexpr int AUDIO = 900;
    /// After the application's clients cancelled their requests: the worker stops, then the completions it
    /// had queued run on the main thread, where each only releases its request.
    static constexpr int HTTP = 1000;
    /// Every step above may still call a host method on its way out (the ads and analytics delegates do).
    static constexpr int HOST_BRIDGE = 1100;
    /// Particles and the application draw from the shared generator while they stand; afterwards it is
    /// seeded as at start.
    static constexpr int RANDOM = 1200;
    /// The service settings, read by the application's clients while they stand.
    static constexpr int APP_CONFIG = 1300;
    /// Every cache and the application read through the file layer; the settings store has found its
    /// file there already.
    static constexpr int FILES = 1400;
    /// Last: every step above may still write a setting (a screen saving its place as it exits, the game
    /// its progress). The store closes after the last write and forgets the file it was given.
    static constexpr int SETTINGS = 1500;

    /// Tears one global down; safe to call when it is already gone.
    using Teardown = void (*)();

    /// Registers `teardown` at `step`, once: registering the same teardown again changes nothing until it
    /// has run. One global per step. `name` (static text) appears in the log of an ordering fault.
    static void add(int step, const char* name, Teardown teardown);
    /// Tears down every registered global in the order of their steps.
    static void shutdown();
    /// Tears down only the globals at steps in [first, last] (a test restarting the application over a
    /// running engine); the others stay as they are.
    static void shutdownSteps(int first, int last);
    /// True when `teardown` is registered and has not run since.
    static bool isRegistered(Teardown teardown);
};

}  // namespace engine
