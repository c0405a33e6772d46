#include "engine/render/Texture2D.h"

#include <GLES2/gl2.h>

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
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createWithPremultipliedRGBA(const uint8_t* pixels, int width, int height) {
    if (!pixels || width <= 0 || height <= 0) return nullptr;
    auto* t = new Texture2D();
    t->m_width = width;
    t->m_height = height;
    t->m_pixels.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createEmpty(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    auto* t = new Texture2D();
    t->m_width = width;
    t->m_height = height;
    t->m_pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    t->autorelease();
    return t;
}

Texture2D::~Texture2D() {
    if (m_name && GLContext::isCurrent() && m_generation == GLContext::generation()) glDeleteTextures(1, &m_name);
}

uint8_t Texture2D::alphaAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    return m_pixels[(static_cast<size_t>(y) * m_width + x) * 4 + 3];
}

void Texture2D::upload() {
    glGenTextures(1, &m_name);
    m_generation = GLContext::generation();
    m_paramsDirty = true;
    glBindTexture(GL_TEXTURE_2D, m_name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_width, m_height, 0, GL_RGBA, GL_UNSIGNED_BYTE, m_pixels.data());
}

unsigned int Texture2D::getName() {
    if (!GLContext::isCurrent()) return 0;
    // A name from a context that is gone means nothing in this one.
    if (m_name && m_generation != GLContext::generation()) m_name = 0;
    if (!m_name) upload();
    if (m_paramsDirty) {
        glBindTexture(GL_TEXTURE_2D, m_name);
        GLint filter = m_linear ? GL_LINEAR : GL_NEAREST;
        GLint wrap = m_repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        m_paramsDirty = false;
    }
    return m_name;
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
