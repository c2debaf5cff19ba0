#include "DamageRegion.h"

#include <algorithm>
#include <limits>

namespace engine {

PixelRect PixelRect::unitedWith(const PixelRect& o) const
{
    return PixelRect{std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

PixelRect DamageRegion::clipped(const PixelRect& rect) const
{
    return PixelRect{std::max(rect.x0, 0), std::max(rect.y0, 0), std::min(rect.x1, m_width), std::min(rect.y1, m_height)};
}

void DamageRegion::add(PixelRect rect)
{
    rect = clipped(rect);
    if (rect.isEmpty())
        return;
    // Join every held rectangle that is cheaper drawn together with the new one; a union can make
    // further joins pay, so look again after each.
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < m_rects.size(); ++i) {
            if (m_rects[i].contains(rect))
                return;
            const PixelRect both = rect.unitedWith(m_rects[i]);
            if (both.area() > rect.area() + m_rects[i].area())
                continue;
            rect = both;
            m_rects[i] = m_rects.back();
            m_rects.pop_back();
            joined = true;
            break;
        }
    }
    m_rects.push_back(rect);
    if (m_rects.size() > kMaxRects)
        mergeCheapestPair();
}

bool DamageRegion::holdWhole(PixelRect box)
{
    box = clipped(box);
    if (box.isEmpty())
        return false;
    for (size_t i = 0; i < m_rects.size(); ++i) {
        if (!m_rects[i].overlaps(box) || m_rects[i].contains(box))
            continue;
        const PixelRect grown = m_rects[i].unitedWith(box);
        m_rects[i] = m_rects.back();
        m_rects.pop_back();
        add(grown);
        // The grown rectangle may have joined or been joined: look at every one again.
        holdWhole(box);
        return true;
    }
    return false;
}

void DamageRegion::mergeCheapestPair()
{
    size_t best[2] = {0, 1};
    long long bestGrowth = std::numeric_limits<long long>::max();
    for (size_t i = 0; i < m_rects.size(); ++i) {
        for (size_t j = i + 1; j < m_rects.size(); ++j) {
            const long long growth = m_rects[i].unitedWith(m_rects[j]).area() - m_rects[i].area() - m_rects[j].area();
            if (growth < bestGrowth) {
                bestGrowth = growth;
                best[0] = i;
                best[1] = j;
            }
        }
    }
    const PixelRect merged = m_rects[best[0]].unitedWith(m_rects[best[1]]);
    m_rects.erase(m_rects.begin() + static_cast<std::ptrdiff_t>(best[1]));
    m_rects.erase(m_rects.begin() + static_cast<std::ptrdiff_t>(best[0]));
    // The union may now be worth joining with others: adding it again does so.
    add(merged);
}

long long DamageRegion::area() const
{
    long long sum = 0;
    for (const PixelRect& rect : m_rects)
        sum += rect.area();
    return sum;
}

} // namespace engine
