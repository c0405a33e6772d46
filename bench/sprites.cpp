// The sprite benchmark: N moving, alpha-blended sprites of one texture through our scene graph and the
// batching renderer, the same frames as one hand-written GL draw call (the limit), and, where the peer
// library is built in, through it one sprite per draw call and as one vertex array (its best). The sides'
// frames alternate, so every ratio is taken under the same load of the machine. Prints one line per side,
// "<side> sprites=N frame_ms=... draw_calls=...", and per ratio of the frames' times
// "ratio A/B per frame min=... q1=... median=... q3=... max=..." (q1, q3: the quartiles).
#include <GLES2/gl2.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/SpriteMotion.h"
#ifdef KORVANE_BENCH_SFML
#include "bench/SfmlSprites.h"
#endif
#include "engine/base/GlobalState.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using clock_type = std::chrono::steady_clock;

namespace {

// Maps pixels with y up to clip space: x = 720 gives 720 / 360 - 1 = 1 and x = 0 gives -1. The
// divisors are half of bench::WIDTH and bench::HEIGHT written out, so they must change with those
// constants.
const char* const RAW_VS = R"(#version 100
attribute vec2 a_position; attribute vec2 a_texCoord;
varying mediump vec2 v_texCoord;
void main() { gl_Position = vec4(a_position.x / 360.0 - 1.0, a_position.y / 640.0 - 1.0, 0.0, 1.0); v_texCoord = a_texCoord; }
)";
const char* const RAW_FS = R"(#version 100
precision mediump float; varying vec2 v_texCoord; uniform sampler2D u_texture;
void main() { gl_FragColor = texture2D(u_texture, v_texCoord); }
)";

// Needs a current GL context. The sampler uniform is not set here and keeps its value after
// linking, 0, which means texture unit 0.
GLuint program() {
    auto compile = [](GLenum type, const char* src) {
        GLuint s = glCreateShader(type);
        glShaderSource(s, 1, &src, nullptr);
        glCompileShader(s);
        return s;
    };
    GLuint p = glCreateProgram();
    glAttachShader(p, compile(GL_VERTEX_SHADER, RAW_VS));
    glAttachShader(p, compile(GL_FRAGMENT_SHADER, RAW_FS));
    // Bound before linking, because a binding takes effect only at the next link; Raw::frame
    // relies on locations 0 and 1.
    glBindAttribLocation(p, 0, "a_position");
    glBindAttribLocation(p, 1, "a_texCoord");
    glLinkProgram(p);
    return p;
}

// Our side: N sprites in a scene, positions set every frame, drawn through the Director.
struct Ours {
    Ours(GLRenderer& r, int count) : renderer(r), n(count) {
        // The temporary pixel vector lives until the end of this statement, so its pointer is good
        // during the call but not after it.
        Texture2D* texture = Texture2D::createWithRGBA(bench::discPixels().data(), bench::SPRITE, bench::SPRITE);
        Scene* scene = Scene::create();
        for (int i = 0; i < n; ++i) {
            Sprite* s = Sprite::createWithTexture(texture);
            scene->addChild(s);
            sprites.push_back(s);
        }
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->mainLoop(0);
    }
    // The time covers moving the sprites, drawing the scene and waiting for GL to finish, so it
    // compares with Raw::frame, which also computes every position inside its timing.
    double frame(int f) {
        auto start = clock_type::now();
        for (int i = 0; i < n; ++i) {
            float x, y;
            bench::position(i, f, x, y);
            sprites[i]->setPosition(x, y);
        }
        Director::getInstance()->drawScene();
        glFinish();
        return std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
    }
    GLRenderer& renderer;
    int n;
    // Index i here is the i given to bench::position, which keeps each sprite on the same path as
    // in the other sides.
    std::vector<Sprite*> sprites;
};

// The limit: the same frames as hand-written batched draw calls (one up to 16 384 sprites).
constexpr int kQuadsPerCall = 16384;

struct Raw {
    Raw(GLViewImpl& v, int count) : view(v), n(count), prog(program()) {
        std::vector<uint8_t> px = bench::discPixels();
        for (size_t i = 0; i < px.size(); i += 4) {  // premultiplied, as our textures are
            for (int c = 0; c < 3; ++c) px[i + c] = static_cast<uint8_t>(px[i + c] * px[i + 3] / 255);
        }
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, bench::SPRITE, bench::SPRITE, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ibo);
        // 16-bit indices reach 16 384 quads: more are drawn in several calls of that many, each with the
        // vertex pointers moved to its first quad (as the renderer's batches hold at most that many).
        for (int i = 0; i < std::min(n, kQuadsPerCall); ++i) {
            uint16_t b = static_cast<uint16_t>(i * 4);
            for (uint16_t k : {0, 1, 2, 3, 2, 1}) indices.push_back(static_cast<uint16_t>(b + k));
        }
        vertices.resize(static_cast<size_t>(n) * 16);
    }
    ~Raw() {
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
        glDeleteTextures(1, &tex);
        glDeleteProgram(prog);
    }
    double frame(int f) {
        auto start = clock_type::now();
        for (int i = 0; i < n; ++i) {
            float x, y;
            bench::position(i, f, x, y);
            float h = bench::SPRITE / 2.0f;
            const float quad[16] = {x - h, y - h, 0, 1, x + h, y - h, 1, 1, x - h, y + h, 0, 0, x + h, y + h, 1, 0};
            std::copy(quad, quad + 16, &vertices[static_cast<size_t>(i) * 16]);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, bench::WIDTH, bench::HEIGHT);
        glDisable(GL_STENCIL_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(prog);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindTexture(GL_TEXTURE_2D, tex);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * 4), vertices.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2), indices.data(),
                     GL_STREAM_DRAW);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        for (GLuint a = 2; a < 4; ++a) glDisableVertexAttribArray(a);
        for (int first = 0; first < n; first += kQuadsPerCall) {
            const int quads = std::min(n - first, kQuadsPerCall);
            const size_t at = static_cast<size_t>(first) * 4 * 16;  // bytes: four vertices of 16 a quad
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(at));
            glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(at + 8));
            glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, nullptr);
        }
        view.swapBuffers();
        glFinish();
        return std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
    }
    GLViewImpl& view;
    int n;
    GLuint prog, tex = 0, vbo = 0, ibo = 0;
    std::vector<uint16_t> indices;
    std::vector<float> vertices;
};

// One side's frame times, in the order drawn.
struct Side {
    explicit Side(std::string n) : name(std::move(n)) {}
    std::string name;
    unsigned drawCalls = 0;
    // Entry i belongs to frame i, which is what lets printRatio pair two sides.
    std::vector<double> ms;
    double mean() const {
        double sum = 0;
        for (double m : ms) sum += m;
        return ms.empty() ? 0 : sum / ms.size();
    }
};

// Divides the two sides' times frame by frame, then sorts the ratios and picks the quartiles by
// index: with 200 frames these are entries 50, 100 and 150. A side with no times leaves nothing to
// pair, so nothing is printed.
void printRatio(const Side& a, const Side& b) {
    std::vector<double> r;
    for (size_t i = 0; i < a.ms.size() && i < b.ms.size(); ++i) r.push_back(b.ms[i] > 0 ? a.ms[i] / b.ms[i] : 0);
    if (r.empty()) return;
    std::sort(r.begin(), r.end());
    std::printf("ratio %s/%s per frame min=%.2f q1=%.2f median=%.2f q3=%.2f max=%.2f\n", a.name.c_str(), b.name.c_str(),
                r.front(), r[r.size() / 4], r[r.size() / 2], r[r.size() * 3 / 4], r.back());
}

}  // namespace

int main(int argc, char** argv) {
    int n = argc > 1 ? std::atoi(argv[1]) : 2000;
    int frames = argc > 2 ? std::atoi(argv[2]) : 200;
    if (n <= 0 || n > 65536 || frames <= 0) {
        std::fprintf(stderr, "usage: bench_sprites [sprites (1..65536)] [frames]\n");
        return 2;
    }
    GLViewImpl::Options options;
    options.width = bench::WIDTH;
    options.height = bench::HEIGHT;
    options.resizable = false;
    auto view = GLViewImpl::create(options);
    if (!view) return 1;
    SDL_GL_SetSwapInterval(0);
    view->setDesignResolutionSize(bench::WIDTH, bench::HEIGHT, ResolutionPolicy::SHOW_ALL);
    std::printf("# renderer: %s, frame %gx%g\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                view->getFrameSize().width, view->getFrameSize().height);
    auto renderer = std::make_unique<GLRenderer>(view.get());
    Director::getInstance()->setOpenGLView(view.get());
    Director::getInstance()->setRenderer(renderer.get());

    SDL_Window* window = view->getWindow();
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    Side oursSide("ours"), rawSide("raw"), sfmlSide("sfml"), sfmlArraySide("sfml_array");
    {
        Ours ours(*renderer, n);
        Raw raw(*view, n);
#ifdef KORVANE_BENCH_SFML
        bench::SfmlSprites sfml(n);
        using Mode = bench::SfmlSprites::Mode;
        sfmlSide.drawCalls = sfml.drawCalls(Mode::EachSprite);
        sfmlArraySide.drawCalls = sfml.drawCalls(Mode::VertexArray);
#endif
        for (int f = -30; f < frames; ++f) {  // 30 frames of warm-up
            // Each side makes its own context current outside its timing. SDL skips making current what it
            // believes current already, so it lets go first: the peer's context may have been current since.
            SDL_GL_MakeCurrent(window, nullptr);
            SDL_GL_MakeCurrent(window, context);
            view->pollEvents();
            const double a = ours.frame(f);
            view->pollEvents();
            const double b = raw.frame(f);
            if (f >= 0) {
                oursSide.ms.push_back(a);
                rawSide.ms.push_back(b);
            }
#ifdef KORVANE_BENCH_SFML
            const double c = sfml.frame(Mode::EachSprite, f);
            const double d = sfml.frame(Mode::VertexArray, f);
            if (f >= 0) {
                sfmlSide.ms.push_back(c);
                sfmlArraySide.ms.push_back(d);
            }
#endif
        }
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_MakeCurrent(window, context);
    }
    oursSide.drawCalls = renderer->getDrawCalls();
    rawSide.drawCalls = static_cast<unsigned>((n + kQuadsPerCall - 1) / kQuadsPerCall);
    for (const Side* side : {&oursSide, &rawSide, &sfmlSide, &sfmlArraySide}) {
        if (side->ms.empty()) continue;
        std::printf("%s sprites=%d frame_ms=%.3f draw_calls=%u\n", side->name.c_str(), n, side->mean(),
                    side->drawCalls);
    }
    printRatio(oursSide, rawSide);
    printRatio(oursSide, sfmlSide);
    printRatio(oursSide, sfmlArraySide);
    printRatio(sfmlArraySide, rawSide);
    if (sfmlSide.ms.empty()) std::printf("# the peer library is not built in (tools/install-deps --bench)\n");

    GlobalState::shutdown();
    renderer.reset();
    view.reset();
    return 0;
}
