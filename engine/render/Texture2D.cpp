/*
 * Holds a picture's premultiplied pixels in CPU memory and gets them back after they were given
 * up. A picture starts with a full copy in m_pixels, or, when shared, with none and is filled
 * region by region. Once a source file or a redraw is set, dropPixels and unload can free that
 * copy, and pixelsAgain makes it anew for reload and for alpha hit tests. Updates go to the CPU
 * copy while there is one, and are queued for GL once a GL name exists.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/render/GLContext.h"
#include "engine/render/TextureCache.h"
#include "engine/services/FileUtils.h"

namespace engine {

Texture2D* Texture2D::createWithRGBA(const uint8_t* pixels, int width, int height) {
    if (!pixels || width <= 0 || height <= 0) return nullptr;
    auto* t = new Texture2D();
    t->m_width = width;
    t->m_height = height;
    t->m_pixels.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
    // One pass: premultiplied where a pixel is not opaque (a JPEG's never are), and whether any is not.
    bool opaque = true;
    uint8_t* p = t->m_pixels.data();
    for (const uint8_t* end = p + t->m_pixels.size(); p != end; p += 4) {
        const unsigned a = p[3];
        if (a == 255) continue;
        opaque = false;
        // Adding 127 rounds to the nearest value: colour 200 at alpha 128 gives (25600 + 127) /
        // 255 = 100.
        for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((p[c] * a + 127) / 255);
    }
    t->m_opaque = opaque;
    return autoreleased(t);
}

Texture2D* Texture2D::createWithPremultipliedRGBA(const uint8_t* pixels, int width, int height) {
    if (!pixels || width <= 0 || height <= 0) return nullptr;
    auto* t = new Texture2D();
    t->m_width = width;
    t->m_height = height;
    t->m_pixels.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
    t->findOpacity();
    return autoreleased(t);
}

Texture2D* Texture2D::createEmpty(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    auto* t = new Texture2D();
    t->m_width = width;
    t->m_height = height;
    t->m_pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    return autoreleased(t);
}

// m_pixels stays empty here, and that together with m_shared is what lets updateRegion queue parts
// before any GL object exists.
Texture2D* Texture2D::createShared(int width, int height, Redraw redraw) {
    if (width <= 0 || height <= 0) return nullptr;
    auto* t = new Texture2D();
    t->m_width = width;
    t->m_height = height;
    t->m_shared = true;
    t->setRedraw(std::move(redraw));
    return autoreleased(t);
}

// A rectangle that leaves the picture, or a buffer of another size, is dropped whole; nothing is
// clipped.
void Texture2D::updateRegion(int x, int y, int width, int height, std::vector<uint8_t> pixels) {
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > m_width || y + height > m_height ||
        pixels.size() != static_cast<size_t>(width) * height * 4)
        return;
    m_stamp = nextStamp();
    // The new pixels are not scanned, so the texture counts as translucent from now on, which
    // costs blending but cannot draw wrongly.
    m_opaque = false;
    m_alpha.clear();  // a hit test's plane of the old pixels
    if (!m_pixels.empty()) {
        for (int row = 0; row < height; ++row)
            std::copy_n(pixels.begin() + static_cast<long>(row) * width * 4, width * 4,
                        m_pixels.begin() + (static_cast<long>(y + row) * m_width + x) * 4);
    }
    // A texture not in GL yet takes its pixels (or its redraw) when first drawn, one given up likewise; a
    // shared one never drawn takes its parts as they were written.
    if (m_name || (m_shared && !m_everUploaded && m_pixels.empty()))
        m_updates.push_back({x, y, width, height, std::move(pixels)});
}

void Texture2D::findOpacity() {
    m_opaque = true;
    for (size_t i = 3; i < m_pixels.size() && m_opaque; i += 4) m_opaque = m_pixels[i] == 255;
}

Texture2D::~Texture2D() {
    // The GL renderer deletes retired names at its next frame; a name of an older context is gone already.
    if (m_name && GLContext::isCurrent() && m_generation == GLContext::generation()) GLContext::retireTexture(m_name);
}

uint8_t Texture2D::alphaAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    const size_t i = static_cast<size_t>(y) * m_width + x;
    if (!m_pixels.empty()) return m_pixels[i * 4 + 3];
    if (m_opaque) return 255;
    // The first hit test without a pixel copy pays for a whole decode or redraw; later ones read
    // m_alpha. If the pixels cannot be made, the plane stays empty and the answer is 0.
    if (m_alpha.empty() && canMakePixelsAgain()) {
        std::vector<uint8_t> pixels = pixelsAgain();
        m_alpha.resize(pixels.size() / 4);
        for (size_t p = 0; p < m_alpha.size(); ++p) m_alpha[p] = pixels[p * 4 + 3];
    }
    return i < m_alpha.size() ? m_alpha[i] : 0;
}

void Texture2D::unload() {
    if (!canMakePixelsAgain()) return;
    // GL may hand out the same number again in a new context, so a name is retired only in the
    // generation it was made in.
    if (m_name && GLContext::isCurrent() && m_generation == GLContext::generation()) GLContext::retireTexture(m_name);
    m_name = 0;
    // Queued parts can go, because the remade pixels are the whole picture.
    m_updates.clear();
    // Swapping with an empty vector returns the memory; clear() would keep the capacity.
    std::vector<uint8_t>().swap(m_pixels);
    std::vector<uint8_t>().swap(m_alpha);
    m_unloaded = true;
}

void Texture2D::reload() {
    if (!m_unloaded) return;
    m_pixels = pixelsAgain();
    // Cleared even when pixelsAgain came back empty, so a lost picture is not tried again by each
    // reload.
    m_unloaded = false;
}

// Unlike unload, this keeps the GL name, the queued updates and m_alpha.
void Texture2D::dropPixels() {
    if (!canMakePixelsAgain() || m_pixels.empty()) return;
    std::vector<uint8_t>().swap(m_pixels);
}

std::vector<uint8_t> Texture2D::pixelsAgain() const {
    const size_t size = static_cast<size_t>(m_width) * m_height * 4;
    if (m_redraw) {
        std::vector<uint8_t> pixels = m_redraw();
        if (pixels.size() != size) {
            log("Texture2D: a drawn picture of %dx%d came out at another size; it shows empty", m_width, m_height);
            return {};
        }
        return pixels;
    }
    FileUtils* files = FileUtils::getInstance();
    std::vector<uint8_t> bytes = files->getDataFromFile(files->fullPathForFilename(m_source));
    RefPtr<Texture2D> again(bytes.empty() ? nullptr : TextureCache::decodeImage(bytes.data(), bytes.size(), m_source));
    // The width is compared too, since a 20x30 and a 30x20 picture both take 2400 bytes.
    if (!again || again->m_pixels.size() != size || again->m_width != m_width) {
        log("Texture2D: picture \"%s\" cannot be read again; it shows empty", m_source.c_str());
        return {};
    }
    return std::move(again->m_pixels);
}

void Texture2D::setAntiAliasTexParameters() {
    m_linear = true;
    m_paramsDirty = true;
}

void Texture2D::setAliasTexParameters() {
    m_linear = false;
    m_paramsDirty = true;
}

void Texture2D::setRepeat(bool repeat) {
    m_repeat = repeat;
    m_paramsDirty = true;
}

}  // namespace engine
