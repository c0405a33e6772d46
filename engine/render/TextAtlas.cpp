/*
 * Packs pictures into shared square textures, in rows called shelves, and gives a picture's space
 * back when its slot is destroyed. place() first drops later pages that nothing uses, then tries
 * the pages in order and makes a new one only when none has room. It uploads the bordered pixels
 * and records an entry whose redraw function lets the page fill its texture again. Atlas and slots
 * share ownership of a page, so a slot still works after destroyInstance().
 */
#include "engine/render/TextAtlas.h"

#include <algorithm>
#include <map>

#include "engine/base/GlobalState.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {
std::unique_ptr<TextAtlas>& instance() {
    static std::unique_ptr<TextAtlas> atlas;
    return atlas;
}

/// Shelves are this many pixels apart in height, so pictures of about one height share one.
constexpr int kShelfStep = 4;

/// The picture with a border of one pixel copied from its edge.
std::vector<uint8_t> bordered(const std::vector<uint8_t>& pixels, int width, int height) {
    const int w = width + 2, h = height + 2;
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        // With a height of 3, output rows 0 to 4 read source rows 0, 0, 1, 2, 2. Both sides must
        // be at least 1 or the clamp has no valid range; place() turns smaller ones away.
        const int sy = std::clamp(y - 1, 0, height - 1);
        for (int x = 0; x < w; ++x) {
            const int sx = std::clamp(x - 1, 0, width - 1);
            std::copy_n(&pixels[(static_cast<size_t>(sy) * width + sx) * 4], 4,
                        &out[(static_cast<size_t>(y) * w + x) * 4]);
        }
    }
    return out;
}
}  // namespace

/// One page: a texture, its shelves of free spans, and how to draw each picture on it again.
class TextAtlas::Page {
public:
    Page() {
        m_texture = Texture2D::createShared(PAGE_EDGE, PAGE_EDGE, [this] { return redrawAll(); });
    }

    Texture2D* texture() const { return m_texture.get(); }
    bool empty() const { return m_entries.empty(); }

    /// Room for a w x h area (border included), or false.
    bool allocate(int w, int h, int& x, int& y) {
        // A picture 17 high is 19 with its border and takes a shelf of 20. Only a shelf of exactly
        // the rounded height will do, and its first span that is wide enough is used.
        const int height = (h + kShelfStep - 1) / kShelfStep * kShelfStep;
        for (Shelf& shelf : m_shelves) {
            if (shelf.height != height) continue;
            for (auto span = shelf.free.begin(); span != shelf.free.end(); ++span) {
                if (span->second < w) continue;
                x = span->first;
                y = shelf.y;
                // The area comes off the left end: 50 from the span (100, 924) gives x = 100 and
                // leaves (150, 874).
                span->first += w;
                span->second -= w;
                if (span->second == 0) shelf.free.erase(span);
                return true;
            }
        }
        if (m_top + height > PAGE_EDGE) return false;
        // An area as wide as the page leaves a span of width 0 here, which no request fits and
        // which release() joins back into the full width.
        m_shelves.push_back({m_top, height, {{w, PAGE_EDGE - w}}});
        x = 0;
        y = m_top;
        m_top += height;
        return true;
    }

    int add(int x, int y, int w, int h, Redraw redraw) {
        const int id = m_nextId++;
        m_entries[id] = {x, y, w, h, std::move(redraw)};
        return id;
    }

    void release(int id) {
        auto it = m_entries.find(id);
        if (it == m_entries.end()) return;
        const Entry e = it->second;
        m_entries.erase(it);
        for (size_t i = 0; i < m_shelves.size(); ++i) {
            Shelf& shelf = m_shelves[i];
            // Shelves are stacked without overlap, so the top edge alone tells which one held the
            // picture.
            if (shelf.y != e.y) continue;
            shelf.free.emplace_back(e.x, e.width + 2);
            std::sort(shelf.free.begin(), shelf.free.end());
            // Neighbouring free spans join.
            std::vector<std::pair<int, int>> joined;
            for (const auto& span : shelf.free) {
                // When (0, 100) comes back beside (100, 924), the two become (0, 1024), the single
                // span by which the loop below knows an empty shelf.
                if (!joined.empty() && joined.back().first + joined.back().second == span.first)
                    joined.back().second += span.second;
                else
                    joined.push_back(span);
            }
            shelf.free = std::move(joined);
            break;
        }
        // Empty shelves at the top of the used area give their height back to any picture.
        while (!m_shelves.empty() && m_shelves.back().free.size() == 1 && m_shelves.back().free[0].first == 0 &&
               m_shelves.back().free[0].second == PAGE_EDGE) {
            m_top -= m_shelves.back().height;
            m_shelves.pop_back();
        }
    }

private:
    struct Shelf {
        int y, height;
        std::vector<std::pair<int, int>> free;  // (x, width), in order
    };
    struct Entry {
        // x and y are the corner of the bordered area, as allocate() gave it; only width and
        // height leave the border out, hence the + 2 wherever an entry's area is used.
        int x, y, width, height;  // the picture, without its border
        Redraw redraw;
    };

    std::vector<uint8_t> redrawAll() const {
        std::vector<uint8_t> page(static_cast<size_t>(PAGE_EDGE) * PAGE_EDGE * 4, 0);
        for (const auto& [id, e] : m_entries) {
            const std::vector<uint8_t> pixels = e.redraw ? e.redraw() : std::vector<uint8_t>();
            // Without a redraw function, or with pixels of another size, the picture's area stays
            // transparent, as the copy below relies on the recorded size.
            if (pixels.size() != static_cast<size_t>(e.width) * e.height * 4) continue;
            const std::vector<uint8_t> area = bordered(pixels, e.width, e.height);
            const int w = e.width + 2;
            for (int row = 0; row < e.height + 2; ++row)
                std::copy_n(&area[static_cast<size_t>(row) * w * 4], w * 4,
                            &page[(static_cast<size_t>(e.y + row) * PAGE_EDGE + e.x) * 4]);
        }
        return page;
    }

    RefPtr<Texture2D> m_texture;
    std::vector<Shelf> m_shelves;
    int m_top = 0;
    std::map<int, Entry> m_entries;
    int m_nextId = 1;
};

TextAtlas* TextAtlas::getInstance() {
    if (!instance()) {
        instance().reset(new TextAtlas());
        GlobalState::add(GlobalState::TEXT_PAGES, "TextAtlas", &TextAtlas::destroyInstance);
    }
    return instance().get();
}

void TextAtlas::destroyInstance() {
    instance().reset();
}

TextAtlas::Slot::~Slot() {
    // m_page is let go only after this body, so the page is alive here even when this slot is its
    // last owner.
    m_page->release(m_id);
}

Texture2D* TextAtlas::Slot::texture() const {
    return m_page->texture();
}

std::unique_ptr<TextAtlas::Slot> TextAtlas::place(const std::vector<uint8_t>& pixels, int width, int height,
                                                  Redraw redraw) {
    if (width <= 0 || height <= 0 || width + 2 > PAGE_EDGE || height + 2 > PAGE_EDGE ||
        pixels.size() != static_cast<size_t>(width) * height * 4)
        return nullptr;
    // A page whose pictures all went is given up, unless it is the one pictures go to first.
    m_pages.erase(std::remove_if(m_pages.begin() + (m_pages.empty() ? 0 : 1), m_pages.end(),
                                 [](const std::shared_ptr<Page>& p) { return p->empty() && p.use_count() == 1; }),
                  m_pages.end());
    int x = 0, y = 0;
    std::shared_ptr<Page> page;
    for (const auto& p : m_pages) {
        if (p->allocate(width + 2, height + 2, x, y)) {
            page = p;
            break;
        }
    }
    if (!page) {
        page = std::make_shared<Page>();
        // The size check above lets an empty page hold the picture: the longest side, 1022 + 2, is
        // 1024, already a multiple of kShelfStep.
        if (!page->allocate(width + 2, height + 2, x, y)) return nullptr;
        m_pages.push_back(page);
    }
    page->texture()->updateRegion(x, y, width + 2, height + 2, bordered(pixels, width, height));
    const int id = page->add(x, y, width, height, std::move(redraw));
    return std::unique_ptr<Slot>(new Slot(page, id, x + 1, y + 1, width, height));
}

}  // namespace engine
