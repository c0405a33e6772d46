// A parsed bitmap font (".fnt", text form; see docs/formats.md): glyph rectangles, advances, kerning and the
// page picture. Parsed files are shared by path. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/base/Math.h"

namespace engine {

class BMFontConfiguration {
public:
    struct Glyph {
        Rect rect;  // in the page picture, pixels, origin top-left
        int xOffset = 0, yOffset = 0, xAdvance = 0;
    };

    /// The font of the file, parsed on first use; nullptr (one log line) when it is missing or malformed.
    static std::shared_ptr<const BMFontConfiguration> getOrLoad(const std::string& fntFile);
    /// Parses ".fnt" text; nullptr (one log line naming `nameForLog`) when it has no common line or no page.
    static std::shared_ptr<BMFontConfiguration> parse(const std::string& text, const std::string& nameForLog);
    /// Forgets the parsed files.
    static void purgeCachedData();

    const Glyph* glyph(uint32_t codePoint) const;
    int kerning(uint32_t first, uint32_t second) const;
    int getLineHeight() const { return m_lineHeight; }
    int getBase() const { return m_base; }
    int getFontSize() const { return m_fontSize; }
    /// The page picture, relative to the ".fnt" file's folder as written in the file.
    const std::string& getPageFile() const { return m_pageFile; }
    size_t getGlyphCount() const { return m_glyphs.size(); }

private:
    int m_lineHeight = 0, m_base = 0, m_fontSize = 0;
    std::string m_pageFile;
    std::map<uint32_t, Glyph> m_glyphs;
    std::map<std::pair<uint32_t, uint32_t>, int> m_kernings;
};

}  // namespace engine
