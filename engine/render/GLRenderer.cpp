// Sections: shaders | set-up | frames and targets | submissions and batching | clipping | read-back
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

// -- shaders ----------------------------------------------------------------------------------------------

namespace {

constexpr GLuint ATTRIB_POSITION = 0, ATTRIB_COLOR = 1, ATTRIB_TEXCOORD = 2, ATTRIB_ADDITIVE = 3, ATTRIB_COLOR2 = 4,
                 ATTRIB_TEXCOORD2 = 5;
constexpr size_t TEXTURE_COLOR_PROGRAM = 0, TEXTURE_COLOR_ADDITIVE_PROGRAM = 4, COLOR_ADDITIVE_PROGRAM = 5,
                 TEXTURE_PROGRAM = 6, TWO_LAYER_PROGRAM = 7, TWO_LAYER_ALPHA_PROGRAM = 8, TEXTURE_OPACITY_PROGRAM = 9;
// How far back among a batch's parts a quad looks for the one it is drawn over.
constexpr size_t MERGE_LOOKBACK = 64;
constexpr size_t MAX_VERTICES = 65535;  // 16-bit indices
// Past this many pieces a two-layer batch draws in one call: finding its runs looks at pairs of pieces.
constexpr size_t MAX_RUN_PIECES = 1024;

const char* const VERTEX_SHADER = R"(#version 100
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
attribute float a_additive;
uniform mat4 u_projection;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
varying lowp float v_additive;
void main() {
    gl_Position = u_projection * a_position;
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_texCoord = a_texCoord;
    v_additive = a_additive;
}
)";

const char* const FRAGMENT_TEXTURE_COLOR = R"(#version 100
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

// Batches whose every vertex is opaque white: the tint would multiply by one, and on a software
// rasteriser the colour's interpolation and product are a good part of each fragment's cost.
const char* const FRAGMENT_TEXTURE = R"(#version 100
precision mediump float;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord);
}
)";

// Batches whose every vertex colour is white at some opacity: the texel times one interpolated number
// instead of a colour (the same pixels).
const char* const VERTEX_SHADER_OPACITY = R"(#version 100
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_projection;
varying mediump vec2 v_texCoord;
varying lowp float v_opacity;
void main() {
    gl_Position = u_projection * a_position;
    v_texCoord = a_texCoord;
    v_opacity = a_color.a;
}
)";

const char* const FRAGMENT_TEXTURE_OPACITY = R"(#version 100
precision mediump float;
varying mediump vec2 v_texCoord;
varying lowp float v_opacity;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_opacity;
}
)";

const char* const FRAGMENT_COLOR = R"(#version 100
precision mediump float;
varying lowp vec4 v_color;
void main() {
    gl_FragColor = v_color;
}
)";

// The same two for batches that hold additive draws: under (ONE, ONE_MINUS_SRC_ALPHA), colour times
// alpha with alpha 0 adds as (SRC_ALPHA, ONE) would. Batches without them keep the cheaper programs.
const char* const FRAGMENT_TEXTURE_COLOR_ADDITIVE = R"(#version 100
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
varying lowp float v_additive;
uniform sampler2D u_texture;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord) * v_color;
    gl_FragColor = mix(c, vec4(c.rgb * c.a, 0.0), v_additive);
}
)";

const char* const FRAGMENT_COLOR_ADDITIVE = R"(#version 100
precision mediump float;
varying lowp vec4 v_color;
varying lowp float v_additive;
void main() {
    gl_FragColor = mix(v_color, vec4(v_color.rgb * v_color.a, 0.0), v_additive);
}
)";

// Two quads of one texture in the same place, the second drawn over the first, in one fragment:
// over + under x (1 - over alpha) is what blending the two in turn gives (ONE, ONE_MINUS_SRC_ALPHA),
// colour and alpha alike. A quad with nothing over it has a transparent second colour.
const char* const VERTEX_SHADER_TWO_LAYER = R"(#version 100
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
attribute float a_additive;
attribute vec4 a_color2;
attribute vec2 a_texCoord2;
uniform mat4 u_projection;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
varying lowp float v_additive;
varying lowp vec4 v_color2;
varying mediump vec2 v_texCoord2;
void main() {
    gl_Position = u_projection * a_position;
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_texCoord = a_texCoord;
    v_additive = a_additive;
    v_color2 = vec4(a_color2.rgb * a_color2.a, a_color2.a);
    v_texCoord2 = a_texCoord2;
}
)";

const char* const FRAGMENT_TEXTURE_TWO_LAYER = R"(#version 100
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
varying lowp float v_additive;
varying lowp vec4 v_color2;
varying mediump vec2 v_texCoord2;
uniform sampler2D u_texture;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord) * v_color;
    vec4 under = mix(c, vec4(c.rgb * c.a, 0.0), v_additive);
    vec4 over = texture2D(u_texture, v_texCoord2) * v_color2;
    gl_FragColor = over + under * (1.0 - over.a);
}
)";

// Two layers whose colours are white at some opacity: each layer is its texel times one number, so a
// fragment interpolates two of them instead of nine and multiplies by scalars (the same pixels).
const char* const VERTEX_SHADER_TWO_LAYER_ALPHA = R"(#version 100
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
attribute vec4 a_color2;
attribute vec2 a_texCoord2;
uniform mat4 u_projection;
varying mediump vec2 v_texCoord;
varying lowp vec2 v_opacity;
varying mediump vec2 v_texCoord2;
void main() {
    gl_Position = u_projection * a_position;
    v_texCoord = a_texCoord;
    v_opacity = vec2(a_color.a, a_color2.a);
    v_texCoord2 = a_texCoord2;
}
)";

const char* const FRAGMENT_TEXTURE_TWO_LAYER_ALPHA = R"(#version 100
precision mediump float;
varying mediump vec2 v_texCoord;
varying lowp vec2 v_opacity;
varying mediump vec2 v_texCoord2;
uniform sampler2D u_texture;
void main() {
    vec4 under = texture2D(u_texture, v_texCoord) * v_opacity.x;
    vec4 over = texture2D(u_texture, v_texCoord2) * v_opacity.y;
    gl_FragColor = over + under * (1.0 - over.a);
}
)";

// The toolkit's grey look ignores the vertex colour on purpose: tint and opacity do not change it.
const char* const FRAGMENT_GREY = R"(#version 100
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord);
    float g = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(g, g, g, c.a);
}
)";

// Only the texture's alpha decides, so a mask drawn at opacity 0 still has its picture's shape.
const char* const FRAGMENT_ALPHA_TEST = R"(#version 100
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float u_alphaThreshold;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord);
    if (c.a <= u_alphaThreshold) discard;
    gl_FragColor = c * v_color;
}
)";

// A compiled shader or a linked program, or 0 with its info log logged (the object is then deleted).
GLuint checkedBuild(GLuint object, bool program) {
    GLint ok = 0;
    program ? glGetProgramiv(object, GL_LINK_STATUS, &ok) : glGetShaderiv(object, GL_COMPILE_STATUS, &ok);
    if (ok) return object;
    char info[1024] = {};
    program ? glGetProgramInfoLog(object, sizeof info, nullptr, info)
            : glGetShaderInfoLog(object, sizeof info, nullptr, info);
    log(program ? "GLRenderer: program does not link: %s" : "GLRenderer: shader does not compile: %s", info);
    program ? glDeleteProgram(object) : glDeleteShader(object);
    return 0;
}

GLuint compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return checkedBuild(shader, false);
}

GLuint link(const char* vertexSource, const char* fragmentSource) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource);
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glBindAttribLocation(program, ATTRIB_POSITION, "a_position");
    glBindAttribLocation(program, ATTRIB_COLOR, "a_color");
    glBindAttribLocation(program, ATTRIB_TEXCOORD, "a_texCoord");
    glBindAttribLocation(program, ATTRIB_ADDITIVE, "a_additive");
    glBindAttribLocation(program, ATTRIB_COLOR2, "a_color2");
    glBindAttribLocation(program, ATTRIB_TEXCOORD2, "a_texCoord2");
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    return checkedBuild(program, true);
}

bool isTextured(ShaderKind kind) {
    return kind != ShaderKind::PositionColor;
}

}  // namespace

// -- set-up -----------------------------------------------------------------------------------------------

GLRenderer::GLRenderer(RenderSurface* view) : m_view(view) {
    m_ready = buildPrograms();
    glGenBuffers(1, &m_vbo);
    glGenBuffers(1, &m_ibo);
    createWhiteTexture();
    defaultTargetFromView();
    applyTarget(m_defaultTarget);
}

GLRenderer::~GLRenderer() {
    deleteRetiredTextures();
    for (auto& p : m_programs) {
        if (p.id) glDeleteProgram(p.id);
    }
    if (m_vbo) glDeleteBuffers(1, &m_vbo);
    if (m_ibo) glDeleteBuffers(1, &m_ibo);
    if (m_white) glDeleteTextures(1, &m_white);
}

bool GLRenderer::buildPrograms() {
    const char* fragments[PROGRAM_COUNT] = {
        FRAGMENT_TEXTURE_COLOR,           FRAGMENT_COLOR,          FRAGMENT_GREY,    FRAGMENT_ALPHA_TEST,
        FRAGMENT_TEXTURE_COLOR_ADDITIVE,  FRAGMENT_COLOR_ADDITIVE, FRAGMENT_TEXTURE, FRAGMENT_TEXTURE_TWO_LAYER,
        FRAGMENT_TEXTURE_TWO_LAYER_ALPHA, FRAGMENT_TEXTURE_OPACITY};
    bool ok = true;
    for (size_t i = 0; i < m_programs.size(); ++i) {
        Program& p = m_programs[i];
        const char* vertex = i == TWO_LAYER_PROGRAM         ? VERTEX_SHADER_TWO_LAYER
                             : i == TWO_LAYER_ALPHA_PROGRAM ? VERTEX_SHADER_TWO_LAYER_ALPHA
                             : i == TEXTURE_OPACITY_PROGRAM ? VERTEX_SHADER_OPACITY
                                                            : VERTEX_SHADER;
        p.id = link(vertex, fragments[i]);
        if (!p.id) {
            ok = false;
            continue;
        }
        p.projection = glGetUniformLocation(p.id, "u_projection");
        p.texture = glGetUniformLocation(p.id, "u_texture");
        p.threshold = glGetUniformLocation(p.id, "u_alphaThreshold");
        glUseProgram(p.id);
        if (p.texture >= 0) glUniform1i(p.texture, 0);
    }
    return ok;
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
    float w = t.designWidth > 0 ? t.designWidth : 1, h = t.designHeight > 0 ? t.designHeight : 1;
    // Column-major orthographic projection of (0, 0)-(w, h) onto clip space.
    m_projection = {2 / w, 0, 0, 0, 0, 2 / h, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
    ++m_projectionVersion;
    m_clipLevel = t.clipLevel;
    applyStencilTest();
}

void GLRenderer::beginFrame(const Color4B& clearColor) {
    frameBegun();
#ifndef __EMSCRIPTEN__
    // At most one frame in flight: the last frame's rasterising overlapped this frame's update, and
    // waiting for it here keeps a driver that queues without limit (a software rasteriser with no
    // display to pace it keeps every queued frame's binned commands) from holding frames by the dozen.
    // The browser paces frames itself.
    glFinish();
#endif
    deleteRetiredTextures();
    m_drawCalls = m_commands = m_textureBinds = 0;
    m_blendedFragments = m_opaqueFragments = m_twoLayerFragments = 0;
    m_boundTexture = ~0u;  // others may have bound textures between frames
    m_targets.clear();
    m_writingMask = false;
    defaultTargetFromView();
    m_defaultTarget.clipLevel = 0;
    applyTarget(m_defaultTarget);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    glDisable(GL_SCISSOR_TEST);
    // The letterbox bars are black; only the design area takes the clear colour. Without bars one
    // clear does (a full-frame clear costs real time on a software rasteriser).
    Size frame = m_view ? m_view->surfaceFrameSize() : Size();
    const Target& t = m_defaultTarget;
    const int fw = static_cast<int>(frame.width), fh = static_cast<int>(frame.height);
    const bool bars = t.x != 0 || t.y != 0 || t.width != fw || t.height != fh;
    float a = clearColor.a / 255.f;
    glClearStencil(0);
    // Nothing reads depth, and each clip level clears its own stencil bit before use; clearing the
    // stencil only after clipping keeps it tidy for anything else at no cost per plain frame.
    const GLbitfield stencilBit = m_screenStencilUsed ? GL_STENCIL_BUFFER_BIT : 0;
    if (bars) {
        glViewport(0, 0, fw, fh);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | stencilBit);
        glViewport(t.x, t.y, t.width, t.height);
        glEnable(GL_SCISSOR_TEST);
        glScissor(t.x, t.y, t.width, t.height);
        glClearColor(clearColor.r / 255.f * a, clearColor.g / 255.f * a, clearColor.b / 255.f * a, a);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    } else {
        glClearColor(clearColor.r / 255.f * a, clearColor.g / 255.f * a, clearColor.b / 255.f * a, a);
        glClear(GL_COLOR_BUFFER_BIT | stencilBit);
    }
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
    if (m_capture) deliverCapture(readPixels());
}

// -- GL objects of textures and targets ----------------------------------------------------------------

unsigned int GLRenderer::textureName(Texture2D* texture) {
    if (!GLContext::isCurrent()) return 0;
    // A name from a context that is gone means nothing in this one.
    if (texture->m_name && texture->m_generation != GLContext::generation()) texture->m_name = 0;
    if (!texture->m_name) {
        if (texture->m_pixels.empty() && texture->canMakePixelsAgain()) texture->m_pixels = texture->pixelsAgain();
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
    RenderTargetNames names;
    if (!colour || !GLContext::isCurrent()) return names;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &names.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, names.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textureName(colour), 0);
    glGenRenderbuffers(1, &names.depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, names.depthStencil);
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (ext && std::strstr(ext, "GL_OES_packed_depth_stencil")) {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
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
        deleteRenderTarget(names);
        return {};
    }
    return names;
}

void GLRenderer::deleteRenderTarget(const RenderTargetNames& names) {
    if (!GLContext::isCurrent()) return;
    if (names.framebuffer) glDeleteFramebuffers(1, &names.framebuffer);
    if (names.depthStencil) glDeleteRenderbuffers(1, &names.depthStencil);
}

void GLRenderer::pushRenderTarget(unsigned int framebuffer, int width, int height) {
    flush();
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

// -- submissions and batching -----------------------------------------------------------------------------

GLRenderer::BatchKey GLRenderer::keyFor(Texture2D* texture, ShaderKind shader, const BlendFunc& blend,
                                        float threshold) {
    BatchKey key;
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

GLRenderer::Footprint GLRenderer::footprintOf(const V2F_C4B_T2F* vertices, size_t vertexCount, const uint16_t* indices,
                                              size_t indexCount) {
    Footprint f;
    f.bounds = {vertices[0].vertex.x, vertices[0].vertex.y, vertices[0].vertex.x, vertices[0].vertex.y};
    for (size_t i = 0; i < vertexCount; ++i) {
        const V2F_C4B_T2F& v = vertices[i];
        f.bounds.minX = std::min(f.bounds.minX, v.vertex.x);
        f.bounds.minY = std::min(f.bounds.minY, v.vertex.y);
        f.bounds.maxX = std::max(f.bounds.maxX, v.vertex.x);
        f.bounds.maxY = std::max(f.bounds.maxY, v.vertex.y);
        f.opaqueColour = f.opaqueColour && v.color.a == 255;
        f.transparent = f.transparent && v.color.a == 0;
    }
    for (size_t i = 0; i + 2 < indexCount; i += 3) {
        const Vec2 &a = vertices[indices[i]].vertex, &b = vertices[indices[i + 1]].vertex,
                   &c = vertices[indices[i + 2]].vertex;
        f.area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    if (vertexCount == 4 && indexCount == 6) {
        const double box = static_cast<double>(f.bounds.maxX - f.bounds.minX) * (f.bounds.maxY - f.bounds.minY);
        f.axisAlignedQuad = box > 0 && std::fabs(f.area - box) <= box * 1e-4;
    }
    return f;
}

GLRenderer::Batch* GLRenderer::place(BatchKey key, Texture2D* texture, const Footprint& f, size_t vertexCount,
                                     const Bounds* parts, size_t partCount) {
    if (!m_ready || vertexCount > MAX_VERTICES || f.area <= 0) return nullptr;
    const Target& target = currentTarget();
    const bool premultipliedBlend = key.blend == BlendFunc::ALPHA_PREMULTIPLIED;
    bool additive = false;
    // Nothing of a draw wholly outside the target shows (the target's design space is its pixels').
    if (f.bounds.maxX < 0 || f.bounds.maxY < 0 || f.bounds.minX > target.designWidth ||
        f.bounds.minY > target.designHeight)
        return nullptr;
    if (!m_writingMask) {
        // Opacity 0 under the normal or the additive blend adds nothing to any pixel (the grey look ignores
        // the vertex colour, so it is drawn). A mask's shape counts even at opacity 0.
        const bool addsNothing = premultipliedBlend || key.blend == BlendFunc::ADDITIVE;
        if (f.transparent && addsNothing && key.shader != ShaderKind::Grey) return nullptr;
        const bool opaqueTexture = key.shader == ShaderKind::PositionColor ||
                                   (key.shader == ShaderKind::PositionTextureColor && texture && texture->isOpaque());
        if (premultipliedBlend && f.opaqueColour && opaqueTexture) key.blend = BlendFunc::DISABLE;
        // On the screen an additive draw joins the normal batches of its texture (the shader turns it
        // into colour times alpha with alpha 0). Render targets keep the true blend: their alpha is seen.
        const bool plainShader =
            key.shader == ShaderKind::PositionTextureColor || key.shader == ShaderKind::PositionColor;
        if (key.blend == BlendFunc::ADDITIVE && plainShader && m_targets.empty()) {
            key.blend = BlendFunc::ALPHA_PREMULTIPLIED;
            additive = true;
        }
        // Whatever is pending lies under an opaque picture that covers the centre of every pixel of the
        // target: it never shows.
        const float halfX = target.width > 0 ? target.designWidth / target.width / 2 : 0;
        const float halfY = target.height > 0 ? target.designHeight / target.height / 2 : 0;
        if (key.blend == BlendFunc::DISABLE && f.axisAlignedQuad && m_clipLevel == 0 && f.bounds.minX < halfX &&
            f.bounds.minY < halfY && f.bounds.maxX > target.designWidth - halfX &&
            f.bounds.maxY > target.designHeight - halfY) {
            m_batchCount = 0;
        }
    }
    // Join the latest batch of this key that no later batch overlaps the draw in: moving the draw forward
    // past pictures it does not touch leaves every pixel as it was.
    Batch* chosen = nullptr;
    const size_t stop = m_batchCount > BATCH_LOOKBACK ? m_batchCount - BATCH_LOOKBACK : 0;
    for (size_t i = m_batchCount; i > stop; --i) {
        Batch& b = m_batches[i - 1];
        if (b.key == key) {
            if (b.vertices.size() + vertexCount <= MAX_VERTICES) chosen = &b;
            break;
        }
        if (!b.box.overlaps(f.bounds)) continue;
        const bool touches = std::any_of(b.parts.begin(), b.parts.end(), [&](const Bounds& p) {
            return p.overlaps(f.bounds) &&
                   std::any_of(parts, parts + partCount, [&](const Bounds& q) { return p.overlaps(q); });
        });
        if (touches) break;
    }
    if (!chosen) {
        if (m_batchCount == m_batches.size()) m_batches.emplace_back();
        chosen = &m_batches[m_batchCount++];
        chosen->key = key;
        chosen->vertices.clear();
        chosen->indices.clear();
        chosen->pieces.clear();
        chosen->parts.clear();
        chosen->partPiece.clear();
        chosen->box = f.bounds;
        chosen->fragments = 0;
        chosen->twoLayerFragments = 0;
        chosen->hasAdditive = false;
        chosen->tinted = false;
        chosen->colourTinted = false;
        chosen->hasTwoLayer = false;
    }
    const double fragmentsBefore = chosen->fragments;
    chosen->hasAdditive = chosen->hasAdditive || additive;
    chosen->parts.insert(chosen->parts.end(), parts, parts + partCount);
    chosen->partPiece.insert(chosen->partPiece.end(), partCount, NO_QUAD);
    chosen->box = {std::min(chosen->box.minX, f.bounds.minX), std::min(chosen->box.minY, f.bounds.minY),
                   std::max(chosen->box.maxX, f.bounds.maxX), std::max(chosen->box.maxY, f.bounds.maxY)};
    if (!m_writingMask && target.designWidth > 0 && target.designHeight > 0) {
        // The share of the draw's box inside the target stands for the share of its area drawn.
        const double boxW = f.bounds.maxX - f.bounds.minX, boxH = f.bounds.maxY - f.bounds.minY;
        const double inW = std::min<double>(f.bounds.maxX, target.designWidth) - std::max<double>(f.bounds.minX, 0);
        const double inH = std::min<double>(f.bounds.maxY, target.designHeight) - std::max<double>(f.bounds.minY, 0);
        const double inside = boxW > 0 && boxH > 0 ? std::max(0.0, inW) * std::max(0.0, inH) / (boxW * boxH) : 1.0;
        const double pixelsPerUnit =
            (target.width / static_cast<double>(target.designWidth)) * (target.height / target.designHeight);
        chosen->fragments += f.area * std::min(1.0, inside) * pixelsPerUnit;
    }
    m_placedAdditive = additive;
    m_placedFragments = chosen->fragments - fragmentsBefore;
    return chosen;
}

uint32_t GLRenderer::appendPiece(Batch* batch, const V2F_C4B_T2F* vertices, size_t count, const uint16_t* indices,
                                 size_t indexCount, const Bounds& box) {
    Piece piece;
    piece.firstVertex = static_cast<uint32_t>(batch->vertices.size());
    piece.firstIndex = static_cast<uint32_t>(batch->indices.size());
    piece.indexCount = static_cast<uint32_t>(indexCount);
    piece.box = box;
    piece.additive = m_placedAdditive;
    const float additive = m_placedAdditive ? 1.0f : 0.0f;
    for (size_t i = 0; i < count; ++i) {
        const Color4B& c = vertices[i].color;
        piece.tinted = piece.tinted || (c.r & c.g & c.b & c.a) != 255;
        piece.colourTinted = piece.colourTinted || (c.r & c.g & c.b) != 255;
        BatchVertex v;
        v.v = vertices[i];
        v.additive = additive;
        batch->vertices.push_back(v);
    }
    const auto base = static_cast<uint16_t>(piece.firstVertex);
    for (size_t i = 0; i < indexCount; ++i) batch->indices.push_back(static_cast<uint16_t>(base + indices[i]));
    batch->tinted = batch->tinted || piece.tinted;
    batch->colourTinted = batch->colourTinted || piece.colourTinted;
    batch->pieces.push_back(piece);
    return static_cast<uint32_t>(batch->pieces.size() - 1);
}

void GLRenderer::drawSolidRect(const AffineTransform& transform, const Rect& rect, const Color4B& color,
                               bool additive) {
    ++m_commands;
    BatchKey key =
        keyFor(nullptr, ShaderKind::PositionColor, additive ? BlendFunc::ADDITIVE : BlendFunc::ALPHA_PREMULTIPLIED, 0);
    const Vec2 corners[4] = {{rect.getMinX(), rect.getMinY()},
                             {rect.getMaxX(), rect.getMinY()},
                             {rect.getMinX(), rect.getMaxY()},
                             {rect.getMaxX(), rect.getMaxY()}};
    V2F_C4B_T2F vertices[4];
    for (int i = 0; i < 4; ++i) vertices[i] = V2F_C4B_T2F{transform.apply(corners[i]), color, 0, 0};
    const uint16_t quad[6] = {0, 1, 2, 3, 2, 1};
    const Footprint f = footprintOf(vertices, 4, quad, 6);
    Batch* batch = place(key, nullptr, f, 4, &f.bounds, 1);
    if (batch) appendPiece(batch, vertices, 4, quad, 6, f.bounds);
}

void GLRenderer::drawQuads(Texture2D* texture, const V2F_C4B_T2F_Quad* quads, size_t count, const BlendFunc& blend,
                           ShaderKind shader, float alphaThreshold) {
    ++m_commands;
    if (!quads || count == 0) return;
    BatchKey key = keyFor(texture, shader, blend, alphaThreshold);
    constexpr size_t QUADS_PER_BATCH = MAX_VERTICES / 4;
    const uint16_t idx[6] = {0, 1, 2, 3, 2, 1};
    for (size_t done = 0; done < count;) {
        size_t n = std::min(count - done, QUADS_PER_BATCH);
        // A quad's corners lie in memory as four vertices in a row.
        const auto* corners = reinterpret_cast<const V2F_C4B_T2F*>(quads + done);
        static_assert(sizeof(V2F_C4B_T2F_Quad) == 4 * sizeof(V2F_C4B_T2F), "quads are four packed vertices");
        Footprint f = footprintOf(corners, 4, idx, 6);
        m_quadBounds.assign(1, f.bounds);
        for (size_t q = 1; q < n; ++q) {
            Footprint g = footprintOf(corners + 4 * q, 4, idx, 6);
            m_quadBounds.push_back(g.bounds);
            f.bounds = {std::min(f.bounds.minX, g.bounds.minX), std::min(f.bounds.minY, g.bounds.minY),
                        std::max(f.bounds.maxX, g.bounds.maxX), std::max(f.bounds.maxY, g.bounds.maxY)};
            f.area += g.area;
            f.opaqueColour = f.opaqueColour && g.opaqueColour;
            f.transparent = f.transparent && g.transparent;
            f.axisAlignedQuad = false;
        }
        Batch* batch = place(key, texture, f, n * 4, m_quadBounds.data(), m_quadBounds.size());
        done += n;
        if (!batch) continue;
        const size_t first = batch->parts.size() - n;
        // Only plain textured quads under the normal blend can lie under another in one fragment.
        const bool mergeable = batch->key.shader == ShaderKind::PositionTextureColor &&
                               batch->key.blend == BlendFunc::ALPHA_PREMULTIPLIED && !m_placedAdditive &&
                               !m_writingMask;
        const double placedFragments = m_placedFragments;
        double mergedArea = 0;
        m_submissionQuads.clear();
        for (size_t q = 0; q < n; ++q) {
            const uint32_t under =
                mergeable ? mergeOver(batch, first, corners + 4 * q, m_quadBounds[q], m_submissionQuads) : NO_QUAD;
            if (under != NO_QUAD) {
                mergedArea += footprintOf(corners + 4 * q, 4, idx, 6).area;
                m_submissionQuads.emplace_back(m_quadBounds[q], under);
                continue;
            }
            const uint32_t piece = appendPiece(batch, corners + 4 * q, 4, idx, 6, m_quadBounds[q]);
            if (mergeable) {
                batch->partPiece[first + q] = piece;
                m_submissionQuads.emplace_back(m_quadBounds[q], NO_QUAD);
            }
        }
        // A quad drawn over another adds no blended fragment of its own: the one under it now does two
        // layers' work.
        if (mergedArea > 0 && f.area > 0) {
            const double merged = placedFragments * std::min(1.0, mergedArea / f.area);
            batch->fragments -= merged;
            batch->twoLayerFragments += merged;
        }
    }
}

uint32_t GLRenderer::mergeOver(Batch* batch, size_t first, const V2F_C4B_T2F* quad, const Bounds& bounds,
                               const std::vector<std::pair<Bounds, uint32_t>>& earlier) {
    const size_t stop = first > MERGE_LOOKBACK ? first - MERGE_LOOKBACK : 0;
    for (size_t c = first; c > stop; --c) {
        const size_t part = c - 1;
        const uint32_t piece = batch->partPiece[part];
        const uint32_t base = piece != NO_QUAD ? batch->pieces[piece].firstVertex : 0;
        const bool same = piece != NO_QUAD && batch->vertices[base].v.vertex == quad[0].vertex &&
                          batch->vertices[base + 1].v.vertex == quad[1].vertex &&
                          batch->vertices[base + 2].v.vertex == quad[2].vertex &&
                          batch->vertices[base + 3].v.vertex == quad[3].vertex;
        if (same) {
            // Quads of this submission drawn before this one keep coming first where they share pixels.
            for (const auto& [box, taken] : earlier) {
                if ((taken == NO_QUAD || taken > part) && box.overlapsInside(bounds)) return NO_QUAD;
            }
            Piece& under = batch->pieces[piece];
            for (int k = 0; k < 4; ++k) {
                BatchVertex& v = batch->vertices[base + k];
                v.color2 = quad[k].color;
                v.u2 = quad[k].u;
                v.v2 = quad[k].v;
                under.colourTinted = under.colourTinted || (quad[k].color.r & quad[k].color.g & quad[k].color.b) != 255;
            }
            under.twoLayer = true;
            batch->partPiece[part] = NO_QUAD;  // two layers at most
            batch->hasTwoLayer = true;
            return static_cast<uint32_t>(part);
        }
        // Moving the quad back past a picture that shares pixels with it would change their order.
        if (batch->parts[part].overlapsInside(bounds)) return NO_QUAD;
    }
    return NO_QUAD;
}

void GLRenderer::drawTriangles(Texture2D* texture, const V2F_C4B_T2F* vertices, size_t vertexCount,
                               const uint16_t* indices, size_t indexCount, const BlendFunc& blend, ShaderKind shader,
                               float alphaThreshold) {
    ++m_commands;
    if (!vertices || !indices || vertexCount == 0 || indexCount == 0) return;
    if (vertexCount > MAX_VERTICES) {
        log("GLRenderer: %zu vertices in one submission is more than 16-bit indices reach; not drawn", vertexCount);
        return;
    }
    for (size_t i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount) {
            log("GLRenderer: index %u past %zu vertices; not drawn", indices[i], vertexCount);
            return;
        }
    }
    BatchKey key = keyFor(texture, shader, blend, alphaThreshold);
    Footprint f = footprintOf(vertices, vertexCount, indices, indexCount);
    f.axisAlignedQuad = false;  // its vertices may not be a quad's corners in order
    Batch* batch = place(key, texture, f, vertexCount, &f.bounds, 1);
    if (batch) appendPiece(batch, vertices, vertexCount, indices, indexCount, f.bounds);
}

void GLRenderer::flush() {
    for (size_t i = 0; i < m_batchCount; ++i) issue(m_batches[i]);
    m_batchCount = 0;
}

void GLRenderer::issue(const Batch& batch) {
    if (batch.indices.empty()) return;
    const BatchKey& key = batch.key;
    auto kind = static_cast<size_t>(key.shader);
    if (batch.hasAdditive)
        kind = key.shader == ShaderKind::PositionColor ? COLOR_ADDITIVE_PROGRAM : TEXTURE_COLOR_ADDITIVE_PROGRAM;
    else if (key.shader == ShaderKind::PositionTextureColor)
        kind = !batch.tinted ? TEXTURE_PROGRAM : !batch.colourTinted ? TEXTURE_OPACITY_PROGRAM : kind;
    if (!batch.hasTwoLayer) {
        useProgram(kind);
        const Program& p = m_programs[kind];
        if (p.threshold >= 0) glUniform1f(p.threshold, key.threshold);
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
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.vertices.size() * sizeof(BatchVertex)),
                 batch.vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
    const GLsizei stride = sizeof(BatchVertex);
    glEnableVertexAttribArray(ATTRIB_POSITION);
    glVertexAttribPointer(ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, vertex)));
    glEnableVertexAttribArray(ATTRIB_COLOR);
    glVertexAttribPointer(ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, color)));
    glEnableVertexAttribArray(ATTRIB_TEXCOORD);
    glVertexAttribPointer(ATTRIB_TEXCOORD, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, u)));
    glEnableVertexAttribArray(ATTRIB_ADDITIVE);
    glVertexAttribPointer(ATTRIB_ADDITIVE, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(BatchVertex, additive)));
    if (batch.hasTwoLayer) {
        glEnableVertexAttribArray(ATTRIB_COLOR2);
        glVertexAttribPointer(ATTRIB_COLOR2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(offsetof(BatchVertex, color2)));
        glEnableVertexAttribArray(ATTRIB_TEXCOORD2);
        glVertexAttribPointer(ATTRIB_TEXCOORD2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(BatchVertex, u2)));
    } else {
        glDisableVertexAttribArray(ATTRIB_COLOR2);
        glDisableVertexAttribArray(ATTRIB_TEXCOORD2);
    }
    if (batch.hasTwoLayer) {
        drawInRuns(batch);
        return;
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.indices.size() * sizeof(uint16_t)),
                 batch.indices.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indices.size()), GL_UNSIGNED_SHORT, nullptr);
    ++m_drawCalls;
}

void GLRenderer::useProgram(size_t kind) {
    const Program& p = m_programs[kind];
    glUseProgram(p.id);
    if (m_programProjection[kind] != m_projectionVersion) {
        glUniformMatrix4fv(p.projection, 1, GL_FALSE, m_projection.data());
        m_programProjection[kind] = m_projectionVersion;
    }
}

void GLRenderer::drawInRuns(const Batch& batch) {
    // Two-layer quads pay a second texture sample on every fragment; the pieces of their batch without a
    // second layer (a third layer over them, particles, marks) draw apart with the one-sample programs.
    // Run 1 holds the two-layer quads and the pieces that must stay among them; a piece goes to run 2 when
    // no later piece of run 1 shares a pixel with it, and one left in run 1 goes to run 0 when no earlier
    // piece outside run 0 does. Order within a run is drawing order, so every pixel sees its pieces in
    // the order they were drawn.
    const std::vector<Piece>& pieces = batch.pieces;
    const size_t n = pieces.size();
    m_pieceRun.assign(n, 1);
    // Whether a piece shares a pixel with one of pieces [from, to) that `in` takes; `all` is their box.
    auto touches = [&](const Piece& q, size_t from, size_t to, const Bounds& all, auto in) {
        if (!all.overlapsInside(q.box)) return false;
        for (size_t j = from; j < to; ++j) {
            if (in(m_pieceRun[j]) && pieces[j].box.overlapsInside(q.box)) return true;
        }
        return false;
    };
    if (n <= MAX_RUN_PIECES) {
        Bounds later = Bounds::none();  // run 1's pieces after the one looked at
        for (size_t i = n; i-- > 0;) {
            const Piece& q = pieces[i];
            if (q.twoLayer || touches(q, i + 1, n, later, [](uint8_t run) { return run == 1; })) {
                later = later.united(q.box);
            } else {
                m_pieceRun[i] = 2;
            }
        }
        Bounds earlier = Bounds::none();  // the pieces before the one looked at that are not in run 0
        for (size_t i = 0; i < n; ++i) {
            const Piece& q = pieces[i];
            if (q.twoLayer || m_pieceRun[i] != 1 || touches(q, 0, i, earlier, [](uint8_t run) { return run != 0; })) {
                earlier = earlier.united(q.box);
            } else {
                m_pieceRun[i] = 0;
            }
        }
    }
    m_runIndices.clear();
    m_runIndices.reserve(batch.indices.size());
    std::array<size_t, 4> runStart{};
    std::array<bool, 3> additive{}, tinted{}, colourTinted{};
    for (uint8_t run = 0; run < 3; ++run) {
        runStart[run] = m_runIndices.size();
        for (size_t i = 0; i < n; ++i) {
            if (m_pieceRun[i] != run) continue;
            const Piece& q = pieces[i];
            m_runIndices.insert(m_runIndices.end(), batch.indices.begin() + q.firstIndex,
                                batch.indices.begin() + q.firstIndex + q.indexCount);
            additive[run] = additive[run] || q.additive;
            tinted[run] = tinted[run] || q.tinted;
            colourTinted[run] = colourTinted[run] || q.colourTinted;
        }
    }
    runStart[3] = m_runIndices.size();
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_runIndices.size() * sizeof(uint16_t)),
                 m_runIndices.data(), GL_STREAM_DRAW);
    for (size_t run = 0; run < 3; ++run) {
        const size_t count = runStart[run + 1] - runStart[run];
        if (count == 0) continue;
        if (run == 1) {
            useProgram(additive[run] || colourTinted[run] ? TWO_LAYER_PROGRAM : TWO_LAYER_ALPHA_PROGRAM);
        } else {
            useProgram(additive[run]       ? TEXTURE_COLOR_ADDITIVE_PROGRAM
                       : colourTinted[run] ? TEXTURE_COLOR_PROGRAM
                       : tinted[run]       ? TEXTURE_OPACITY_PROGRAM
                                           : TEXTURE_PROGRAM);
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(runStart[run] * sizeof(uint16_t)));
        ++m_drawCalls;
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
    glClear(GL_STENCIL_BUFFER_BIT);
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
