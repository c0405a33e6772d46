// What the scene graph draws through. The GL ES 2 renderer draws for real; NullRenderer only counts,
// for logic tests and fixed-step runs that need no pictures.
#pragma once

#include "engine/base/Math.h"

namespace engine {

class Renderer {
public:
    virtual ~Renderer() = default;

    virtual void beginFrame(const Color4B& clearColor) = 0;
    virtual void endFrame() = 0;
    /// A filled rectangle in content space; `transform` maps content space to design space.
    virtual void drawSolidRect(const AffineTransform& transform, const Rect& rect, const Color4B& color,
                               bool additive) = 0;

    /// Draw calls issued during the last finished frame.
    unsigned int getDrawCalls() const { return m_lastDrawCalls; }
    /// Primitives submitted during the last finished frame, before batching.
    unsigned int getSubmittedCommands() const { return m_lastCommands; }

protected:
    unsigned int m_drawCalls = 0, m_lastDrawCalls = 0;
    unsigned int m_commands = 0, m_lastCommands = 0;
};

class NullRenderer : public Renderer {
public:
    void beginFrame(const Color4B&) override { m_drawCalls = m_commands = 0; }
    void endFrame() override {
        m_lastDrawCalls = m_drawCalls;
        m_lastCommands = m_commands;
    }
    void drawSolidRect(const AffineTransform&, const Rect&, const Color4B&, bool) override { ++m_commands; }
};

}  // namespace engine
