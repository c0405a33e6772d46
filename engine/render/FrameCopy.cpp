/*
 * Keeps an off-screen texture and framebuffer that hold the last frame between draws. A caller
 * asks keep for the size it needs, draws into the framebuffer and then calls markCurrent; a later
 * keep answers true only if size, GL context and that mark still hold. Any mismatch discards the
 * objects and starts again with undefined content, so the whole frame has to be drawn.
 */
#include "engine/render/FrameCopy.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/GLContext.h"

namespace engine {

bool FrameCopy::keep(int width, int height) {
    if (m_names.framebuffer && m_current && m_width == width && m_height == height &&
        m_context == GLContext::generation())
        return true;
    drop();
    glGenTextures(1, &m_texture);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Copied out texel for texel.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Core OpenGL ES 2.0 samples textures whose sides are not powers of two only with edge
    // clamping and a filter without mipmaps, and a surface can have any size.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    m_names = makeFramebuffer(m_texture, width, height);
    m_width = width;
    m_height = height;
    // Set before the failure check below, because drop deletes the texture only when this matches
    // the current generation.
    m_context = GLContext::generation();
    m_current = false;
    if (!m_names.framebuffer) drop();
    return false;
}

void FrameCopy::drop() {
    // Names from a lost context are just forgotten: in the new context the same numbers may belong
    // to other objects.
    if (m_texture && GLContext::isCurrent() && m_context == GLContext::generation()) {
        deleteFramebuffer(m_names);
        glDeleteTextures(1, &m_texture);
    }
    m_texture = 0;
    m_names = {};
    m_width = m_height = 0;
    m_current = false;
}

// The caller's framebuffer binding is restored on success and failure alike. The texture stays the
// caller's to delete; only the framebuffer and renderbuffer are made here.
Renderer::RenderTargetNames FrameCopy::makeFramebuffer(unsigned int colour, int width, int height) {
    Renderer::RenderTargetNames names;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &names.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, names.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    glGenRenderbuffers(1, &names.depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, names.depthStencil);
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (ext && std::strstr(ext, "GL_OES_packed_depth_stencil")) {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
        // The packed buffer is attached twice, as depth here and as stencil below.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, names.depthStencil);
    } else {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, names.depthStencil);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        log("RenderTexture: framebuffer of %dx%d is incomplete (0x%x); nothing will be drawn into it", width, height,
            status);
        deleteFramebuffer(names);
        return {};
    }
    return names;
}

void FrameCopy::deleteFramebuffer(const Renderer::RenderTargetNames& names) {
    if (!GLContext::isCurrent()) return;
    if (names.framebuffer) glDeleteFramebuffers(1, &names.framebuffer);
    if (names.depthStencil) glDeleteRenderbuffers(1, &names.depthStencil);
}

}  // namespace engine
