// A desktop script: one command per line, read whole before the game starts so a malformed line stops the
// run before anything happens. Blank lines and lines starting with '#' are skipped.
//
//   wait SECONDS | tap NODE-PATH | tap X,Y | drag X,Y X,Y SECONDS | key back|menu|escape|space|enter|f11 |
//   wheel X,Y NOTCHES | autoplay on|off | expect NODE-PATH | wait-for NODE-PATH SECONDS | screenshot NAME |
//   drop FILE | dump-tree | stats | quit
//
// Points are in design units (720 x 1280, origin bottom-left); node paths are child names from the running
// scene down, separated by '/'; a screenshot name is a plain file name (".png" is added when missing).
#pragma once

#include <string>
#include <vector>

#include "engine/base/Math.h"

namespace host {

/// The engine's code of F11 (EventKeyboard::KeyCode::KEY_F11).
constexpr int kKeyF11 = 150;

struct ScriptCommand {
    enum class Type {
        Wait,
        TapNode,
        TapPoint,
        Drag,
        Key,
        Wheel,
        Autoplay,
        Expect,
        WaitFor,
        Screenshot,
        Drop,
        DumpTree,
        Stats,
        Quit
    };
    Type type = Type::Quit;
    int line = 0;
    std::string text;  // node path, screenshot file name or dropped file
    engine::Vec2 from, to;
    float seconds = 0;  // wait, wait-for and drag; for wheel the notches turned (> 0: up, away from the player)
    int keyCode = 0;    // engine key codes: back 6, menu 18; kKeyF11 switches fullscreen
    bool on = false;
};

class Script {
public:
    /// Parses the whole text; on the first bad line answers false with "line N: <what is wrong>".
    static bool parse(const std::string& text, std::vector<ScriptCommand>& commands, std::string& error);
    /// Reads and parses a file; the error names the file.
    static bool load(const std::string& path, std::vector<ScriptCommand>& commands, std::string& error);
};

}  // namespace host
