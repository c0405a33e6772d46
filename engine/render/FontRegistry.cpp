#include "engine/render/FontRegistry.h"

#include <SDL_ttf.h>
#include <sys/stat.h>

#include "engine/base/GlobalState.h"
#include "engine/base/Log.h"
#include "engine/services/FileUtils.h"

namespace engine {

namespace {
std::unique_ptr<FontRegistry>& slot() {
    static std::unique_ptr<FontRegistry> instance;
    return instance;
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool hasFontExtension(const std::string& name) {
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string ext = name.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return ext == "ttf" || ext == "otf" || ext == "ttc";
}

// Debian's Noto packages put the faces here; other systems are configured with setFontFile.
const char* const kFontDirs[] = {"/usr/share/fonts/truetype/noto/", "/usr/share/fonts/opentype/noto/",
                                 "/usr/local/share/fonts/"};
const char* const kFontFiles[][2] = {
    {"NotoSans-Regular.ttf", "NotoSans-Regular.otf"},
    {"NotoSansArabic-Regular.ttf", "NotoNaskhArabic-Regular.ttf"},
    {"NotoSansHebrew-Regular.ttf", "NotoSansHebrew-Regular.otf"},
    {"NotoSansThai-Regular.ttf", "NotoSansThaiLooped-Regular.ttf"},
    {"NotoSansCJK-Regular.ttc", "NotoSansCJKsc-Regular.otf"},
};
}  // namespace

FontRegistry* FontRegistry::getInstance() {
    if (!slot()) {
        slot().reset(new FontRegistry());
        GlobalState::add(GlobalState::SYSTEM_FONTS, "FontRegistry", &FontRegistry::destroyInstance);
    }
    return slot().get();
}

void FontRegistry::destroyInstance() {
    slot().reset();
}

FontRegistry::FontRegistry() {
    for (int i = 0; i < static_cast<int>(Slot::Count); ++i) m_paths[i] = findInstalled(static_cast<Slot>(i));
}

FontRegistry::~FontRegistry() {
    clearFontCache();
}

std::string FontRegistry::findInstalled(Slot which) {
    for (const char* dir : kFontDirs) {
        for (const char* file : kFontFiles[static_cast<int>(which)]) {
            std::string path = std::string(dir) + file;
            if (isRegularFile(path)) return path;
        }
    }
    return "";
}

void FontRegistry::setFontFile(Slot which, const std::string& path, long faceIndex) {
    int i = static_cast<int>(which);
    if (i < 0 || i >= static_cast<int>(Slot::Count)) return;
    m_paths[i] = path.empty() ? findInstalled(which) : path;
    m_indices[i] = which == Slot::Cjk ? faceIndex : (faceIndex < 0 ? 0 : faceIndex);
}

FontFace FontRegistry::getFontFace(Slot which) const {
    int i = static_cast<int>(which);
    FontFace face{m_paths[i], m_indices[i]};
    if (face.index < 0) {
        // A single-face file has only face 0; the regional index applies to collections.
        bool collection = face.path.size() > 4 && (face.path.compare(face.path.size() - 4, 4, ".ttc") == 0 ||
                                                   face.path.compare(face.path.size() - 4, 4, ".TTC") == 0);
        face.index = collection ? static_cast<long>(m_cjkRegion) : 0;
    }
    return face;
}

void FontRegistry::setPreferredCjkRegion(CjkRegion region) {
    m_cjkRegion = region;
}

std::vector<FontFace> FontRegistry::chainFor(const std::string& fontName) const {
    std::vector<FontFace> chain;
    if (hasFontExtension(fontName)) {
        std::string full = FileUtils::getInstance()->fullPathForFilename(fontName);
        if (isRegularFile(full)) chain.push_back({full, 0});
    }
    for (int i = 0; i < static_cast<int>(Slot::Count); ++i) {
        FontFace face = getFontFace(static_cast<Slot>(i));
        if (face.path.empty()) continue;
        bool seen = false;
        for (const FontFace& f : chain) seen = seen || f == face;
        if (!seen) chain.push_back(face);
    }
    return chain;
}

TTF_Font* FontRegistry::openFont(const FontFace& face, int pixelSize, int outline) {
    if (face.path.empty() || pixelSize <= 0) return nullptr;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        log("FontRegistry: cannot start the font renderer: %s", TTF_GetError());
        return nullptr;
    }
    std::string faceKey = face.path + "#" + std::to_string(face.index);
    if (m_failed.count(faceKey)) return nullptr;
    std::string key = faceKey + "@" + std::to_string(pixelSize) + "/" + std::to_string(outline);
    auto it = m_fonts.find(key);
    if (it != m_fonts.end()) return it->second;
    TTF_Font* font = TTF_OpenFontIndex(face.path.c_str(), pixelSize, face.index);
    if (!font) {
        log("FontRegistry: cannot open font \"%s\" (face %ld): %s", face.path.c_str(), face.index, TTF_GetError());
        m_failed[faceKey] = true;
        return nullptr;
    }
    if (outline > 0) TTF_SetFontOutline(font, outline);
    m_fonts[key] = font;
    return font;
}

void FontRegistry::clearFontCache() {
    for (auto& entry : m_fonts) TTF_CloseFont(entry.second);
    m_fonts.clear();
    m_failed.clear();
}

}  // namespace engine
