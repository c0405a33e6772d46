// Text helpers of the beatmap loader: cutting a string at a pattern, and the Base64 pair that wraps
// beatmap assets.
#pragma once

#include <string>
#include <vector>

/// The pieces between occurrences of `pattern`, empty pieces included ("a,,b" gives a, "", b; "" gives "").
std::vector<std::string> split(const std::string& text, const std::string& pattern);

/// Base64-decodes `text` (standard alphabet). Decoding stops at the first "=" or at the first character
/// outside the alphabet, a line break included; everything after it is ignored.
std::string tulmParseData(const std::string& text);
/// Base64 text of `count` bytes, with "=" padding and no line breaks.
std::string tulmSaveData(const unsigned char* bytes, unsigned int count);
