/*
 * Turns script text into a list of checked commands, all or nothing. load reads the file and hands
 * its text to parse, which splits each line into words and lets parseLine match the verb, count
 * the arguments and fill one ScriptCommand through the small converters above it. The first bad
 * line stops the parse, empties the list and is reported by its number. Only the form of a command
 * is checked, not whether a node or dropped file exists.
 */
#include "host/desktop/Script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "host/desktop/HostFile.h"

namespace host {

namespace {

// In seconds: 86400. The checks use ">", so a wait of exactly one day still passes.
constexpr float kLongestWait = 24.0f * 60 * 60;

// Plain decimals only ("12", "-0.5", ".25"): strtod alone would also take hexadecimal ("0x10" is 16),
// exponents, "inf" and leading blanks, none of which a script means.
bool isDecimal(const std::string& text) {
    size_t at = text[0] == '-' || text[0] == '+' ? 1 : 0;
    size_t digits = 0, dots = 0;
    for (; at < text.size(); ++at) {
        if (text[at] == '.')
            ++dots;
        else if (text[at] >= '0' && text[at] <= '9')
            ++digits;
        else
            return false;
    }
    // "5." and "-.5" pass; "-" and "." have no digit, and "1.2.3" has two dots.
    return digits > 0 && dots <= 1;
}

bool toNumber(const std::string& text, float& out) {
    if (text.empty() || !isDecimal(text)) return false;
    // strtod sets errno on a range error but never clears it, so a value left by an earlier call
    // would make a good number fail.
    errno = 0;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // The check on end also refuses a number read only in part, as "0.5" would be under a locale
    // whose decimal sign is a comma.
    if (errno != 0 || *end != '\0' || !std::isfinite(value)) return false;
    out = static_cast<float>(value);
    return true;
}

bool toSeconds(const std::string& text, float& out) {
    // Zero is allowed. A negative number is refused, but out has been overwritten by then.
    return toNumber(text, out) && out >= 0;
}

bool toPoint(const std::string& text, engine::Vec2& out) {
    size_t comma = text.find(',');
    if (comma == std::string::npos) return false;
    // The split is at the first comma, so "10,20,30" fails on "20,30" and "10," on its empty
    // second half. Negative coordinates pass.
    return toNumber(text.substr(0, comma), out.x) && toNumber(text.substr(comma + 1), out.y);
}

// SceneQuery::find looks up a child for each part between slashes, so an empty part would ask for
// a child with an empty name.
bool isNodePath(const std::string& text) {
    if (text.empty() || text.front() == '/' || text.back() == '/') return false;
    return text.find("//") == std::string::npos;
}

bool isPlainName(const std::string& text) {
    return !text.empty() && text != "." && text != ".." && text.find('/') == std::string::npos;
}

// One line's words; the command decides how many it needs.
bool parseLine(const std::vector<std::string>& w, ScriptCommand& c, std::string& what) {
    using T = ScriptCommand::Type;
    // w must hold at least one word; parse skips blank lines before calling.
    const std::string& verb = w[0];
    size_t args = w.size() - 1;
    // Both helpers return false, so a branch can set the message and fail in one return statement.
    auto bad = [&](const std::string& message) {
        what = message;
        return false;
    };
    auto wrongCount = [&](const char* usage) {
        what = "\"" + verb + "\" takes " + usage;
        return false;
    };
    if (verb == "wait") {
        if (args != 1) return wrongCount("one number of seconds");
        c.type = T::Wait;
        if (!toSeconds(w[1], c.seconds)) return bad("bad number of seconds \"" + w[1] + "\"");
        // Longer is a typing slip (or a run that would never end), not a wait anyone means.
        if (c.seconds > kLongestWait) return bad("wait of " + w[1] + " s is longer than a day");
    } else if (verb == "tap") {
        if (args != 1) return wrongCount("a node path or X,Y");
        // A comma anywhere makes the argument a point, so a node with a comma in its path cannot
        // be tapped by name.
        if (w[1].find(',') != std::string::npos) {
            c.type = T::TapPoint;
            if (!toPoint(w[1], c.from)) return bad("bad point \"" + w[1] + "\" (want X,Y)");
        } else {
            c.type = T::TapNode;
            c.text = w[1];
            if (!isNodePath(c.text)) return bad("bad node path \"" + w[1] + "\"");
        }
    } else if (verb == "drag") {
        if (args != 3) return wrongCount("X,Y X,Y SECONDS");
        c.type = T::Drag;
        if (!toPoint(w[1], c.from)) return bad("bad point \"" + w[1] + "\" (want X,Y)");
        if (!toPoint(w[2], c.to)) return bad("bad point \"" + w[2] + "\" (want X,Y)");
        if (!toSeconds(w[3], c.seconds)) return bad("bad number of seconds \"" + w[3] + "\"");
        if (c.seconds > kLongestWait) return bad("drag of " + w[3] + " s is longer than a day");
    } else if (verb == "key") {
        // The engine's key codes: the phone's back and menu keys, and the desktop's Escape, Space and Enter.
        // F11 is the desktop's fullscreen switch (the window's, not the game's: the game never hears it).
        static const std::pair<const char*, int> kKeys[] = {{"back", 6},   {"menu", 18},  {"escape", 27},
                                                            {"space", 32}, {"enter", 10}, {"f11", kKeyF11}};
        if (args != 1) return wrongCount("back, menu, escape, space, enter or f11");
        c.type = T::Key;
        // 0 marks "not found", so no key in the table may have the code 0.
        c.keyCode = 0;
        for (const auto& [name, code] : kKeys) {
            if (w[1] == name) c.keyCode = code;
        }
        if (c.keyCode == 0) return bad("unknown key \"" + w[1] + "\" (want back, menu, escape, space, enter or f11)");
    } else if (verb == "wheel") {
        if (args != 2) return wrongCount("X,Y NOTCHES");
        c.type = T::Wheel;
        if (!toPoint(w[1], c.from)) return bad("bad point \"" + w[1] + "\" (want X,Y)");
        // The notch count travels in the seconds field. It goes through toNumber, not toSeconds,
        // because it may be negative.
        if (!toNumber(w[2], c.seconds)) return bad("bad number of notches \"" + w[2] + "\"");
    } else if (verb == "autoplay") {
        if (args != 1 || (w[1] != "on" && w[1] != "off")) return wrongCount("on or off");
        c.type = T::Autoplay;
        c.on = w[1] == "on";
    } else if (verb == "expect") {
        if (args != 1) return wrongCount("a node path");
        c.type = T::Expect;
        c.text = w[1];
        if (!isNodePath(c.text)) return bad("bad node path \"" + w[1] + "\"");
    } else if (verb == "wait-for") {
        if (args != 2) return wrongCount("a node path and a number of seconds");
        c.type = T::WaitFor;
        c.text = w[1];
        if (!isNodePath(c.text)) return bad("bad node path \"" + w[1] + "\"");
        if (!toSeconds(w[2], c.seconds)) return bad("bad number of seconds \"" + w[2] + "\"");
        if (c.seconds > kLongestWait) return bad("wait of " + w[2] + " s is longer than a day");
    } else if (verb == "screenshot") {
        if (args != 1) return wrongCount("a file name");
        c.type = T::Screenshot;
        c.text = w[1];
        if (!isPlainName(c.text)) return bad("screenshot name \"" + w[1] + "\" must be a plain file name");
        // The size test comes first because size() - 4 would wrap around for a shorter name and
        // compare would throw. The match is case-sensitive: "home" becomes "home.png", and "a.PNG"
        // becomes "a.PNG.png".
        if (c.text.size() < 4 || c.text.compare(c.text.size() - 4, 4, ".png") != 0) c.text += ".png";
    } else if (verb == "drop") {
        // As a file dropped on the window from a file manager.
        if (args != 1) return wrongCount("one file path (without spaces)");
        c.type = T::Drop;
        c.text = w[1];
    } else if (verb == "dump-tree" || verb == "stats" || verb == "quit") {
        if (args != 0) return wrongCount("no arguments");
        c.type = verb == "quit" ? T::Quit : verb == "stats" ? T::Stats : T::DumpTree;
    } else {
        what = "unknown command \"" + verb + "\"";
        return false;
    }
    return true;
}

}  // namespace

bool Script::parse(const std::string& text, std::vector<ScriptCommand>& commands, std::string& error) {
    commands.clear();
    std::istringstream in(text);
    std::string line;
    // Blank and comment lines are counted too, so the number in an error matches the line in the
    // file.
    for (int number = 1; std::getline(in, line); ++number) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        // "#" starts a comment only at the first word. In "wait 1 # pause" it is an ordinary word,
        // and the line fails with three arguments.
        if (w.empty() || w[0][0] == '#') continue;
        ScriptCommand command;
        command.line = number;
        std::string what;
        // parseLine may fail with the command half filled, so it works on a local one that joins
        // the list only on success.
        if (!parseLine(w, command, what)) {
            error = "line " + std::to_string(number) + ": " + what;
            commands.clear();
            return false;
        }
        commands.push_back(command);
    }
    return true;
}

bool Script::load(const std::string& path, std::vector<ScriptCommand>& commands, std::string& error) {
    std::string text;
    // A failed read returns before parse runs, so commands keeps what the caller had in it; a
    // failed parse empties it.
    if (HostFile::read(path, text, error) != HostFile::Result::Read) {
        error = "cannot read the script: " + error;
        return false;
    }
    if (!parse(text, commands, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace host
