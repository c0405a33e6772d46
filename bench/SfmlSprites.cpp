/*
 * Draws the benchmark's moving discs through SFML and times each frame, with either one draw per
 * sprite or a single quad array. The constructor builds the window, the texture and both forms of
 * geometry once; frame() then rewrites only what its mode uses, so the modes can be mixed from
 * call to call.
 */
#include "bench/SfmlSprites.h"

#include <SFML/Graphics.hpp>
#include <SFML/OpenGL.hpp>

#include <chrono>
#include <vector>

#include "bench/SpriteMotion.h"

namespace bench {

// The sprites point at the texture, so it must keep its address and outlive them; the heap
// allocation and the member order see to both.
struct SfmlSprites::State {
    sf::RenderWindow window;
    sf::Texture texture;
    std::vector<sf::Sprite> sprites;
    sf::VertexArray vertices{sf::Quads};
};

SfmlSprites::SfmlSprites(int count) : m_state(std::make_unique<State>()) {
    State& s = *m_state;
    s.window.create(sf::VideoMode(WIDTH, HEIGHT), "sprites", sf::Style::Titlebar);
    s.window.setVerticalSyncEnabled(false);
    std::vector<uint8_t> px = discPixels();
    sf::Image image;
    image.create(SPRITE, SPRITE, px.data());
    s.texture.loadFromImage(image);
    s.texture.setSmooth(true);
    // Copied from one sprite made after the load, since its rectangle comes from the texture's
    // size at construction.
    s.sprites.assign(static_cast<size_t>(count), sf::Sprite(s.texture));
    for (auto& sprite : s.sprites) sprite.setOrigin(SPRITE / 2.0f, SPRITE / 2.0f);
    s.vertices.resize(static_cast<size_t>(count) * 4);
    s.window.setActive(false);
}

SfmlSprites::~SfmlSprites() = default;

double SfmlSprites::frame(Mode mode, int f) {
    State& s = *m_state;
    sf::Event e;
    while (s.window.pollEvent(e)) {
    }
    s.window.setActive(true);
    auto start = std::chrono::steady_clock::now();
    s.window.clear(sf::Color::Black);
    const auto n = s.sprites.size();
    if (mode == Mode::EachSprite) {
        for (size_t i = 0; i < n; ++i) {
            float x, y;
            position(static_cast<int>(i), f, x, y);
            s.sprites[i].setPosition(x, HEIGHT - y);  // the library's y runs down
            s.window.draw(s.sprites[i]);
        }
    } else {
        const float h = SPRITE / 2.0f;
        for (size_t i = 0; i < n; ++i) {
            float x, y;
            position(static_cast<int>(i), f, x, y);
            y = HEIGHT - y;
            // Corners go round the outline, as sf::Quads needs, with texture points in pixels.
            // Sprite 0 at frame 0 is centred on (0, 1280), so it spans (-32, 1248) to (32, 1312).
            sf::Vertex* q = &s.vertices[i * 4];
            q[0] = sf::Vertex({x - h, y - h}, {0, 0});
            q[1] = sf::Vertex({x + h, y - h}, {float(SPRITE), 0});
            q[2] = sf::Vertex({x + h, y + h}, {float(SPRITE), float(SPRITE)});
            q[3] = sf::Vertex({x - h, y + h}, {0, float(SPRITE)});
        }
        s.window.draw(s.vertices, sf::RenderStates(&s.texture));
    }
    s.window.display();
    glFinish();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    s.window.setActive(false);
    return ms;
}

unsigned SfmlSprites::drawCalls(Mode mode) const {
    return mode == Mode::EachSprite ? static_cast<unsigned>(m_state->sprites.size()) : 1u;
}

}  // namespace bench
