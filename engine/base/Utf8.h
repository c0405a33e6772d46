// UTF-8 to code points and back (malformed bytes become U+FFFD, one per byte).
#pragma once

#include <string>

namespace engine {

std::u32string utf8ToUtf32(const std::string& text);
void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace engine
