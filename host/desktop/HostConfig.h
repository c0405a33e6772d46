// The configuration of the outside services and desktop choices: defaults, then a "key = value" file, then
// KORVANE_<KEY> environment variables. A bad line or value is reported and leaves that key's earlier value.
// Keys and defaults: docs/configuration.md.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace host {

class HostConfig {
public:
    struct Key {
        std::string name;
        std::string defaultValue;
        /// Checks and may normalise the value; false rejects it.
        std::function<bool(std::string& value)> accept;
        std::string help;
        bool secret = false;  // never printed, not even when rejected
    };
    static const std::vector<Key>& keys();

    /// Every key at its default.
    HostConfig();

    /// Reads the file; false (with a message) when it cannot be read. Bad lines only add messages.
    bool loadFile(const std::string& path, std::vector<std::string>& messages);
    /// Applies KORVANE_<KEY> variables that are set (upper-case key name).
    void applyEnvironment(std::vector<std::string>& messages);
    /// Sets one key through its check; false (with a message) for an unknown key or a rejected value.
    bool set(const std::string& key, const std::string& value, const std::string& origin,
             std::vector<std::string>& messages);

    std::string get(const std::string& key) const;
    /// Copies every key into engine::AppConfig for the game to read.
    void publish() const;

    /// The file read when --config is not given: $KORVANE_CONFIG, else $XDG_CONFIG_HOME/korvane/korvane.conf,
    /// else ~/.config/korvane/korvane.conf.
    static std::string defaultPath();
    static std::string environmentName(const std::string& key);

    /// How a message shows text read from outside: in quotes, every byte that is not printable ASCII (and
    /// the quote and backslash) escaped, cut after kShownChars bytes (a line of rubbish stays one short line).
    static std::string shown(const std::string& text);
    static constexpr size_t kShownChars = 64;

private:
    /// A rejected value as its message may name it: never a secret's, nor one that holds a secret's value.
    std::string rejectedValue(const Key& key, const std::string& value) const;

    std::map<std::string, std::string> m_values;
};

}  // namespace host
