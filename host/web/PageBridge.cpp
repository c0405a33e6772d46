/*
 * Passes state between the game and the page's script through functions on Module. holdReason()
 * asks the page afresh on each call, while the page is told of a hold, new texts or a wake lock
 * only when the value differs from the one last sent. The members holding those last values start
 * at ones outside the normal answers, so the first call gets through.
 */
#include "host/web/PageBridge.h"

#include <emscripten.h>

#include "data/GameData.h"
#include "data/SongFiles.h"
#include "i18n/CStrinCfg.h"
#include "i18n/MultiLanguageManager.h"

namespace host {

namespace {

// The page names the tree it packed /assets (main.cpp passes --assets /assets).
bool songStillStreaming(int songId) {
    const std::string path = "/assets/" + SongFiles::builtInPath(songId);
    // A page without this hook counts as having nothing left to stream.
    return EM_ASM_INT({ return Module.korvaneStreamPending ? Module.korvaneStreamPending(UTF8ToString($0)) : 0; },
                      path.c_str()) != 0;
}

bool audioWaitsForActivation() {
    return EM_ASM_INT({ return Module.korvaneAudioWaits ? Module.korvaneAudioWaits() : 0; }) != 0;
}

// Needs a non-null, zero-terminated text. Quotes and backslashes are escaped, so a"b becomes
// "a\"b", and control characters turn into spaces.
std::string jsonString(const char* text) {
    std::string out = "\"";
    for (const char* c = text; *c; ++c) {
        // Unsigned, because bytes of UTF-8 above 0x7F could otherwise be negative and fall under
        // the 0x20 test.
        const unsigned char u = static_cast<unsigned char>(*c);
        if (u == '"' || u == '\\') {
            out += '\\';
            out += *c;
        } else if (u < 0x20) {
            out += ' ';
        } else {
            out += *c;
        }
    }
    return out + "\"";
}

}  // namespace

// Audio comes first: while it waits, the song is not looked up, and "stream" can follow once it is
// released. The result points to a literal, so it stays valid.
const char* PageBridge::holdReason() {
    const char* reason = "";
    if (audioWaitsForActivation()) {
        reason = "audio";
    } else if (songStillStreaming(GameData::getInstance()->getCurSong())) {
        reason = "stream";
    }
    if (m_held != reason) {
        m_held = reason;
        EM_ASM({ Module.korvaneSetHeld(UTF8ToString($0)); }, reason);
    }
    return reason;
}

void PageBridge::updateTexts() {
    const int language = MultiLanguageManager::getInstance()->getCurLanguageType();
    if (language == m_language) return;
    m_language = language;
    const std::string json = "{\"tap\":" + jsonString(getLocalString("tap_to_start")) +
                             ",\"wait\":" + jsonString(getLocalString("song_loading")) +
                             ",\"turn\":" + jsonString(getLocalString("turn_phone")) +
                             ",\"rtl\":" + (MultiLanguageManager::getInstance()->isRightToLeft() ? "true" : "false") +
                             "}";
    // The script copies the text during the call, so the local string may go afterwards.
    EM_ASM({ Module.korvaneSetTexts(UTF8ToString($0)); }, json.c_str());
}

void PageBridge::updateWakeLock(bool musicPlaying) {
    const int awake = musicPlaying ? 1 : 0;
    if (awake == m_awake) return;
    m_awake = awake;
    EM_ASM(
        {
            if (Module.korvaneSetAwake) Module.korvaneSetAwake($0);
        },
        awake);
}

bool PageBridge::pageHasNotch() {
    return EM_ASM_INT({ return Module.korvaneNotch ? 1 : 0; }) != 0;
}

}  // namespace host
