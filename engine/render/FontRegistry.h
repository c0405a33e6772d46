// The system-font fallback chain and the cache of opened fonts that text labels draw with.
//
// The chain (Latin/Cyrillic/Greek/Vietnamese, Arabic, Hebrew, Thai, CJK) is found on the machine or set by
// the configuration; the game picks the regional CJK face per language. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;

namespace engine {

/// One face of a font file (a collection holds several; `index` picks one).
struct FontFace {
    std::string path;
    long index = 0;
    bool operator==(const FontFace& o) const { return path == o.path && index == o.index; }
};

class FontRegistry {
public:
    /// Slots of the chain, in fallback order.
    enum class Slot { Latin, Arabic, Hebrew, Thai, Cjk, Count };
    /// Face indices of the CJK collection: the regional glyph shapes of Han characters.
    enum class CjkRegion { Japanese = 0, Korean = 1, SimplifiedChinese = 2, TraditionalChinese = 3 };

    static FontRegistry* getInstance();
    /// Closes every font and forgets every setting (tests start fresh).
    static void destroyInstance();
    ~FontRegistry();

    /// Replaces a slot's file; `faceIndex` < 0 on the CJK slot means "the preferred region's face".
    /// An empty path restores the file found on the machine.
    void setFontFile(Slot slot, const std::string& path, long faceIndex = -1);
    /// The face the slot uses now; an empty path when no file is known.
    FontFace getFontFace(Slot slot) const;
    void setPreferredCjkRegion(CjkRegion region);
    CjkRegion getPreferredCjkRegion() const { return m_cjkRegion; }

    /// The faces to try for `fontName`, best first: a readable font file of that name (through the file
    /// layer: "fonts/jianti.ttf"), then the chain. Other names ("Arial", a missing file) give the chain.
    /// Found once per name until the chain changes.
    const std::vector<FontFace>& chainFor(const std::string& fontName) const;

    /// The face at a pixel size (and outline width); nullptr (one log line per face) when the file cannot be
    /// opened. Each face is opened once, when first asked for, and kept until clearFontCache: the font
    /// answered is that one face (one for outlines), so it has this size only until the face is next
    /// asked for at another.
    TTF_Font* openFont(const FontFace& face, int pixelSize, int outline = 0);
    void clearFontCache();
    /// How many times a font file was opened (tests).
    int getOpenCount() const { return m_opens; }

private:
    FontRegistry();
    static std::string findInstalled(Slot slot);

    std::string m_paths[static_cast<int>(Slot::Count)];
    long m_indices[static_cast<int>(Slot::Count)] = {0, 0, 0, 0, -1};
    CjkRegion m_cjkRegion = CjkRegion::SimplifiedChinese;
    struct Open {
        TTF_Font* font = nullptr;
        int size = 0;
    };
    /// A font file's bytes, mapped once for all its faces: the font reads what it needs from memory, so
    /// only the pages it touches are ever read (a collection's other faces never are).
    struct Mapped {
        void* data = nullptr;
        size_t size = 0;
        bool mapped = false;  // else read into `copy`
        std::vector<unsigned char> copy;
    };
    const Mapped* mapFile(const std::string& path);
    std::map<std::string, Mapped> m_files;
    std::map<std::string, Open> m_fonts;  // by face and outline
    std::map<std::string, bool> m_failed;
    mutable std::map<std::string, std::vector<FontFace>> m_chains;
    int m_opens = 0;
};

}  // namespace engine
