// The parts of a frame that must be drawn again, as a few rectangles of frame pixels (y down,
// half-open: x0 <= x < x1), clipped to the frame. A rectangle added joins a held one when the
// rectangle round both costs no more pixels than the two apart; otherwise the two stay apart and
// may overlap (their common pixels are then drawn twice, alike). Past kMaxRects the two whose
// union adds the least merge, so a frame is drawn again in a few passes at most. A plain value.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

struct PixelRect {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;

    bool isEmpty() const { return x1 <= x0 || y1 <= y0; }
    long long area() const { return isEmpty() ? 0 : (long long)(x1 - x0) * (y1 - y0); }
    bool overlaps(const PixelRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool contains(const PixelRect& o) const { return x0 <= o.x0 && y0 <= o.y0 && o.x1 <= x1 && o.y1 <= y1; }
    PixelRect unitedWith(const PixelRect& o) const;
    bool operator==(const PixelRect& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
};

class DamageRegion {
public:
    static constexpr size_t kMaxRects = 8;

    DamageRegion(int frameWidth, int frameHeight) : m_width(frameWidth), m_height(frameHeight) {}

    void add(PixelRect rect);
    // Grows every held rectangle that cuts `box` (overlaps it without holding it whole) until none
    // does; true when one grew.
    bool holdWhole(PixelRect box);
    bool isEmpty() const { return m_rects.empty(); }
    // The pixels of all rectangles, overlaps counted each time: what drawing them costs.
    long long area() const;
    long long frameArea() const { return (long long)m_width * m_height; }
    // Past three quarters of the frame a few passes over the parts cost about what one whole frame
    // does: such a frame is better drawn whole.
    bool coversMost() const { return area() * 4 > frameArea() * 3; }
    const std::vector<PixelRect>& getRects() const { return m_rects; }

private:
    PixelRect clipped(const PixelRect& rect) const;
    void mergeCheapestPair();

    int m_width;
    int m_height;
    std::vector<PixelRect> m_rects;
};

} // namespace engine
