// SFML's side of the sprite benchmark: the same picture and motion, one sf::Sprite draw per sprite.
// Prints "sfml sprites=N frame_ms=... draw_calls=N".
#include <SFML/Graphics.hpp>
#include <SFML/OpenGL.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/SpriteMotion.h"

int main(int argc, char** argv) {
    int n = argc > 1 ? std::atoi(argv[1]) : 2000;
    int frames = argc > 2 ? std::atoi(argv[2]) : 200;
    // atoi gives 0 for text that is not a number, so "abc" ends here with status 2 just as a zero
    // or negative count does.
    if (n <= 0 || frames <= 0) return 2;
    sf::RenderWindow window(sf::VideoMode(bench::WIDTH, bench::HEIGHT), "sprites", sf::Style::Titlebar);
    // With vertical sync on, display could wait for the screen's refresh and the result would
    // measure the monitor.
    window.setVerticalSyncEnabled(false);
    std::vector<uint8_t> px = bench::discPixels();
    sf::Image image;
    image.create(bench::SPRITE, bench::SPRITE, px.data());
    sf::Texture texture;
    texture.loadFromImage(image);
    texture.setSmooth(true);
    std::vector<sf::Sprite> sprites(static_cast<size_t>(n), sf::Sprite(texture));
    // The origin moves to the middle of the picture, so setPosition places the disc's centre
    // rather than its top left corner.
    for (auto& s : sprites) s.setOrigin(bench::SPRITE / 2.0f, bench::SPRITE / 2.0f);

    double total = 0;
    unsigned calls = 0;
    // The thirty frames with negative f warm up untimed: only f >= 0 adds to total, so dividing by
    // frames gives the true mean.
    for (int f = -30; f < frames; ++f) {
        sf::Event e;
        while (window.pollEvent(e)) {
        }
        auto start = std::chrono::steady_clock::now();
        window.clear(sf::Color::Black);
        calls = 0;
        for (int i = 0; i < n; ++i) {
            float x, y;
            bench::position(i, f, x, y);
            sprites[static_cast<size_t>(i)].setPosition(x, bench::HEIGHT - y);  // SFML's y runs down
            window.draw(sprites[static_cast<size_t>(i)]);
            ++calls;
        }
        window.display();
        // Blocks until the GPU has finished the frame, so the time covers the drawing itself and
        // not just the queuing of commands.
        glFinish();
        if (f >= 0)
            total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    std::printf("sfml sprites=%d frame_ms=%.3f draw_calls=%u\n", n, total / frames, calls);
    return 0;
}
