// Frame time and draw calls of a gameplay frame mid-song: the real program's host runs `--play SONG
// --autoplay` headless on the fixed step (GL on the software rasteriser); the song is played without
// drawing up to the middle, then FRAMES frames are drawn and timed. After every drawn frame the same GL
// context draws a raw-GL frame of the same fragment count (the fill limit), so both sides of each ratio
// run under the same load. The limit is drawn two ways: with one texture sample a blended fragment
// (raw_fill), and with the renderer's two-layer fragments (a quad composed over another in one fragment)
// drawn as raw two-sample fragments, the same pixel work (raw_fill2). A third limit, the layout floor
// (raw_layout), draws the frame's own quads, each at its place and size, as raw textured quads in two
// calls (the unblended, then the blended): the rasteriser's cost of the frame's shapes, so that what is
// left between it and the frame is ours. Prints four lines:
// "gameplay song=S frames=N size=720x1280 frame_ms=... logic_ms=... max_draw_calls=... max_texture_binds=...
// overdraw=... two_layer=... opaque_fragments=... raw_fill_ms=... raw_fill2_ms=..." (overdraw: pixels
// blended per frame over the frame's pixels; two_layer: those of them composing two layers, in screens),
// then "ratio frame/raw_fill2 per frame min=... q1=... median=... q3=... max=..." and the same for raw_fill
// and raw_layout.
#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "host/desktop/DesktopConfigKeys.h"
#include "host/desktop/DesktopHost.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int WIDTH = 720, HEIGHT = 1280;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

const char* const FILL_VS = R"(#version 100
attribute vec2 a_position; attribute vec2 a_texCoord;
varying mediump vec2 v_texCoord;
void main() { gl_Position = vec4(a_position.x / 360.0 - 1.0, a_position.y / 640.0 - 1.0, 0.0, 1.0); v_texCoord = a_texCoord; }
)";
const char* const FILL2_VS = R"(#version 100
attribute vec2 a_position; attribute vec2 a_texCoord; attribute vec2 a_texCoord2;
varying mediump vec2 v_texCoord; varying mediump vec2 v_texCoord2;
void main() {
    gl_Position = vec4(a_position.x / 360.0 - 1.0, a_position.y / 640.0 - 1.0, 0.0, 1.0);
    v_texCoord = a_texCoord; v_texCoord2 = a_texCoord2;
}
)";
const char* const FILL_FS = R"(#version 100
precision mediump float; varying mediump vec2 v_texCoord; uniform sampler2D u_texture;
void main() { gl_FragColor = texture2D(u_texture, v_texCoord); }
)";
// Two layers of one sheet composed as blending them in turn would: the least work a pixel of two takes.
const char* const FILL2_FS = R"(#version 100
precision mediump float; varying mediump vec2 v_texCoord; varying mediump vec2 v_texCoord2; uniform sampler2D u_texture;
void main() {
    vec4 under = texture2D(u_texture, v_texCoord), over = texture2D(u_texture, v_texCoord2);
    gl_FragColor = over + under * (1.0 - over.a);
}
)";

// A quad of the frame as drawn: its four corners (pixels: the window is the design size) and whether the
// renderer blends it.
struct LaidQuad {
    float x[4], y[4];
    bool blended;
};

// Hands every call to the GL renderer and notes the corners of each quad of the frame (a submission of
// triangles counts as its box), for the layout floor.
class LayoutRecorder : public engine::Renderer {
public:
    explicit LayoutRecorder(engine::Renderer* inner) : m_inner(inner) {}
    std::vector<LaidQuad> quads;

    void beginFrame(const engine::Color4B& clear) override {
        quads.clear();
        m_inner->beginFrame(clear);
    }
    void endFrame() override { m_inner->endFrame(); }
    bool canDrawPartOfFrame() const override { return m_inner->canDrawPartOfFrame(); }
    void beginFramePart(const engine::Color4B& clear, const std::vector<engine::Rect>& damage) override {
        quads.clear();
        m_inner->beginFramePart(clear, damage);
    }
    void drawSolidRect(const engine::AffineTransform& t, const engine::Rect& r, const engine::Color4B& c,
                       bool additive) override {
        const engine::Rect box = t.apply(r);
        note(box, c.a < 255 || additive);
        m_inner->drawSolidRect(t, r, c, additive);
    }
    void drawQuads(engine::Texture2D* texture, const engine::V2F_C4B_T2F_Quad* q, size_t count,
                   const engine::BlendFunc& blend, engine::ShaderKind shader, float threshold) override {
        for (size_t i = 0; i < count; ++i) {
            const engine::V2F_C4B_T2F* v[4] = {&q[i].bl, &q[i].br, &q[i].tl, &q[i].tr};
            LaidQuad l{};
            bool opaque = blend == engine::BlendFunc::DISABLE ||
                          (blend == engine::BlendFunc::ALPHA_PREMULTIPLIED && texture && texture->isOpaque());
            for (int k = 0; k < 4; ++k) {
                l.x[k] = v[k]->vertex.x;
                l.y[k] = v[k]->vertex.y;
                opaque = opaque && v[k]->color.a == 255;
            }
            if (q[i].bl.color.a == 0 && q[i].tr.color.a == 0) continue;  // the renderer skips it too
            l.blended = !opaque;
            quads.push_back(l);
        }
        m_inner->drawQuads(texture, q, count, blend, shader, threshold);
    }
    void drawTriangles(engine::Texture2D* texture, const engine::V2F_C4B_T2F* v, size_t n, const uint16_t* indices,
                       size_t indexCount, const engine::BlendFunc& blend, engine::ShaderKind shader,
                       float threshold) override {
        if (n > 0) {
            float x0 = v[0].vertex.x, x1 = x0, y0 = v[0].vertex.y, y1 = y0;
            for (size_t i = 1; i < n; ++i) {
                x0 = std::min(x0, v[i].vertex.x);
                x1 = std::max(x1, v[i].vertex.x);
                y0 = std::min(y0, v[i].vertex.y);
                y1 = std::max(y1, v[i].vertex.y);
            }
            note(engine::Rect(x0, y0, x1 - x0, y1 - y0), true);
        }
        m_inner->drawTriangles(texture, v, n, indices, indexCount, blend, shader, threshold);
    }
    bool beginClip(bool inverted, float threshold) override { return m_inner->beginClip(inverted, threshold); }
    void endClipMask() override { m_inner->endClipMask(); }
    void endClip() override { m_inner->endClip(); }
    RenderTargetNames createRenderTarget(engine::Texture2D* colour, int w, int h) override {
        return m_inner->createRenderTarget(colour, w, h);
    }
    void deleteRenderTarget(const RenderTargetNames& names) override { m_inner->deleteRenderTarget(names); }
    void pushRenderTarget(unsigned int fb, int w, int h) override { m_inner->pushRenderTarget(fb, w, h); }
    void popRenderTarget() override { m_inner->popRenderTarget(); }
    void clearTarget(const engine::Color4B& c) override { m_inner->clearTarget(c); }
    engine::Image readPixels() override { return m_inner->readPixels(); }

private:
    void note(const engine::Rect& r, bool blended) {
        LaidQuad l{{r.getMinX(), r.getMaxX(), r.getMinX(), r.getMaxX()},
                   {r.getMinY(), r.getMinY(), r.getMaxY(), r.getMaxY()},
                   blended};
        quads.push_back(l);
    }
    engine::Renderer* m_inner;
};

// The fill limit of a frame: the frame's opaque fragments as unblended textured quads, then its blended
// fragments as textured quads under the premultiplied blend, one draw call each, sampled one texel a
// pixel from textures the size of the game's largest (its run sheet, 2048 x 2048, and a background,
// 1024 x 2048). Quads are whole screens, then whole rows, then part of a row: exactly the count asked.
// Two-layer fragments, when asked for, are drawn last, in a third call, sampling the sheet twice.
class RawFill {
public:
    RawFill() {
        m_program = link(FILL_VS, FILL_FS);
        m_twoLayerProgram = link(FILL2_VS, FILL2_FS);
        m_blended = {texture(2048, 2048, false), 2048, 2048};
        m_opaque = {texture(1024, 2048, true), 1024, 2048};
        glGenBuffers(1, &m_vbo);
        glGenBuffers(1, &m_ibo);
    }
    ~RawFill() {
        glDeleteBuffers(1, &m_vbo);
        glDeleteBuffers(1, &m_ibo);
        glDeleteTextures(1, &m_blended.name);
        glDeleteTextures(1, &m_opaque.name);
        glDeleteProgram(m_program);
        glDeleteProgram(m_twoLayerProgram);
    }
    RawFill(const RawFill&) = delete;
    RawFill& operator=(const RawFill&) = delete;

    /// Draws and presents one frame of `opaque` unblended and `blended` blended fragments, `twoLayer` of
    /// the blended ones composing two layers; its wall time in ms.
    double frame(engine::GLView* view, long opaque, long blended, long twoLayer) {
        auto start = Clock::now();
        m_vertices.clear();
        m_indices.clear();
        quads(m_opaque, opaque);
        const size_t opaqueIndices = m_indices.size();
        quads(m_blended, blended - twoLayer);
        const size_t blendedIndices = m_indices.size();
        quads(m_blended, twoLayer);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, WIDTH, HEIGHT);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(m_program);
        glActiveTexture(GL_TEXTURE0);
        glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(float)), m_vertices.data(),
                     GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_indices.size() * sizeof(uint16_t)),
                     m_indices.data(), GL_STREAM_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, STRIDE, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, STRIDE, reinterpret_cast<const void*>(8));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, STRIDE, reinterpret_cast<const void*>(16));
        for (GLuint a = 3; a < 6; ++a) glDisableVertexAttribArray(a);
        if (opaqueIndices > 0) {
            glDisable(GL_BLEND);
            glBindTexture(GL_TEXTURE_2D, m_opaque.name);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(opaqueIndices), GL_UNSIGNED_SHORT, nullptr);
        }
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindTexture(GL_TEXTURE_2D, m_blended.name);
        if (blendedIndices > opaqueIndices) {
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(blendedIndices - opaqueIndices), GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(opaqueIndices * sizeof(uint16_t)));
        }
        if (m_indices.size() > blendedIndices) {
            glUseProgram(m_twoLayerProgram);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_indices.size() - blendedIndices), GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(blendedIndices * sizeof(uint16_t)));
        }
        view->swapBuffers();
        glFinish();
        return msSince(start);
    }

    /// Draws and presents the frame's quads as laid out, the unblended in one call and the blended in
    /// another, each sampling the big textures where it lies; its wall time in ms.
    double layoutFrame(engine::GLView* view, const std::vector<LaidQuad>& laid) {
        auto start = Clock::now();
        m_vertices.clear();
        m_indices.clear();
        m_wide.clear();
        for (bool blended : {false, true}) {
            const Texture& t = blended ? m_blended : m_opaque;
            for (const LaidQuad& q : laid) {
                if (q.blended != blended) continue;
                const auto base = static_cast<uint32_t>(m_vertices.size() / 6);
                for (int k = 0; k < 4; ++k) {
                    const float u = q.x[k] / static_cast<float>(t.width), v = q.y[k] / static_cast<float>(t.height);
                    m_vertices.insert(m_vertices.end(), {q.x[k], q.y[k], u, v, u, v});
                }
                for (uint32_t k : {0u, 1u, 2u, 3u, 2u, 1u}) m_wide.push_back(base + k);
            }
            if (!blended) m_opaqueQuads = m_wide.size();
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, WIDTH, HEIGHT);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(m_program);
        glActiveTexture(GL_TEXTURE0);
        glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(float)), m_vertices.data(),
                     GL_STREAM_DRAW);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        for (GLuint a = 2; a < 6; ++a) glDisableVertexAttribArray(a);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
        // Indices of 16 bits, vertex pointers moved along where a call holds more than they reach.
        for (bool blended : {false, true}) {
            const size_t from = blended ? m_opaqueQuads : 0, to = blended ? m_wide.size() : m_opaqueQuads;
            if (blended) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            } else {
                glDisable(GL_BLEND);
            }
            glBindTexture(GL_TEXTURE_2D, blended ? m_blended.name : m_opaque.name);
            for (size_t at = from; at < to;) {
                const size_t n = std::min(to - at, static_cast<size_t>(16383 * 6));
                const uint32_t first = m_wide[at];
                m_indices.clear();
                for (size_t i = at; i < at + n; ++i) m_indices.push_back(static_cast<uint16_t>(m_wide[i] - first));
                const size_t offset = static_cast<size_t>(first) * STRIDE;
                glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, STRIDE, reinterpret_cast<const void*>(offset));
                glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, STRIDE, reinterpret_cast<const void*>(offset + 8));
                glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_indices.size() * sizeof(uint16_t)),
                             m_indices.data(), GL_STREAM_DRAW);
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_indices.size()), GL_UNSIGNED_SHORT, nullptr);
                at += n;
            }
        }
        view->swapBuffers();
        glFinish();
        return msSince(start);
    }

private:
    static constexpr GLsizei STRIDE = 6 * sizeof(float);  // position, texture point, second texture point

    static GLuint link(const char* vsSource, const char* fsSource) {
        auto compile = [](GLenum type, const char* src) {
            GLuint s = glCreateShader(type);
            glShaderSource(s, 1, &src, nullptr);
            glCompileShader(s);
            return s;
        };
        GLuint program = glCreateProgram();
        GLuint vs = compile(GL_VERTEX_SHADER, vsSource), fs = compile(GL_FRAGMENT_SHADER, fsSource);
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glBindAttribLocation(program, 0, "a_position");
        glBindAttribLocation(program, 1, "a_texCoord");
        glBindAttribLocation(program, 2, "a_texCoord2");
        glLinkProgram(program);
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) std::fprintf(stderr, "bench_gameplay: a raw fill program did not link\n");
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "u_texture"), 0);
        return program;
    }

    struct Texture {
        GLuint name;
        int width, height;
    };

    // Premultiplied pixels of varied colour; alpha varies too unless opaque.
    static GLuint texture(int width, int height, bool opaque) {
        std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
        uint32_t seed = 12345;
        for (size_t i = 0; i < px.size(); i += 4) {
            seed = seed * 1664525u + 1013904223u;
            const uint8_t a = opaque ? 255 : static_cast<uint8_t>(seed >> 24);
            for (int c = 0; c < 3; ++c) px[i + c] = static_cast<uint8_t>(((seed >> (8 * c)) & 0xFF) * a / 255);
            px[i + 3] = a;
        }
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return name;
    }

    // Quads covering exactly `fragments` pixel centres; every layer samples another part of the texture
    // (the second texture point yet another, for the two-layer program).
    void quads(const Texture& t, long fragments) {
        const long screen = static_cast<long>(WIDTH) * HEIGHT;
        for (int layer = 0; fragments > 0; ++layer) {
            const long n = std::min(fragments, screen);
            fragments -= n;
            const float u0 = static_cast<float>((layer * 97) % (t.width - WIDTH + 1));
            const float v0 = static_cast<float>((layer * 131) % (t.height - HEIGHT + 1));
            const float u1 = static_cast<float>((layer * 97 + 611) % (t.width - WIDTH + 1));
            const float v1 = static_cast<float>((layer * 131 + 389) % (t.height - HEIGHT + 1));
            const long rows = n / WIDTH, rest = n % WIDTH;
            if (rows > 0) quad(t, u0, v0, u1, v1, 0, 0, WIDTH, static_cast<float>(rows));
            if (rest > 0) quad(t, u0, v0, u1, v1, 0, static_cast<float>(rows), static_cast<float>(rest), rows + 1.0f);
        }
    }

    void quad(const Texture& t, float u0, float v0, float u1, float v1, float x0, float y0, float x1, float y1) {
        const auto base = static_cast<uint16_t>(m_vertices.size() / 6);
        const float su = 1.0f / t.width, sv = 1.0f / t.height;
        const float corners[4][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
        for (const auto& c : corners) {
            m_vertices.insert(m_vertices.end(),
                              {c[0], c[1], (u0 + c[0]) * su, (v0 + c[1]) * sv, (u1 + c[0]) * su, (v1 + c[1]) * sv});
        }
        for (uint16_t k : {0, 1, 2, 3, 2, 1}) m_indices.push_back(static_cast<uint16_t>(base + k));
    }

    GLuint m_program = 0, m_twoLayerProgram = 0, m_vbo = 0, m_ibo = 0;
    Texture m_blended{}, m_opaque{};
    std::vector<float> m_vertices;
    std::vector<uint16_t> m_indices;
    std::vector<uint32_t> m_wide;  // the layout's indices before they are cut into calls
    size_t m_opaqueQuads = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const int song = argc > 1 ? std::atoi(argv[1]) : 20004;
    const int frames = argc > 2 ? std::atoi(argv[2]) : 300;
    const int midFrame = argc > 3 ? std::atoi(argv[3]) : 60 * 40;  // 40 s in: the splash and a good part of the song
    if (song <= 0 || frames <= 0 || midFrame <= 0) {
        std::fprintf(stderr, "usage: bench_gameplay [SONG_ID] [FRAMES] [MID_FRAME]\n");
        return 2;
    }
    host::HostOptions options;
    options.headless = true;
    options.fixedStep = true;
    options.playSong = song;
    options.autoplay = true;
    options.haveSeed = true;
    options.seed = 1;
    // The design size, one unit a pixel.
    options.settings.push_back(
        {&host::DesktopConfigKeys::WINDOW_SIZE, std::to_string(WIDTH) + "x" + std::to_string(HEIGHT), "--window"});
    options.dataDir = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/korvane-bench-gameplay/";
    if (const char* assets = std::getenv("KORVANE_BENCH_ASSETS")) options.assetDir = assets;

    host::DesktopHost host(options);
    std::unique_ptr<RawFill> raw;
    int frame = 0;
    double logicMs = 0, drawnMs = 0, rawMs = 0, raw2Ms = 0, layoutMs = 0;
    std::unique_ptr<LayoutRecorder> layout;
    unsigned drawCalls = 0, textureBinds = 0;
    double blended = 0, opaque = 0, twoLayer = 0;
    std::vector<double> ratios, ratios2, ratiosLayout;
    Clock::time_point last = Clock::now();
    host.setFrameObserver([&] {
        auto* director = engine::Director::getInstance();
        glFinish();  // the frame is over when the rasteriser is
        const double ms = msSince(last);
        ++frame;
        // The same number of undrawn frames just before the middle, for the logic's share.
        if (frame > midFrame - frames && frame <= midFrame) logicMs += ms;
        if (frame == midFrame) {
            director->setDrawEnabled(true);
            raw = std::make_unique<RawFill>();
            layout = std::make_unique<LayoutRecorder>(director->getRenderer());
            director->setRenderer(layout.get());
        }
        if (frame > midFrame + 1 && frame <= midFrame + 1 + frames) {
            drawnMs += ms;
            const engine::Renderer* renderer = host.renderer();
            drawCalls = std::max(drawCalls, renderer->getDrawCalls());
            textureBinds = std::max(textureBinds, renderer->getTextureBinds());
            blended += renderer->getBlendedFragments();
            opaque += renderer->getOpaqueFragments();
            twoLayer += renderer->getTwoLayerFragments();
            // The limits of this frame's own fragments, right after it; which comes first alternates.
            const long o = std::lround(renderer->getOpaqueFragments()),
                       b = std::lround(renderer->getBlendedFragments());
            const long t = std::min(b, std::lround(renderer->getTwoLayerFragments()));
            double limit = 0, limit2 = 0, limitLayout = 0;
            engine::GLView* view = director->getOpenGLView();
            if (frame % 2) {
                limit = raw->frame(view, o, b, 0);
                limit2 = raw->frame(view, o, b, t);
                limitLayout = raw->layoutFrame(view, layout->quads);
            } else {
                limitLayout = raw->layoutFrame(view, layout->quads);
                limit2 = raw->frame(view, o, b, t);
                limit = raw->frame(view, o, b, 0);
            }
            rawMs += limit;
            raw2Ms += limit2;
            layoutMs += limitLayout;
            ratios.push_back(ms / limit);
            ratios2.push_back(ms / limit2);
            ratiosLayout.push_back(ms / limitLayout);
        }
        if (frame == midFrame + 1 + frames) {
            raw.reset();
            director->setRenderer(host.renderer());
            director->end();
        }
        last = Clock::now();
    });
    host.run();
    if (frame < midFrame + 1 + frames || ratios.empty()) {
        std::fprintf(stderr, "bench_gameplay: the run ended after %d frames, before the measured ones\n", frame);
        return 1;
    }
    const double pixels = static_cast<double>(WIDTH) * HEIGHT;
    std::printf(
        "gameplay song=%d frames=%d size=%dx%d frame_ms=%.3f logic_ms=%.3f max_draw_calls=%u max_texture_binds=%u "
        "overdraw=%.2f two_layer=%.2f opaque_fragments=%.2f raw_fill_ms=%.3f raw_fill2_ms=%.3f raw_layout_ms=%.3f\n",
        song, frames, WIDTH, HEIGHT, drawnMs / frames, logicMs / frames, drawCalls, textureBinds,
        blended / frames / pixels, twoLayer / frames / pixels, opaque / frames / pixels, rawMs / frames,
        raw2Ms / frames, layoutMs / frames);
    auto print = [](const char* name, std::vector<double>& r) {
        std::sort(r.begin(), r.end());
        const size_t n = r.size();
        std::printf("ratio frame/%s per frame min=%.2f q1=%.2f median=%.2f q3=%.2f max=%.2f\n", name, r.front(),
                    r[n / 4], r[n / 2], r[n * 3 / 4], r.back());
    };
    print("raw_fill2", ratios2);
    print("raw_fill", ratios);
    print("raw_layout", ratiosLayout);
    return 0;
}
