/*
 * Resolves a font name to an ordered list of font files and opens those faces through SDL_ttf,
 * sharing the work between callers. chainFor puts a file of that name first and the slots' files
 * after it, and remembers the answer until a slot or the CJK region changes. openFont takes one
 * face from such a list, maps its file into memory and keeps the opened font for later calls. The
 * fonts read from those mappings, so both are held here and released together, fonts first. The
 * single instance is built on first use and handed to GlobalState for teardown.
 */
#include "engine/render/FontRegistry.h"

#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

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

// Compares in lower case, so "Title.TTF" passes while "Arial", having no dot, does not. chainFor
// uses this to skip the file lookup for plain family names.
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
// Rows follow the order of FontRegistry::Slot, which indexes them; within a row the preferred file
// name comes first.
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

// The directory outranks the file name: a row's second name in the first directory wins over its
// first name in the second one.
std::string FontRegistry::findInstalled(Slot which) {
    for (const char* dir : kFontDirs) {
        for (const char* file : kFontFiles[static_cast<int>(which)]) {
            std::string path = std::string(dir) + file;
            if (isRegularFile(path)) return path;
        }
    }
    return "";
}

// The path is not checked here; a bad one shows up when openFont fails. Clearing the chains also
// ends the life of every reference chainFor has returned.
void FontRegistry::setFontFile(Slot which, const std::string& path, long faceIndex) {
    int i = static_cast<int>(which);
    if (i < 0 || i >= static_cast<int>(Slot::Count)) return;
    m_paths[i] = path.empty() ? findInstalled(which) : path;
    // Only the CJK slot keeps a negative index, which getFontFace turns into the region's face at
    // each call; other slots fall back to face 0.
    m_indices[i] = which == Slot::Cjk ? faceIndex : (faceIndex < 0 ? 0 : faceIndex);
    m_chains.clear();
}

FontFace FontRegistry::getFontFace(Slot which) const {
    int i = static_cast<int>(which);
    FontFace face{m_paths[i], m_indices[i]};
    if (face.index < 0) {
        // A single-face file has only face 0; the regional index applies to collections.
        bool collection = face.path.size() > 4 && (face.path.compare(face.path.size() - 4, 4, ".ttc") == 0 ||
                                                   face.path.compare(face.path.size() - 4, 4, ".TTC") == 0);
        // With TraditionalChinese preferred, a .ttc path gives face 3 and an .otf path gives face
        // 0.
        face.index = collection ? static_cast<long>(m_cjkRegion) : 0;
    }
    return face;
}

void FontRegistry::setPreferredCjkRegion(CjkRegion region) {
    m_cjkRegion = region;
    m_chains.clear();
}

const std::vector<FontFace>& FontRegistry::chainFor(const std::string& fontName) const {
    // Labels ask for their font at every layout; the file of a name is looked for once.
    auto known = m_chains.find(fontName);
    if (known != m_chains.end()) return known->second;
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
        // A named file that is also a slot's face stays at the front and is not tried twice.
        if (!seen) chain.push_back(face);
    }
    return m_chains.emplace(fontName, std::move(chain)).first->second;
}

TTF_Font* FontRegistry::openFont(const FontFace& face, int pixelSize, int outline) {
    if (face.path.empty() || pixelSize <= 0) return nullptr;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        log("FontRegistry: cannot start the font renderer: %s", TTF_GetError());
        return nullptr;
    }
    std::string faceKey = face.path + "#" + std::to_string(face.index);
    // The failure key leaves out size and outline, so one failed open stops further attempts at
    // that face in any form until clearFontCache.
    if (m_failed.count(faceKey)) return nullptr;
    // A face is opened once (a collection's tables are megabytes) and set to the size each use asks for.
    Open& open = m_fonts[faceKey + "/" + std::to_string(outline)];
    if (!open.font) {
        const Mapped* file = mapFile(face.path);
        SDL_RWops* bytes = file ? SDL_RWFromConstMem(file->data, static_cast<int>(file->size)) : nullptr;
        // The argument 1 lets SDL_ttf close the SDL_RWops itself, on failure too; the mapped bytes
        // stay with m_files.
        open.font = bytes ? TTF_OpenFontIndexRW(bytes, 1, pixelSize, face.index) : nullptr;
        ++m_opens;
        if (!open.font) {
            log("FontRegistry: cannot open font \"%s\" (face %ld): %s", face.path.c_str(), face.index, TTF_GetError());
            m_failed[faceKey] = true;
            // The lookup above inserted an entry with a null font; it must go, since
            // clearFontCache closes every font in the map.
            m_fonts.erase(faceKey + "/" + std::to_string(outline));
            return nullptr;
        }
        open.size = pixelSize;
        // The outline width is part of the key, so it is set once per opened font and survives
        // later size changes.
        if (outline > 0) TTF_SetFontOutline(open.font, outline);
    } else if (open.size != pixelSize) {
        if (TTF_SetFontSize(open.font, pixelSize) != 0) {
            log("FontRegistry: cannot size font \"%s\" at %d: %s", face.path.c_str(), pixelSize, TTF_GetError());
            return nullptr;
        }
        open.size = pixelSize;
    }
    return open.font;
}

const FontRegistry::Mapped* FontRegistry::mapFile(const std::string& path) {
    auto known = m_files.find(path);
    if (known != m_files.end()) return &known->second;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    Mapped file;
    // An empty file cannot be mapped, and the upper limit keeps the size within the int that
    // SDL_RWFromConstMem takes.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size < INT32_MAX) {
        file.size = static_cast<size_t>(st.st_size);
        file.data = ::mmap(nullptr, file.size, PROT_READ, MAP_PRIVATE, fd, 0);
        file.mapped = file.data != MAP_FAILED;
        if (!file.mapped) {
            // A file system that cannot map: the whole file, read once.
            file.copy.resize(file.size);
            const ssize_t n = ::pread(fd, file.copy.data(), file.size, 0);
            file.data = n == static_cast<ssize_t>(file.size) ? file.copy.data() : nullptr;
        }
    }
    ::close(fd);
    if (!file.data) return nullptr;
    // Moving the vector keeps its heap buffer, so data still points into copy after the move. Map
    // nodes do not move either, so the returned pointer holds until clearFontCache.
    return &m_files.emplace(path, std::move(file)).first->second;
}

// Invalidates every TTF_Font handed out. Fonts are closed before their files are unmapped because
// they still refer to those bytes.
void FontRegistry::clearFontCache() {
    for (auto& entry : m_fonts) TTF_CloseFont(entry.second.font);
    m_fonts.clear();
    m_failed.clear();
    for (auto& [path, file] : m_files)
        if (file.mapped) ::munmap(file.data, file.size);
    m_files.clear();
}

}  // namespace engine
