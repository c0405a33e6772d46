// Beatmap sources (readable JSON) and assets (one line of Base64): conversions both ways, and the few
// extra keys of our sources that the game ignores.
#pragma once

#include <string>

bool readTextFile(const std::string& path, std::string* text);
bool writeTextFile(const std::string& path, const std::string& text);

/// Checks the JSON, minifies it and wraps it in Base64. Empty with `error` set when the JSON is bad.
std::string encodeBeatmapSource(const std::string& json, std::string* error);
/// The JSON inside an asset, pretty-printed; empty with `error` set when it does not decode.
std::string decodeBeatmapAsset(const std::string& base64, std::string* error);
/// Source JSON or asset text in, JSON out: lets every command take either file.
std::string beatmapJsonOf(const std::string& text);

/// Beats per bar of the source (key "meter", default 4); shapes the synthesised beat only.
int beatsPerBarOf(const std::string& json);
