// The configuration of the outside services and desktop choices: defaults, then a "key = value" file, then
// KORVANE_<KEY> environment variables, then the command-line flags that set a key. Every value is checked
// by its key's definition (ConfigKeys, DesktopConfigKeys); a bad line or value is reported and leaves that
// key's earlier value. Keys and defaults: docs/configuration.md.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/services/ConfigKey.h"
#include "host/desktop/HostOptions.h"

namespace host {

class HostConfig {
public:
    /// The game's keys, then the desktop's.
    static const std::vector<const engine::ConfigKey*>& keys();
    /// The key of that name, or null.
    static const engine::ConfigKey* find(const std::string& name);

    /// Every key at its default.
    HostConfig();

    /// Reads the file; false (with a message) when it cannot be read. Bad lines only add messages.
    bool loadFile(const std::string& path, std::vector<std::string>& messages);
    /// Applies KORVANE_<KEY> variables that are set (upper-case key name).
    void applyEnvironment(std::vector<std::string>& messages);
    /// Applies the keys the command line set (checked already by the parser; a refusal is still reported).
    void applyCommandLine(const HostOptions& options, std::vector<std::string>& messages);
    /// Sets one key through its check; false (with one message) for an unknown key or a refused value.
    bool set(const std::string& key, const std::string& value, const std::string& origin,
             std::vector<std::string>& messages);
    bool set(const engine::ConfigKey& key, const std::string& value, const std::string& origin,
             std::vector<std::string>& messages);

    std::string get(const engine::ConfigKey& key) const;
    /// An Integer key's value; 0 when it is empty.
    long long getInteger(const engine::ConfigKey& key) const;
    /// Copies every key into engine::AppConfig for the game to read.
    void publish() const;

    /// The file read when --config is not given: $KORVANE_CONFIG, else $XDG_CONFIG_HOME/korvane/korvane.conf,
    /// else ~/.config/korvane/korvane.conf.
    static std::string defaultPath();
    static std::string environmentName(const std::string& key);

private:
    /// Whether a rejected value holds any secret's value, so its message must not show it.
    bool holdsSecret(const std::string& value) const;

    std::map<std::string, std::string> m_values;
};

}  // namespace host
