/*
 * Packs glyph bitmaps into square pages of one byte per pixel, using shelves: rows of fixed height
 * filled from left to right. Allocate reserves a slot and moves the shelf's fill position on, then
 * Blit copies the pixels there. m_pages and m_shelves grow together, so one index serves both.
 */
#include "platform/text/text_engine.h"

#include <algorithm>
#include <cstring>

namespace platform::text {
namespace {
constexpr int kPadding = 1;  // blank pixels between glyphs, so filtering never bleeds
}

GlyphAtlas::Slot GlyphAtlas::Allocate(int w, int h) {
    // Capped at the page size, so an oversized glyph still gets a slot; Blit crops it to the page.
    const int pw = std::min(w + kPadding, kPageSize);
    const int ph = std::min(h + kPadding, kPageSize);
    for (size_t p = 0; p < m_pages.size(); ++p) {
        std::vector<Shelf>& shelves = m_shelves[p];
        // The lowest shelf tall enough that still has room: keeps shelves full.
        Shelf* best = nullptr;
        for (Shelf& s : shelves)
            if (s.height >= ph && s.x + pw <= kPageSize && (!best || s.height < best->height)) best = &s;
        // A shelf over twice the needed height would waste space, so it waits: for ph 10, height
        // 20 is taken now, 21 only when no new shelf fits on this page.
        if (best && best->height <= ph * 2) {
            Slot slot{static_cast<int>(p), best->x, best->y};
            best->x += pw;
            return slot;
        }
        const int top = shelves.empty() ? 0 : shelves.back().y + shelves.back().height;
        if (top + ph <= kPageSize) {
            shelves.push_back({top, ph, pw});
            return {static_cast<int>(p), 0, top};
        }
        if (best) {
            Slot slot{static_cast<int>(p), best->x, best->y};
            best->x += pw;
            return slot;
        }
    }
    m_pages.push_back({std::vector<std::uint8_t>(static_cast<size_t>(kPageSize) * kPageSize, 0), 0});
    m_shelves.push_back({{0, ph, pw}});
    ++m_version;
    return {static_cast<int>(m_pages.size()) - 1, 0, 0};
}

void GlyphAtlas::Blit(const Slot& slot, int w, int h, const std::uint8_t* src, int pitch) {
    Page& page = m_pages[static_cast<size_t>(slot.page)];
    w = std::min(w, kPageSize - slot.x);
    h = std::min(h, kPageSize - slot.y);
    for (int row = 0; row < h; ++row)
        std::memcpy(&page.pixels[static_cast<size_t>(slot.y + row) * kPageSize + static_cast<size_t>(slot.x)],
                    src + static_cast<std::ptrdiff_t>(row) * pitch, static_cast<size_t>(std::max(w, 0)));
    ++page.version;
    ++m_version;
    ++m_glyphs;
}

}  // namespace platform::text
