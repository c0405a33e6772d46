#include "engine/render/Texture2D.h"

#include "engine/render/GLContext.h"

namespace engine {

Texture2D* Texture2D::createWithRGBA(const uint8_t* pixels, int width, int height) {
    if (!pixels || width <= 0 || height <= 0) return nullptr;
    auto* t = new Texture2D();
    t->m_width = width;
    t->m_height = height;
    t->m_pixels.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < t->m_pixels.size(); i += 4) {
        unsigned a = t->m_pixels[i + 3];
        for (int c = 0; c < 3; ++c) t->m_pixels[i + c] = static_cast<uint8_t>((t->m_pixels[i + c] * a + 127) / 255);
    }
    t->findOpacity();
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
    return i < m_alpha.size() ? m_alpha[i] : 0;
}

void Texture2D::dropPixels() {
    if (m_source.empty() || m_pixels.empty()) return;
    m_alpha.resize(m_pixels.size() / 4);
    for (size_t i = 0; i < m_alpha.size(); ++i) m_alpha[i] = m_pixels[i * 4 + 3];
    std::vector<uint8_t>().swap(m_pixels);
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
