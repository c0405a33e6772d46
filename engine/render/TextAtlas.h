// Pages that the pictures of system-font labels share, so that the labels of a screen draw from one
// texture and batch with each other and with nothing in between.
//
// A picture keeps a border of one pixel copied from its own edge, so that filtering at its edge samples
// what a texture of the picture alone would (clamped to the edge). A page is made when the pictures no
// longer fit the others and goes with its last picture. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/base/RefPtr.h"

namespace engine {

class Texture2D;

class TextAtlas {
public:
    static constexpr int PAGE_EDGE = 1024;

    static TextAtlas* getInstance();
    /// Forgets the pages; pictures placed before keep theirs until they go.
    static void destroyInstance();

    class Page;
    /// A picture's place on a page, for as long as the slot lives.
    class Slot {
    public:
        ~Slot();
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;
        Texture2D* texture() const;
        /// The picture's rectangle on the page, pixels from the top-left (the border lies around it).
        int x() const { return m_x; }
        int y() const { return m_y; }
        int width() const { return m_width; }
        int height() const { return m_height; }

    private:
        friend class TextAtlas;
        Slot(std::shared_ptr<Page> page, int id, int x, int y, int width, int height)
            : m_page(std::move(page)), m_id(id), m_x(x), m_y(y), m_width(width), m_height(height) {}
        std::shared_ptr<Page> m_page;
        int m_id, m_x, m_y, m_width, m_height;
    };

    using Redraw = std::function<std::vector<uint8_t>()>;
    /// Places a width x height picture (premultiplied RGBA8, rows top to bottom) on a page; `redraw` makes
    /// the same pixels again for a new GL context. Null when the picture does not fit on a page.
    std::unique_ptr<Slot> place(const std::vector<uint8_t>& pixels, int width, int height, Redraw redraw);

    /// Pages in use (tests).
    size_t pageCount() const { return m_pages.size(); }

private:
    TextAtlas() = default;
    std::vector<std::shared_ptr<Page>> m_pages;
};

}  // namespace engine
