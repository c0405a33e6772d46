// The teardown steps of the game's own globals, first to last, inside the band the engine's global state
// leaves the application (engine/base/GlobalState.h). Each global registers its step when it is first
// made; a global goes before the globals it uses, so the game's upper floors go before its lower ones.
// This floor is the lowest of the game, so that every global of the game can name its step.
#pragma once

#include "engine/base/GlobalState.h"

class GameGlobals {
public:
    /// Points at the live top bar only; the bar went with the scene tree.
    static constexpr int TOP_BAR = engine::GlobalState::APPLICATION_FIRST;
    /// The design size, computed from the view at start.
    static constexpr int GAME_CONFIG = TOP_BAR + 1;
    /// Cancels its song transfers (each downloader removes its temporary file) while the game data and the
    /// HTTP client it uses still stand.
    static constexpr int DOWNLOADS = GAME_CONFIG + 1;
    /// The online clients cancel their requests while the HTTP client stands.
    static constexpr int WORLD_BEST = DOWNLOADS + 1;
    static constexpr int ONLINE_PARAMS = WORLD_BEST + 1;
    static constexpr int PROMOTIONS = ONLINE_PARAMS + 1;
    /// The toolkit's shared layout values and settings.
    static constexpr int UI_GLOBALS = PROMOTIONS + 1;
    /// The imported songs wait for their import workers and name records of the game data.
    static constexpr int MY_MUSIC = UI_GLOBALS + 1;
    /// The songs and the player's progress; they use the ads handlers and the platform delegate below.
    static constexpr int GAME_DATA = MY_MUSIC + 1;
    /// The sprite factory's texture budget names textures of the engine's cache, which stands until later.
    static constexpr int SPRITE_BUDGET = GAME_DATA + 1;
    /// The ads handlers use the ads delegate, the platform delegate and the analytics below.
    static constexpr int VIDEO_ADS = SPRITE_BUDGET + 1;
    static constexpr int FULL_ADS = VIDEO_ADS + 1;
    static constexpr int NATIVE_ADS = FULL_ADS + 1;
    static constexpr int ADS = NATIVE_ADS + 1;
    /// Facades of host services that use nothing of the game.
    static constexpr int MULTIPLAYER = ADS + 1;
    static constexpr int GAME_CENTER = MULTIPLAYER + 1;
    static constexpr int SOCIAL_SHARE = GAME_CENTER + 1;
    static constexpr int REMOTE_CONFIG = SOCIAL_SHARE + 1;
    /// The platform delegate uses the host's function library and sets the class path it calls.
    static constexpr int PLATFORM = REMOTE_CONFIG + 1;
    static constexpr int FUNCTION_LIBRARY = PLATFORM + 1;
    static constexpr int FUNCTION_CLASS_PATH = FUNCTION_LIBRARY + 1;
    /// Events are tracked from everywhere above, so the analytics go after all of it.
    static constexpr int FIREBASE_ANALYTICS = FUNCTION_CLASS_PATH + 1;
    static constexpr int GAME_ANALYTICS = FIREBASE_ANALYTICS + 1;
    /// The language picks the string file and loads the table, so it goes before both.
    static constexpr int LANGUAGE = GAME_ANALYTICS + 1;
    static constexpr int STRINGS = LANGUAGE + 1;
    static constexpr int STRING_FILE = STRINGS + 1;
    static_assert(STRING_FILE <= engine::GlobalState::APPLICATION_LAST, "the game's steps fit the application's band");

    /// Tears down every global of the game (as a restart of the app would) and leaves the engine's.
    static void shutdown() {
        engine::GlobalState::shutdownSteps(engine::GlobalState::APPLICATION_FIRST,
                                           engine::GlobalState::APPLICATION_LAST);
    }
};
