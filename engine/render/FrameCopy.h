// The copy of the last frame that a frame drawn in part redraws where the surface keeps no pixels of its
// own: a texture the size of the surface, with a framebuffer and a stencil buffer. Needs the GL context to
// be current. Main thread only.
#pragma once

#include "engine/render/Renderer.h"

namespace engine {

class FrameCopy {
public:
    FrameCopy() = default;
    ~FrameCopy() { drop(); }
    FrameCopy(const FrameCopy&) = delete;
    FrameCopy& operator=(const FrameCopy&) = delete;

    /// Makes the copy at this size if it is not there; true when it already holds the last frame drawn.
    bool keep(int width, int height);
    /// Gives the GL objects back (drawn straight to the screen, the copy no longer shows the last frame).
    void drop();
    /// The copy holds the frame just drawn into it.
    void markCurrent() { m_current = true; }

    unsigned int texture() const { return m_texture; }
    unsigned int framebuffer() const { return m_names.framebuffer; }

    /// A framebuffer drawing into the GL texture `colour` of width x height pixels, with a stencil buffer
    /// (and depth where the driver packs them); zero names, and a log line, when it is incomplete.
    static Renderer::RenderTargetNames makeFramebuffer(unsigned int colour, int width, int height);
    static void deleteFramebuffer(const Renderer::RenderTargetNames& names);

private:
    unsigned int m_texture = 0;
    Renderer::RenderTargetNames m_names;
    int m_width = 0, m_height = 0;
    unsigned int m_context = 0;  // GLContext generation of the names
    bool m_current = false;
};

}  // namespace engine
