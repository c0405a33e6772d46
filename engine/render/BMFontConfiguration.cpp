/*
 * Reads the text form of a bitmap font and shares the result by file path. A font request first
 * looks in a static map; on a miss the file's text is parsed line by line, each line being split
 * into a tag and its fields, and only a successful result is stored. Glyph and kerning lookups
 * then search the finished font's own maps and change nothing.
 */
#include "engine/render/BMFontConfiguration.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

#include "engine/base/GlobalState.h"
#include "engine/base/Log.h"
#include "engine/services/FileUtils.h"

namespace engine {

namespace {
using Fields = std::map<std::string, std::string>;

/// Splits `key=value key="quoted value"` pairs after the line's tag.
Fields fieldsOf(const std::string& line, size_t from) {
    Fields out;
    size_t i = from, n = line.size();
    while (i < n) {
        while (i < n && isspace(static_cast<unsigned char>(line[i]))) ++i;
        size_t keyStart = i;
        while (i < n && line[i] != '=' && !isspace(static_cast<unsigned char>(line[i]))) ++i;
        std::string key = line.substr(keyStart, i - keyStart);
        // A word without "=" is dropped. The index still moves on: the key was not empty, or the
        // line has ended. An empty key can only stop at "=", which is stepped over below.
        if (i >= n || line[i] != '=') continue;
        ++i;
        std::string value;
        if (i < n && line[i] == '"') {
            size_t close = line.find('"', i + 1);
            // An unclosed quote takes the rest of the line; the index then lands past the end,
            // which stops the loop.
            if (close == std::string::npos) close = n;
            value = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            size_t valueStart = i;
            while (i < n && !isspace(static_cast<unsigned char>(line[i]))) ++i;
            value = line.substr(valueStart, i - valueStart);
        }
        if (!key.empty()) out[key] = value;
    }
    return out;
}

// Reads leading decimal digits, so "12px" gives 12; a missing key or a value with no number gives
// the fallback.
long number(const Fields& f, const char* key, long fallback = 0) {
    auto it = f.find(key);
    if (it == f.end()) return fallback;
    char* end = nullptr;
    long v = std::strtol(it->second.c_str(), &end, 10);
    return end == it->second.c_str() ? fallback : v;
}

std::map<std::string, std::shared_ptr<const BMFontConfiguration>>& cache() {
    static std::map<std::string, std::shared_ptr<const BMFontConfiguration>> parsed;
    return parsed;
}
}  // namespace

std::shared_ptr<BMFontConfiguration> BMFontConfiguration::parse(const std::string& text, const std::string& name) {
    auto font = std::make_shared<BMFontConfiguration>();
    bool haveCommon = false;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // getline leaves the "\r" of a CRLF line, which would otherwise stick to a tag standing
        // alone.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t tagEnd = line.find_first_of(" \t");
        std::string tag = line.substr(0, tagEnd);
        Fields f = fieldsOf(line, tagEnd == std::string::npos ? line.size() : tagEnd);
        if (tag == "info") {
            font->m_fontSize = static_cast<int>(std::labs(number(f, "size")));
        } else if (tag == "common") {
            font->m_lineHeight = static_cast<int>(number(f, "lineHeight"));
            font->m_base = static_cast<int>(number(f, "base"));
            haveCommon = font->m_lineHeight > 0;
        } else if (tag == "page") {
            // A page line without a file leaves the name empty, which the final check rejects.
            if (number(f, "id", -1) == 0) font->m_pageFile = f["file"];
        } else if (tag == "char") {
            long id = number(f, "id", -1);
            // Only page 0's picture is kept, so glyphs on other pages are skipped; a char line
            // with no page counts as page 0.
            if (id < 0 || id > 0x10FFFF || number(f, "page") != 0) continue;
            Glyph g;
            g.rect = Rect(static_cast<float>(number(f, "x")), static_cast<float>(number(f, "y")),
                          static_cast<float>(std::max(0L, number(f, "width"))),
                          static_cast<float>(std::max(0L, number(f, "height"))));
            g.xOffset = static_cast<int>(number(f, "xoffset"));
            g.yOffset = static_cast<int>(number(f, "yoffset"));
            g.xAdvance = static_cast<int>(number(f, "xadvance"));
            font->m_glyphs[static_cast<uint32_t>(id)] = g;
        } else if (tag == "kerning") {
            // The pair is ordered: first=65 second=86 amount=-2 answers -2 for (65, 86), but 0 for
            // (86, 65) unless that has its own line.
            long a = number(f, "first", -1), b = number(f, "second", -1);
            if (a >= 0 && b >= 0)
                font->m_kernings[{static_cast<uint32_t>(a), static_cast<uint32_t>(b)}] =
                    static_cast<int>(number(f, "amount"));
        }
    }
    if (!haveCommon || font->m_pageFile.empty()) {
        log("BMFont: \"%s\" is not a bitmap font (no common line with a lineHeight, or no page 0)", name.c_str());
        return nullptr;
    }
    return font;
}

// Failures are not remembered, so each further request for a bad path checks the file and logs
// again.
std::shared_ptr<const BMFontConfiguration> BMFontConfiguration::getOrLoad(const std::string& fntFile) {
    auto it = cache().find(fntFile);
    if (it != cache().end()) return it->second;
    FileUtils* files = FileUtils::getInstance();
    if (!files->isFileExist(fntFile)) {
        log("BMFont: font file \"%s\" not found", fntFile.c_str());
        return nullptr;
    }
    std::shared_ptr<const BMFontConfiguration> font = parse(files->getStringFromFile(fntFile), fntFile);
    if (!font) return font;
    GlobalState::add(GlobalState::BITMAP_FONTS, "BMFontConfiguration", &BMFontConfiguration::purgeCachedData);
    cache()[fntFile] = font;
    return font;
}

// Fonts still held elsewhere live on through their shared pointers; the next request for the same
// path parses a separate object.
void BMFontConfiguration::purgeCachedData() {
    cache().clear();
}

// The pointer leads into this font's map, so the caller must keep the font alive while using it,
// and check for null when the code point has no glyph.
const BMFontConfiguration::Glyph* BMFontConfiguration::glyph(uint32_t codePoint) const {
    auto it = m_glyphs.find(codePoint);
    return it == m_glyphs.end() ? nullptr : &it->second;
}

int BMFontConfiguration::kerning(uint32_t first, uint32_t second) const {
    auto it = m_kernings.find({first, second});
    return it == m_kernings.end() ? 0 : it->second;
}

}  // namespace engine
