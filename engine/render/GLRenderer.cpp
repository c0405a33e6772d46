// Sections: set-up | frames and targets | GL objects of textures and targets | submissions |
//           issuing batches | clipping | read-back
#include "engine/render/GLRenderer.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/render/GLContext.h"
#include "engine/render/RenderSurface.h"
#include "engine/render/Texture2D.h"

namespace engine {

static_assert(sizeof(V2F_C4B_T2F) == 20, "the vertex layout below assumes packed 20-byte vertices");
static_assert(sizeof(float) == 4, "the upload layout below assumes 4-byte floats");

namespace {

bool isTextured(ShaderKind kind) {
    return kind != ShaderKind::PositionColor;
}

}  // namespace

// -- set-up -----------------------------------------------------------------------------------------------

GLRenderer::GLRenderer(RenderSurface* view) : m_view(view) {
    m_ready = m_programs.build();
    glGenBuffers(1, &m_vbo);
    glGenBuffers(1, &m_ibo);
    createWhiteTexture();
    defaultTargetFromView();
    applyTarget(m_defaultTarget);
}

GLRenderer::~GLRenderer() {
    m_copy.drop();
    deleteRetiredTextures();
    if (m_vbo) glDeleteBuffers(1, &m_vbo);
    if (m_ibo) glDeleteBuffers(1, &m_ibo);
    if (m_white) glDeleteTextures(1, &m_white);
}

void GLRenderer::createWhiteTexture() {
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m_white);
    glBindTexture(GL_TEXTURE_2D, m_white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// -- frames and targets -----------------------------------------------------------------------------------

void GLRenderer::defaultTargetFromView() {
    Target t;
    if (m_view) {
        Rect vp = m_view->surfaceViewport();
        Size design = m_view->surfaceDesignSize();
        t.x = static_cast<int>(std::lround(vp.origin.x));
        t.y = static_cast<int>(std::lround(vp.origin.y));
        t.width = static_cast<int>(std::lround(vp.size.width));
        t.height = static_cast<int>(std::lround(vp.size.height));
        t.designWidth = design.width;
        t.designHeight = design.height;
    }
    m_defaultTarget = t;
}

void GLRenderer::applyTarget(const Target& t) {
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glViewport(t.x, t.y, t.width, t.height);
    // The damage clips the frame's own target only, not a render target drawn in the middle of it.
    m_scissorOn = m_drawingParts && &t == &m_defaultTarget;
    if (!m_scissorOn) glDisable(GL_SCISSOR_TEST);
    float w = t.designWidth > 0 ? t.designWidth : 1, h = t.designHeight > 0 ? t.designHeight : 1;
    // Column-major orthographic projection of (0, 0)-(w, h) onto clip space.
    m_programs.setProjection({2 / w, 0, 0, 0, 0, 2 / h, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1});
    m_clipLevel = t.clipLevel;
    applyStencilTest();
}

void GLRenderer::scissorTo(const FrameParts::PixelRect& r) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.x, r.y, r.width, r.height);
}

void GLRenderer::beginFrame(const Color4B& clearColor) {
    // Drawn straight to the screen: a copy kept from earlier no longer shows the last frame.
    m_copy.drop();
    const Size frame = m_view ? m_view->surfaceFrameSize() : Size();
    m_frameSize = frame;
    m_parts.setWhole(static_cast<int>(frame.width), static_cast<int>(frame.height));
    m_parts.remember();
    startFrame(clearColor, 0, false);
}

void GLRenderer::beginFramePart(const Color4B& clearColor, const std::vector<Rect>& damage) {
    if (!m_ready) {
        beginFrame(clearColor);
        return;
    }
    defaultTargetFromView();
    const Size frame = m_view ? m_view->surfaceFrameSize() : Size();
    const int fw = static_cast<int>(frame.width), fh = static_cast<int>(frame.height);
    const Target& t = m_defaultTarget;
    m_parts.set(damage, {t.x, t.y, t.width, t.height, t.designWidth, t.designHeight}, fw, fh);
    // Most of the frame changed (a run, a scroll of the whole screen): drawing it straight is cheaper
    // than redrawing it in parts and copying those out.
    if (m_parts.share() >= 0.75) {
        beginFrame(clearColor);
        return;
    }
    // A surface that still holds what it showed lately is redrawn in place, where the frames since then
    // changed; otherwise the copy kept of the last frame takes the damage and is drawn out whole.
    const int age = m_view ? m_view->surfaceBufferAge() : 0;
    if (age >= 1 && m_frameSize == frame && m_parts.addRecent(age - 1)) {
        m_copy.drop();
        m_parts.remember();
        startFrame(clearColor, 0, true);
        return;
    }
    if (!m_copy.keep(fw, fh)) m_parts.setWhole(fw, fh);
    m_parts.remember();
    m_drawingCopy = m_copy.framebuffer() != 0;
    startFrame(clearColor, m_copy.framebuffer(), true);
}

void GLRenderer::presentCopy() {
    const Size frame = m_view ? m_view->surfaceFrameSize() : Size();
    const int fw = static_cast<int>(frame.width), fh = static_cast<int>(frame.height);
    m_drawingParts = false;
    Target screen;
    screen.width = fw;
    screen.height = fh;
    screen.designWidth = static_cast<float>(fw);
    screen.designHeight = static_cast<float>(fh);
    applyTarget(screen);
    // The copy's rows are bottom up already: it is drawn upright, one texel a pixel, with no blending.
    const Color4B white(255, 255, 255, 255);
    const float w = static_cast<float>(fw), h = static_cast<float>(fh);
    V2F_C4B_T2F_Quad quad;
    quad.bl = {Vec2(0, 0), white, 0, 0};
    quad.br = {Vec2(w, 0), white, 1, 0};
    quad.tl = {Vec2(0, h), white, 0, 1};
    quad.tr = {Vec2(w, h), white, 1, 1};
    BatchQueue::Key key;
    key.texture = m_copy.texture();
    key.shader = ShaderKind::PositionTextureColor;
    key.blend = BlendFunc::DISABLE;
    const unsigned int drawCalls = m_drawCalls, binds = m_textureBinds;
    const double opaque = m_opaqueFragments;
    BatchQueue::Destination whole;
    whole.width = fw;
    whole.height = fh;
    whole.designWidth = w;
    whole.designHeight = h;
    m_queue.addQuads(key, nullptr, &quad, 1, whole);
    flush();
    // The figures are the frame's own; the copy is the renderer's business.
    m_drawCalls = drawCalls;
    m_textureBinds = binds;
    m_opaqueFragments = opaque;
    m_copy.markCurrent();
    m_defaultTarget.framebuffer = 0;
}

void GLRenderer::startFrame(const Color4B& clearColor, unsigned int framebuffer, bool inParts) {
    frameBegun();
#ifndef __EMSCRIPTEN__
    // At most one frame in flight: the last frame's rasterising overlapped this frame's update, and
    // waiting for it here keeps a driver that queues without limit (a software rasteriser with no
    // display to pace it keeps every queued frame's binned commands) from holding frames by the dozen.
    // Frames drawn in parts hold little; waiting for each would cost more than drawing it (the
    // rasteriser's threads woken and joined for a few pixels). The browser paces frames itself.
    if (!inParts) glFinish();
#endif
    deleteRetiredTextures();
    m_drawCalls = m_commands = m_textureBinds = 0;
    m_blendedFragments = m_opaqueFragments = m_twoLayerFragments = 0;
    m_boundTexture = ~0u;  // others may have bound textures between frames
    m_targets.clear();
    m_writingMask = false;
    defaultTargetFromView();
    m_defaultTarget.clipLevel = 0;
    m_defaultTarget.framebuffer = framebuffer;
    m_drawingParts = inParts;
    applyTarget(m_defaultTarget);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    // The letterbox bars are black; only the design area takes the clear colour. Without bars one
    // clear does (a full-frame clear costs real time on a software rasteriser). A frame drawn in parts
    // clears (and draws) only inside them.
    Size frame = m_view ? m_view->surfaceFrameSize() : Size();
    const Target& t = m_defaultTarget;
    const int fw = static_cast<int>(frame.width), fh = static_cast<int>(frame.height);
    const bool bars = t.x != 0 || t.y != 0 || t.width != fw || t.height != fh;
    float a = clearColor.a / 255.f;
    glClearStencil(0);
    // Nothing reads depth, and each clip level clears its own stencil bit before use; clearing the
    // stencil only after clipping keeps it tidy for anything else at no cost per plain frame.
    const GLbitfield stencilBit = m_screenStencilUsed ? GL_STENCIL_BUFFER_BIT : 0;
    const FrameParts::PixelRect whole{0, 0, fw, fh}, design{t.x, t.y, t.width, t.height};
    const std::vector<FrameParts::PixelRect> all(1, whole);
    for (const FrameParts::PixelRect& part : inParts ? m_parts.pixels() : all) {
        if (bars) {
            glViewport(0, 0, fw, fh);
            scissorTo(part);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | stencilBit);
            glViewport(t.x, t.y, t.width, t.height);
            scissorTo(part.intersection(design));
            glClearColor(clearColor.r / 255.f * a, clearColor.g / 255.f * a, clearColor.b / 255.f * a, a);
            glClear(GL_COLOR_BUFFER_BIT);
        } else {
            if (inParts) scissorTo(part);
            glClearColor(clearColor.r / 255.f * a, clearColor.g / 255.f * a, clearColor.b / 255.f * a, a);
            glClear(GL_COLOR_BUFFER_BIT | stencilBit);
        }
    }
    if (!m_scissorOn) glDisable(GL_SCISSOR_TEST);
    m_screenStencilUsed = false;
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

void GLRenderer::endFrame() {
    frameEnded();
    flush();
    while (!m_targets.empty()) popRenderTarget();  // a target left open must not swallow the next frame
    while (m_clipLevel > 0) endClip();
    m_lastDrawCalls = m_drawCalls;
    m_lastCommands = m_commands;
    m_lastTextureBinds = m_textureBinds;
    m_lastBlendedFragments = m_blendedFragments;
    m_lastOpaqueFragments = m_opaqueFragments;
    m_lastTwoLayerFragments = m_twoLayerFragments;
    if (m_drawingCopy) {
        m_drawingCopy = false;
        presentCopy();
    }
    // Not waited for at the next frame's start, it goes to the rasteriser now.
    if (m_drawingParts) glFlush();
    m_drawingParts = false;
    if (m_capture) deliverCapture(readPixels());
}

// -- GL objects of textures and targets ----------------------------------------------------------------

unsigned int GLRenderer::textureName(Texture2D* texture) {
    if (!GLContext::isCurrent()) return 0;
    // A name from a context that is gone means nothing in this one.
    if (texture->m_name && texture->m_generation != GLContext::generation()) texture->m_name = 0;
    if (!texture->m_name) {
        // The whole picture is made or at hand now, so parts written before are in it; a shared texture
        // drawn for the first time is its parts, uploaded below (where nothing was written nothing samples).
        const bool parts = texture->m_shared && !texture->m_everUploaded;
        if (!parts) texture->m_updates.clear();
        if (!parts && texture->m_pixels.empty() && texture->canMakePixelsAgain())
            texture->m_pixels = texture->pixelsAgain();
        texture->m_everUploaded = true;
        texture->m_unloaded = false;
        glGenTextures(1, &texture->m_name);
        texture->m_generation = GLContext::generation();
        texture->m_paramsDirty = true;
        glBindTexture(GL_TEXTURE_2D, texture->m_name);
        m_boundTexture = texture->m_name;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        const bool complete = texture->m_pixels.size() == static_cast<size_t>(texture->m_width) * texture->m_height * 4;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture->m_width, texture->m_height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     complete ? texture->m_pixels.data() : nullptr);
        // The GL copy is the picture now; the file gives it again should the context go.
        texture->dropPixels();
    }
    if (!texture->m_updates.empty()) {
        glBindTexture(GL_TEXTURE_2D, texture->m_name);
        m_boundTexture = texture->m_name;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        for (const Texture2D::Update& u : texture->m_updates)
            glTexSubImage2D(GL_TEXTURE_2D, 0, u.x, u.y, u.width, u.height, GL_RGBA, GL_UNSIGNED_BYTE, u.pixels.data());
        texture->m_updates.clear();
    }
    if (texture->m_paramsDirty) {
        glBindTexture(GL_TEXTURE_2D, texture->m_name);
        m_boundTexture = texture->m_name;
        GLint filter = texture->m_linear ? GL_LINEAR : GL_NEAREST;
        GLint wrap = texture->m_repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        texture->m_paramsDirty = false;
    }
    return texture->m_name;
}

void GLRenderer::deleteRetiredTextures() {
    if (!GLContext::isCurrent()) return;
    std::vector<unsigned int> names = GLContext::takeRetiredTextures();
    if (!names.empty()) glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
}

Renderer::RenderTargetNames GLRenderer::createRenderTarget(Texture2D* colour, int width, int height) {
    if (!colour || !GLContext::isCurrent()) return {};
    return FrameCopy::makeFramebuffer(textureName(colour), width, height);
}

void GLRenderer::deleteRenderTarget(const RenderTargetNames& names) {
    FrameCopy::deleteFramebuffer(names);
}

void GLRenderer::pushRenderTarget(unsigned int framebuffer, int width, int height) {
    flush();
    ++m_targetDraws;
    if (m_targets.empty()) defaultTargetFromView();
    Target& current = m_targets.empty() ? m_defaultTarget : m_targets.back();
    current.clipLevel = m_clipLevel;
    Target t;
    t.framebuffer = framebuffer;
    t.width = width;
    t.height = height;
    t.designWidth = static_cast<float>(width);
    t.designHeight = static_cast<float>(height);
    m_targets.push_back(t);
    m_writingMask = false;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    applyTarget(t);
}

void GLRenderer::popRenderTarget() {
    if (!KORVANE_ASSERT(!m_targets.empty(), "GLRenderer: popRenderTarget without a pushed target")) return;
    flush();
    m_targets.pop_back();
    applyTarget(m_targets.empty() ? m_defaultTarget : m_targets.back());
}

void GLRenderer::clearTarget(const Color4B& color) {
    flush();
    float a = color.a / 255.f;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    glClearColor(color.r / 255.f * a, color.g / 255.f * a, color.b / 255.f * a, a);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    applyStencilTest();
}

// -- submissions ------------------------------------------------------------------------------------------

BatchQueue::Key GLRenderer::keyFor(Texture2D* texture, ShaderKind shader, const BlendFunc& blend, float threshold) {
    BatchQueue::Key key;
    key.shader = shader;
    key.blend = blend;
    key.texture = texture ? textureName(texture) : 0;
    if (m_writingMask && m_maskThreshold < 1.0f) {
        key.shader = ShaderKind::AlphaTest;
        threshold = m_maskThreshold;
    }
    if (isTextured(key.shader) && key.texture == 0) key.texture = m_white;
    if (!isTextured(key.shader)) key.texture = 0;
    key.threshold = key.shader == ShaderKind::AlphaTest ? threshold : 0.0f;
    return key;
}

BatchQueue::Destination GLRenderer::destination() const {
    const Target& t = currentTarget();
    BatchQueue::Destination d;
    d.width = t.width;
    d.height = t.height;
    d.designWidth = t.designWidth;
    d.designHeight = t.designHeight;
    d.screen = m_targets.empty();
    d.clipLevel = m_clipLevel;
    d.writingMask = m_writingMask;
    return d;
}

void GLRenderer::drawSolidRect(const AffineTransform& transform, const Rect& rect, const Color4B& color,
                               bool additive) {
    ++m_commands;
    BatchQueue::Key key =
        keyFor(nullptr, ShaderKind::PositionColor, additive ? BlendFunc::ADDITIVE : BlendFunc::ALPHA_PREMULTIPLIED, 0);
    if (!m_ready) return;
    V2F_C4B_T2F_Quad quad;
    quad.bl = {transform.apply(Vec2(rect.getMinX(), rect.getMinY())), color, 0, 0};
    quad.br = {transform.apply(Vec2(rect.getMaxX(), rect.getMinY())), color, 0, 0};
    quad.tl = {transform.apply(Vec2(rect.getMinX(), rect.getMaxY())), color, 0, 0};
    quad.tr = {transform.apply(Vec2(rect.getMaxX(), rect.getMaxY())), color, 0, 0};
    m_queue.addQuads(key, nullptr, &quad, 1, destination());
}

void GLRenderer::drawQuads(Texture2D* texture, const V2F_C4B_T2F_Quad* quads, size_t count, const BlendFunc& blend,
                           ShaderKind shader, float alphaThreshold) {
    ++m_commands;
    if (!quads || count == 0) return;
    BatchQueue::Key key = keyFor(texture, shader, blend, alphaThreshold);
    if (!m_ready) return;
    m_queue.addQuads(key, texture, quads, count, destination());
}

void GLRenderer::drawTriangles(Texture2D* texture, const V2F_C4B_T2F* vertices, size_t vertexCount,
                               const uint16_t* indices, size_t indexCount, const BlendFunc& blend, ShaderKind shader,
                               float alphaThreshold) {
    ++m_commands;
    if (!vertices || !indices || vertexCount == 0 || indexCount == 0) return;
    if (vertexCount > BatchQueue::MAX_VERTICES) {
        log("GLRenderer: %zu vertices in one submission is more than 16-bit indices reach; not drawn", vertexCount);
        return;
    }
    for (size_t i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount) {
            log("GLRenderer: index %u past %zu vertices; not drawn", indices[i], vertexCount);
            return;
        }
    }
    BatchQueue::Key key = keyFor(texture, shader, blend, alphaThreshold);
    if (!m_ready) return;
    m_queue.addTriangles(key, texture, vertices, vertexCount, indices, indexCount, destination());
}

// -- issuing batches --------------------------------------------------------------------------------------

void GLRenderer::flush() {
    for (size_t i = 0; i < m_queue.size(); ++i) issue(m_queue[i]);
    m_queue.clear();
}

void GLRenderer::issue(const BatchQueue::Batch& batch) {
    if (batch.indices.empty()) return;
    const BatchQueue::Key& key = batch.key;
    if (!batch.hasTwoLayer) {
        const size_t program = GLPrograms::forBatch(key.shader, batch.hasAdditive, batch.tinted, batch.colourTinted);
        m_programs.use(program);
        m_programs.setThreshold(program, key.threshold);
    }
    glActiveTexture(GL_TEXTURE0);
    if (key.texture != m_boundTexture) {
        glBindTexture(GL_TEXTURE_2D, key.texture);
        m_boundTexture = key.texture;
        ++m_textureBinds;
    }
    if (key.blend == BlendFunc::DISABLE) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(key.blend.src, key.blend.dst);
    }
    (key.blend == BlendFunc::DISABLE ? m_opaqueFragments : m_blendedFragments) += batch.fragments;
    m_twoLayerFragments += batch.twoLayerFragments;

    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.vertices.size() * sizeof(BatchQueue::Vertex)),
                 batch.vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
    const GLsizei stride = sizeof(BatchQueue::Vertex);
    glEnableVertexAttribArray(GLPrograms::ATTRIB_POSITION);
    glVertexAttribPointer(GLPrograms::ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, vertex)));
    glEnableVertexAttribArray(GLPrograms::ATTRIB_COLOR);
    glVertexAttribPointer(GLPrograms::ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, color)));
    glEnableVertexAttribArray(GLPrograms::ATTRIB_TEXCOORD);
    glVertexAttribPointer(GLPrograms::ATTRIB_TEXCOORD, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, u)));
    glEnableVertexAttribArray(GLPrograms::ATTRIB_ADDITIVE);
    glVertexAttribPointer(GLPrograms::ATTRIB_ADDITIVE, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(BatchQueue::Vertex, additive)));
    if (batch.hasTwoLayer) {
        glEnableVertexAttribArray(GLPrograms::ATTRIB_COLOR2);
        glVertexAttribPointer(GLPrograms::ATTRIB_COLOR2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(offsetof(BatchQueue::Vertex, color2)));
        glEnableVertexAttribArray(GLPrograms::ATTRIB_TEXCOORD2);
        glVertexAttribPointer(GLPrograms::ATTRIB_TEXCOORD2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(BatchQueue::Vertex, u2)));
    } else {
        glDisableVertexAttribArray(GLPrograms::ATTRIB_COLOR2);
        glDisableVertexAttribArray(GLPrograms::ATTRIB_TEXCOORD2);
    }
    if (batch.hasTwoLayer) {
        drawInRuns(batch);
        return;
    }
    ++m_drawCalls;  // a frame drawn in parts counts the calls of the whole frame it stands for
    if (m_scissorOn) {
        drawInParts(batch, nullptr, 0);
        return;
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.indices.size() * sizeof(uint16_t)),
                 batch.indices.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indices.size()), GL_UNSIGNED_SHORT, nullptr);
}

void GLRenderer::drawInParts(const BatchQueue::Batch& batch, const std::vector<uint8_t>* pieceRuns, uint8_t run) {
    // Each part draws the pieces that reach it, in their order and with the batch's own program: its
    // pixels see the fragments of the whole frame, and the rest of the batch costs nothing there.
    const std::vector<FrameParts::PixelRect>& parts = m_parts.pixels();
    for (size_t i = 0; i < parts.size(); ++i) {
        m_partIndices.clear();
        const BatchQueue::Bounds& area = m_parts.designBounds(i);
        for (size_t p = 0; p < batch.pieces.size(); ++p) {
            const BatchQueue::Piece& piece = batch.pieces[p];
            if ((pieceRuns && (*pieceRuns)[p] != run) || !piece.box.overlaps(area)) continue;
            m_partIndices.insert(m_partIndices.end(), batch.indices.begin() + piece.firstIndex,
                                 batch.indices.begin() + piece.firstIndex + piece.indexCount);
        }
        if (m_partIndices.empty()) continue;
        scissorTo(parts[i]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_partIndices.size() * sizeof(uint16_t)),
                     m_partIndices.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_partIndices.size()), GL_UNSIGNED_SHORT, nullptr);
    }
}

void GLRenderer::drawInRuns(const BatchQueue::Batch& batch) {
    m_runs.split(batch);
    const std::vector<uint16_t>& indices = m_runs.indices();
    if (!m_scissorOn)
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)),
                     indices.data(), GL_STREAM_DRAW);
    for (size_t r = 0; r < TwoLayerRuns::RUN_COUNT; ++r) {
        const TwoLayerRuns::Run& run = m_runs.runs()[r];
        if (run.indexCount == 0) continue;
        m_programs.use(GLPrograms::forRun(r, run.additive, run.tinted, run.colourTinted));
        ++m_drawCalls;
        if (m_scissorOn) {
            drawInParts(batch, &m_runs.pieceRuns(), static_cast<uint8_t>(r));
            continue;
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.indexCount), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(run.firstIndex * sizeof(uint16_t)));
    }
}

// -- clipping ---------------------------------------------------------------------------------------------
// Level n owns stencil bit n-1. The mask sets that bit (clears it when inverted); content passes where
// the bits of every open level are set, so nested levels intersect.

void GLRenderer::applyStencilTest() {
    if (m_clipLevel == 0) {
        glDisable(GL_STENCIL_TEST);
        return;
    }
    GLuint all = (1u << m_clipLevel) - 1;
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, static_cast<GLint>(all), all);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilMask(0);
}

bool GLRenderer::beginClip(bool inverted, float alphaThreshold) {
    if (m_writingMask) {
        log("GLRenderer: a clip cannot start inside a clip mask");
        return false;
    }
    if (m_clipLevel >= MAX_CLIP_LEVELS) {
        if (!m_loggedClipOverflow) log("GLRenderer: more than %d nested clips; drawing unclipped", MAX_CLIP_LEVELS);
        m_loggedClipOverflow = true;
        return false;
    }
    flush();
    if (m_targets.empty()) m_screenStencilUsed = true;
    ++m_clipLevel;
    GLuint bit = 1u << (m_clipLevel - 1);
    glEnable(GL_STENCIL_TEST);
    glStencilMask(bit);
    glClearStencil(inverted ? 0xFF : 0);
    // Every part of a frame drawn in parts needs the level's bit fresh; outside them nothing reads it, and
    // a masked clear of the whole surface costs a software rasteriser every tile of it.
    if (m_scissorOn) {
        for (const FrameParts::PixelRect& part : m_parts.pixels()) {
            scissorTo(part);
            glClear(GL_STENCIL_BUFFER_BIT);
        }
    } else {
        glClear(GL_STENCIL_BUFFER_BIT);
    }
    glStencilFunc(GL_NEVER, inverted ? 0 : static_cast<GLint>(bit), bit);
    glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    m_writingMask = true;
    m_maskThreshold = alphaThreshold;
    return true;
}

void GLRenderer::endClipMask() {
    if (!m_writingMask) return;
    flush();
    m_writingMask = false;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    applyStencilTest();
}

void GLRenderer::endClip() {
    if (m_clipLevel == 0) return;
    endClipMask();
    flush();
    --m_clipLevel;
    applyStencilTest();
}

// -- read-back --------------------------------------------------------------------------------------------

Image GLRenderer::readPixels() {
    flush();
    int x = 0, y = 0, w = 0, h = 0;
    if (m_targets.empty()) {
        Size frame = m_view ? m_view->surfaceFrameSize() : Size();
        w = static_cast<int>(frame.width);
        h = static_cast<int>(frame.height);
    } else {
        const Target& t = m_targets.back();
        x = t.x;
        y = t.y;
        w = t.width;
        h = t.height;
    }
    if (w <= 0 || h <= 0) return Image();
    std::vector<uint8_t> bottomUp(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> pixels(bottomUp.size());
    const size_t row = static_cast<size_t>(w) * 4;
    for (int r = 0; r < h; ++r) {
        std::copy(bottomUp.begin() + static_cast<long>(r * row), bottomUp.begin() + static_cast<long>((r + 1) * row),
                  pixels.begin() + static_cast<long>((h - 1 - r) * row));
    }
    return Image(w, h, std::move(pixels), true);
}

}  // namespace engine
