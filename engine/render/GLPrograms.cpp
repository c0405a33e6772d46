// Sections: shaders | building | which program draws what | drawing with one
#include "engine/render/GLPrograms.h"

#include <GLES2/gl2.h>

#include "engine/base/Log.h"

namespace engine {

// -- shaders ----------------------------------------------------------------------------------------------

namespace {

constexpr size_t TEXTURE_COLOR_PROGRAM = 0, TEXTURE_COLOR_ADDITIVE_PROGRAM = 4, COLOR_ADDITIVE_PROGRAM = 5,
                 TEXTURE_PROGRAM = 6, TWO_LAYER_PROGRAM = 7, TWO_LAYER_ALPHA_PROGRAM = 8, TEXTURE_OPACITY_PROGRAM = 9;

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
    glBindAttribLocation(program, GLPrograms::ATTRIB_POSITION, "a_position");
    glBindAttribLocation(program, GLPrograms::ATTRIB_COLOR, "a_color");
    glBindAttribLocation(program, GLPrograms::ATTRIB_TEXCOORD, "a_texCoord");
    glBindAttribLocation(program, GLPrograms::ATTRIB_ADDITIVE, "a_additive");
    glBindAttribLocation(program, GLPrograms::ATTRIB_COLOR2, "a_color2");
    glBindAttribLocation(program, GLPrograms::ATTRIB_TEXCOORD2, "a_texCoord2");
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    return checkedBuild(program, true);
}

}  // namespace

// -- building ---------------------------------------------------------------------------------------------

GLPrograms::~GLPrograms() {
    for (auto& p : m_programs) {
        if (p.id) glDeleteProgram(p.id);
    }
}

bool GLPrograms::build() {
    // The first is built now, so a renderer knows at once whether its toolchain works; the others when a
    // batch first needs them (a start-up that draws a splash needs few of ten).
    return make(0);
}

bool GLPrograms::make(size_t i) {
    static const char* const fragments[PROGRAM_COUNT] = {
        FRAGMENT_TEXTURE_COLOR,           FRAGMENT_COLOR,          FRAGMENT_GREY,    FRAGMENT_ALPHA_TEST,
        FRAGMENT_TEXTURE_COLOR_ADDITIVE,  FRAGMENT_COLOR_ADDITIVE, FRAGMENT_TEXTURE, FRAGMENT_TEXTURE_TWO_LAYER,
        FRAGMENT_TEXTURE_TWO_LAYER_ALPHA, FRAGMENT_TEXTURE_OPACITY};
    Program& p = m_programs[i];
    if (p.tried) return p.id != 0;
    p.tried = true;
    const char* vertex = i == TWO_LAYER_PROGRAM         ? VERTEX_SHADER_TWO_LAYER
                         : i == TWO_LAYER_ALPHA_PROGRAM ? VERTEX_SHADER_TWO_LAYER_ALPHA
                         : i == TEXTURE_OPACITY_PROGRAM ? VERTEX_SHADER_OPACITY
                                                        : VERTEX_SHADER;
    p.id = link(vertex, fragments[i]);
    if (!p.id) return false;
    p.projection = glGetUniformLocation(p.id, "u_projection");
    p.texture = glGetUniformLocation(p.id, "u_texture");
    p.threshold = glGetUniformLocation(p.id, "u_alphaThreshold");
    glUseProgram(p.id);
    if (p.texture >= 0) glUniform1i(p.texture, 0);
    return true;
}

// -- which program draws what -----------------------------------------------------------------------------

size_t GLPrograms::forBatch(ShaderKind shader, bool additive, bool tinted, bool colourTinted) {
    auto kind = static_cast<size_t>(shader);
    if (additive)
        kind = shader == ShaderKind::PositionColor ? COLOR_ADDITIVE_PROGRAM : TEXTURE_COLOR_ADDITIVE_PROGRAM;
    else if (shader == ShaderKind::PositionTextureColor)
        kind = !tinted ? TEXTURE_PROGRAM : !colourTinted ? TEXTURE_OPACITY_PROGRAM : kind;
    return kind;
}

size_t GLPrograms::forRun(size_t run, bool additive, bool tinted, bool colourTinted) {
    if (run == 1) return additive || colourTinted ? TWO_LAYER_PROGRAM : TWO_LAYER_ALPHA_PROGRAM;
    return additive       ? TEXTURE_COLOR_ADDITIVE_PROGRAM
           : colourTinted ? TEXTURE_COLOR_PROGRAM
           : tinted       ? TEXTURE_OPACITY_PROGRAM
                          : TEXTURE_PROGRAM;
}

// -- drawing with one -------------------------------------------------------------------------------------

void GLPrograms::setProjection(const std::array<float, 16>& projection) {
    m_projection = projection;
    ++m_projectionVersion;
}

void GLPrograms::use(size_t program) {
    make(program);
    const Program& p = m_programs[program];
    glUseProgram(p.id);
    if (m_programProjection[program] != m_projectionVersion) {
        glUniformMatrix4fv(p.projection, 1, GL_FALSE, m_projection.data());
        m_programProjection[program] = m_projectionVersion;
    }
}

void GLPrograms::setThreshold(size_t program, float threshold) {
    const Program& p = m_programs[program];
    if (p.threshold >= 0) glUniform1f(p.threshold, threshold);
}

}  // namespace engine
