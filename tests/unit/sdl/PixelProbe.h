// Test helpers for offscreen pixel checks: a renderer with a view of its frame at one unit per
// pixel, solid and four-colour textures, and reading a pixel at a world point (y up).
#pragma once

#include "engine/RefPtr.h"
#include "engine/Texture2D.h"
#include "sdl/SdlRenderer.h"

#include <cstdint>
#include <ostream>
#include <vector>

namespace pixeltest {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
    bool near(const Rgba& o, int tolerance = 8) const
    {
        return std::abs(r - o.r) <= tolerance && std::abs(g - o.g) <= tolerance && std::abs(b - o.b) <= tolerance;
    }
};

inline std::ostream& operator<<(std::ostream& out, const Rgba& c)
{
    return out << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

inline engine::RenderView viewOf(int w, int h)
{
    engine::RenderView view;
    view.frameSizePixels = engine::Size(float(w), float(h));
    view.designSize = view.frameSizePixels;
    view.viewportPixels = engine::Rect(0, 0, float(w), float(h));
    view.scaleX = view.scaleY = 1;
    return view;
}

// The frame pixel under a world point (units = pixels, y up from the bottom).
inline Rgba pixelAt(const std::vector<uint8_t>& frame, int frameW, int frameH, int x, int y)
{
    const int row = frameH - 1 - y;
    const size_t at = (size_t(row) * frameW + x) * 4;
    return {frame[at], frame[at + 1], frame[at + 2], frame[at + 3]};
}

inline engine::RefPtr<engine::Texture2D> solidTexture(int w, int h, Rgba c)
{
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = uint8_t(c.r);
        px[i + 1] = uint8_t(c.g);
        px[i + 2] = uint8_t(c.b);
        px[i + 3] = uint8_t(c.a);
    }
    engine::RefPtr<engine::Texture2D> t(engine::Texture2D::create(w, h, std::move(px)));
    t->setAliasTexParameters();
    return t;
}

// A picture of four quadrants (top row first in memory): red top-left, green top-right, blue
// bottom-left, white bottom-right.
inline engine::RefPtr<engine::Texture2D> quadrantTexture(int side)
{
    std::vector<uint8_t> px(size_t(side) * side * 4);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const bool top = y < side / 2;
            const bool left = x < side / 2;
            const Rgba c = top ? (left ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 255})
                               : (left ? Rgba{0, 0, 255, 255} : Rgba{255, 255, 255, 255});
            uint8_t* p = &px[(size_t(y) * side + x) * 4];
            p[0] = uint8_t(c.r);
            p[1] = uint8_t(c.g);
            p[2] = uint8_t(c.b);
            p[3] = uint8_t(c.a);
        }
    }
    engine::RefPtr<engine::Texture2D> t(engine::Texture2D::create(side, side, std::move(px)));
    t->setAliasTexParameters();
    return t;
}

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kBlack{0, 0, 0, 255};

} // namespace pixeltest
