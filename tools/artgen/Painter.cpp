#include "Painter.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace artgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

Rgb scaled(Rgb c, double f)
{
    auto one = [f](Uint8 v) { return static_cast<Uint8>(std::clamp(v * f, 0.0, 255.0)); };
    return {one(c.r), one(c.g), one(c.b)};
}

Rgb mixed(Rgb a, Rgb b, double t)
{
    auto one = [t](Uint8 x, Uint8 y) { return static_cast<Uint8>(std::lround(x + (y - x) * t)); };
    return {one(a.r, b.r), one(a.g, b.g), one(a.b, b.b)};
}

// Writes one pixel, blending over what is there (the surfaces are RGBA32, alpha not premultiplied).
void blendPixel(SDL_Surface* s, int x, int y, Rgb c, double alpha)
{
    if (x < 0 || y < 0 || x >= s->w || y >= s->h || alpha <= 0.0)
        return;
    auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
    Uint32* px = reinterpret_cast<Uint32*>(row) + x;
    Uint8 r, g, b, a;
    SDL_GetRGBA(*px, s->format, &r, &g, &b, &a);
    const double srcA = std::min(alpha, 1.0);
    const double dstA = a / 255.0;
    const double outA = srcA + dstA * (1.0 - srcA);
    auto ch = [&](Uint8 src, Uint8 dst) {
        return static_cast<Uint8>(std::lround((src * srcA + dst * dstA * (1.0 - srcA)) / outA));
    };
    *px = SDL_MapRGBA(s->format, ch(c.r, r), ch(c.g, g), ch(c.b, b), static_cast<Uint8>(std::lround(outA * 255.0)));
}

// Signed distance from a point to a rounded rectangle centred at the origin (negative inside).
double roundedBoxDistance(double px, double py, double halfW, double halfH, double radius)
{
    const double qx = std::abs(px) - (halfW - radius);
    const double qy = std::abs(py) - (halfH - radius);
    const double ox = std::max(qx, 0.0);
    const double oy = std::max(qy, 0.0);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - radius;
}

// Fills an area by a distance function: inside gets `fill(x, y)`, the band of `border` units along
// the edge gets `edge`; edges are smoothed over one pixel.
void fillShape(SDL_Surface* s, const SDL_Rect& area, const std::function<double(double, double)>& distance,
               const std::function<Rgb(int, int)>& fill, Rgb edge, double border, double opacity)
{
    for (int y = 0; y < area.h; ++y) {
        for (int x = 0; x < area.w; ++x) {
            const double d = distance(x + 0.5, y + 0.5);
            const double coverage = std::clamp(0.5 - d, 0.0, 1.0);
            if (coverage <= 0.0)
                continue;
            const Rgb c = d > -border ? edge : fill(x, y);
            blendPixel(s, area.x + x, area.y + y, c, coverage * opacity);
        }
    }
}

std::function<double(double, double)> roundedBox(const SDL_Rect& area, double radius)
{
    const double hw = area.w / 2.0;
    const double hh = area.h / 2.0;
    return [=](double x, double y) { return roundedBoxDistance(x - hw, y - hh, hw, hh, std::min({radius, hw, hh})); };
}

std::function<double(double, double)> ellipse(const SDL_Rect& area)
{
    const double rx = area.w / 2.0;
    const double ry = area.h / 2.0;
    return [=](double x, double y) {
        const double nx = (x - rx) / rx;
        const double ny = (y - ry) / ry;
        return (std::sqrt(nx * nx + ny * ny) - 1.0) * std::min(rx, ry);
    };
}

std::function<Rgb(int, int)> verticalGradient(Rgb top, Rgb bottom, int height)
{
    return [=](int, int y) { return mixed(top, bottom, height > 1 ? y / double(height - 1) : 0.0); };
}

Uint32 hashOf(const std::string& text)
{
    Uint32 h = 2166136261u;
    for (unsigned char c : text)
        h = (h ^ c) * 16777619u;
    return h;
}

} // namespace

Painter::~Painter()
{
    for (auto& [key, pair] : m_fonts) {
        if (pair.fill)
            TTF_CloseFont(pair.fill);
        if (pair.outline)
            TTF_CloseFont(pair.outline);
    }
}

bool Painter::open(const std::string& labelFont, const std::string& digitFont)
{
    m_labelFont = labelFont;
    m_digitFont = digitFont;
    return fontAt(m_labelFont, 16) && fontAt(m_digitFont, 16);
}

const Painter::FontPair* Painter::fontAt(const std::string& file, int size) const
{
    const auto key = std::make_pair(file, size);
    auto found = m_fonts.find(key);
    if (found != m_fonts.end())
        return &found->second;
    FontPair pair;
    pair.fill = TTF_OpenFont(file.c_str(), size);
    pair.outline = TTF_OpenFont(file.c_str(), size);
    if (!pair.fill || !pair.outline) {
        if (pair.fill)
            TTF_CloseFont(pair.fill);
        if (pair.outline)
            TTF_CloseFont(pair.outline);
        return nullptr;
    }
    TTF_SetFontOutline(pair.outline, std::max(1, size / 14));
    return &m_fonts.emplace(key, pair).first->second;
}

Rgb Painter::familyOf(const std::string& path)
{
    static const std::pair<const char*, Rgb> kFamilies[] = {
        {"Image/TopLayer/", {52, 101, 164}},   {"Image/LoginLayer/", {32, 140, 140}},
        {"Image/PublicUI/", {214, 120, 36}},   {"Image/PveLayer/", {70, 150, 60}},
        {"Image/PvpLayer/", {190, 50, 50}},    {"Image/ShelfLayer/", {140, 95, 55}},
        {"Image/BackPack/", {120, 80, 170}},   {"Image/GoodIcon/", {200, 170, 30}},
        {"Image/RubricImage/", {110, 110, 120}}, {"Image/Animation/", {210, 80, 150}},
        {"New_Graphics/", {90, 90, 200}},      {"Data/", {230, 200, 40}},
    };
    for (const auto& [prefix, colour] : kFamilies) {
        if (path.rfind(prefix, 0) == 0)
            return colour;
    }
    // Anything else (the bare names looked up through the search paths): slate, varied a little.
    const Uint32 h = hashOf(path.substr(0, path.rfind('/') + 1));
    return {static_cast<Uint8>(80 + h % 40), static_cast<Uint8>(90 + (h >> 8) % 40), static_cast<Uint8>(110 + (h >> 16) % 40)};
}

SDL_Surface* Painter::paint(int width, int height, const std::string& shape, const std::string& label,
                            const std::string& path, const std::string& labelAt) const
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return nullptr;
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 0, 0, 0, 0));
    // Vary the shade a little per picture so that neighbours of one folder stay distinguishable.
    const double shade = 0.85 + (hashOf(path) % 31) / 100.0;
    paintInto(surface, SDL_Rect{0, 0, width, height}, shape, label, scaled(familyOf(path), shade), 0, 0, labelAt);
    return surface;
}

void Painter::paintInto(SDL_Surface* s, const SDL_Rect& a, const std::string& shape, const std::string& label,
                        Rgb base, int frame, int frames, const std::string& labelAt) const
{
    const Rgb light = mixed(base, Rgb{255, 255, 255}, 0.45);
    const Rgb dark = scaled(base, 0.45);
    const int minSide = std::min(a.w, a.h);
    const double border = std::clamp(minSide / 24.0, 1.0, 4.0);
    SDL_Rect labelArea = a;

    if (frames > 0) {
        // An animation frame: a ring with a dot that walks round it, and the frame number.
        fillShape(s, a, ellipse(a), [&](int, int) { return mixed(base, light, 0.3); }, dark, border * 2, 0.75);
        const double angle = 2.0 * kPi * frame / frames - kPi / 2;
        const int dot = std::max(4, minSide / 5);
        SDL_Rect d{a.x + int(a.w / 2.0 + std::cos(angle) * (a.w / 2.0 - dot)) - dot / 2,
                   a.y + int(a.h / 2.0 + std::sin(angle) * (a.h / 2.0 - dot)) - dot / 2, dot, dot};
        fillShape(s, d, ellipse(d), [&](int, int) { return Rgb{255, 255, 255}; }, dark, 1.0, 1.0);
        labelArea = SDL_Rect{a.x + a.w / 6, a.y + a.h / 4, a.w * 2 / 3, a.h / 2};
        placeLabel(s, a, labelArea, label, 96, labelAt);
        return;
    }

    if (shape == "background" || shape == "map") {
        fillShape(s, a, roundedBox(a, 0), verticalGradient(light, scaled(base, 0.8), a.h), dark, border, 1.0);
        // A grid of lighter lines (roads on a map) every 160 units, so scrolling is visible.
        const int step = shape == "map" ? 160 : 120;
        for (int y = step; y < a.h; y += step)
            for (int x = 0; x < a.w; ++x)
                for (int t = 0; t < 3; ++t)
                    blendPixel(s, a.x + x, a.y + y + t, light, 0.6);
        for (int x = step; x < a.w; x += step)
            for (int y = 0; y < a.h; ++y)
                for (int t = 0; t < 3; ++t)
                    blendPixel(s, a.x + x + t, a.y + y, light, 0.6);
        if (shape == "map") {
            // The label again every 320 units, with its height, so any part of a tall map can be read.
            if (labelAt == "none")
                return;
            for (int y = 0; y + 80 <= a.h; y += 320)
                drawLabel(s, SDL_Rect{a.x + 20, a.y + y + 20, a.w - 40, 60}, label + " y" + std::to_string(a.h - y), 40);
            return;
        }
        labelArea = SDL_Rect{a.x + a.w / 10, a.y + a.h / 3, a.w * 8 / 10, std::min(a.h / 3, 120)};
        placeLabel(s, a, labelArea, label, 72, labelAt);
        return;
    }
    if (shape == "button") {
        fillShape(s, a, roundedBox(a, minSide / 3.0), verticalGradient(light, base, a.h), dark, border * 1.5, 1.0);
        labelArea = SDL_Rect{a.x + a.w / 12, a.y + a.h / 5, a.w * 10 / 12, a.h * 3 / 5};
    } else if (shape == "panel") {
        fillShape(s, a, roundedBox(a, std::min(18.0, minSide / 4.0)), verticalGradient(light, mixed(base, light, 0.5), a.h),
                  dark, border * 1.5, 0.92);
        labelArea = a.h > 160 ? SDL_Rect{a.x + a.w / 10, a.y + 14, a.w * 8 / 10, std::min(44, a.h / 5)}
                              : SDL_Rect{a.x + a.w / 10, a.y + a.h / 5, a.w * 8 / 10, a.h * 3 / 5};
    } else if (shape == "round") {
        fillShape(s, a, ellipse(a), verticalGradient(light, base, a.h), dark, border * 1.5, 1.0);
        labelArea = SDL_Rect{a.x + a.w / 6, a.y + a.h / 4, a.w * 2 / 3, a.h / 2};
    } else if (shape == "bar") {
        fillShape(s, a, roundedBox(a, a.h / 2.0), verticalGradient(light, base, a.h), dark, std::max(1.0, a.h / 10.0), 1.0);
        labelArea = SDL_Rect{a.x + a.h / 2, a.y + a.h / 8, a.w - a.h, a.h * 3 / 4};
    } else if (shape == "building") {
        // Roof (a triangle of the top quarter) over a body with a grid of windows.
        const int roof = a.h / 4;
        SDL_Rect body{a.x + a.w / 10, a.y + roof, a.w * 8 / 10, a.h - roof};
        fillShape(s, body, roundedBox(body, 4), verticalGradient(light, base, body.h), dark, border, 1.0);
        for (int y = 0; y < roof; ++y) {
            const int half = int((a.w / 2.0) * (y + 1) / roof);
            for (int x = a.w / 2 - half; x < a.w / 2 + half; ++x)
                blendPixel(s, a.x + x, a.y + y, dark, 1.0);
        }
        const int win = std::max(4, body.w / 8);
        for (int wy = body.y + body.h / 2; wy + win < body.y + body.h - win; wy += win * 2)
            for (int wx = body.x + win; wx + win < body.x + body.w - win / 2; wx += win * 2) {
                SDL_Rect w{wx, wy, win, win};
                fillShape(s, w, roundedBox(w, 1), [](int, int) { return Rgb{255, 240, 160}; }, dark, 1.0, 1.0);
            }
        labelArea = SDL_Rect{body.x + 4, body.y + 4, body.w - 8, std::max(12, body.h / 3)};
    } else if (shape == "picture") {
        // A framed checker picture.
        const int cell = std::max(8, minSide / 8);
        fillShape(s, a, roundedBox(a, 4),
                  [&](int x, int y) { return ((x / cell + y / cell) % 2) ? light : mixed(base, light, 0.7); },
                  dark, border * 2, 1.0);
        labelArea = SDL_Rect{a.x + a.w / 10, a.y + a.h / 3, a.w * 8 / 10, a.h / 3};
    } else {  // icon and anything unknown
        fillShape(s, a, roundedBox(a, minSide / 5.0), verticalGradient(light, base, a.h), dark, border * 1.5, 1.0);
        labelArea = SDL_Rect{a.x + a.w / 10, a.y + a.h / 4, a.w * 8 / 10, a.h / 2};
    }
    placeLabel(s, a, labelArea, label, 64, labelAt);
}

SDL_Rect Painter::cornerLabelArea(const SDL_Rect& a)
{
    const int inset = std::max(3, std::min(a.w, a.h) / 12);
    const int h = std::clamp(a.h / 5, 12, 18);
    const int w = std::max(4, a.w * 7 / 10 - inset);
    return SDL_Rect{a.x + a.w - inset - w, a.y + a.h - inset - h, w, h};
}

void Painter::placeLabel(SDL_Surface* s, const SDL_Rect& whole, const SDL_Rect& centred, const std::string& text,
                         int maxSize, const std::string& labelAt) const
{
    if (labelAt == "none")
        return;
    if (labelAt == "corner") {
        drawLabel(s, cornerLabelArea(whole), text, 16);
        return;
    }
    drawLabel(s, centred, text, maxSize);
}

void Painter::drawLabel(SDL_Surface* target, const SDL_Rect& area, const std::string& text, int maxSize) const
{
    if (text.empty() || area.w < 4 || area.h < 4)
        return;
    // Largest size that fits the area, down to a legible minimum (then it is clipped).
    int size = std::clamp(int(area.h * 0.8), 6, maxSize);
    const FontPair* font = nullptr;
    for (; size >= 6; size -= size > 24 ? 3 : 1) {
        font = fontAt(m_labelFont, size);
        int w = 0;
        int h = 0;
        if (font && TTF_SizeUTF8(font->outline, text.c_str(), &w, &h) == 0 && w <= area.w && h <= area.h + size / 3)
            break;
    }
    if (!font)
        font = fontAt(m_labelFont, 6);
    if (!font)
        return;
    SDL_Surface* outline = TTF_RenderUTF8_Blended(font->outline, text.c_str(), SDL_Color{30, 20, 20, 255});
    SDL_Surface* fill = TTF_RenderUTF8_Blended(font->fill, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (outline && fill) {
        SDL_Rect clip = area;
        SDL_SetClipRect(target, &clip);
        SDL_Rect at{area.x + (area.w - outline->w) / 2, area.y + (area.h - outline->h) / 2, 0, 0};
        SDL_BlitSurface(outline, nullptr, target, &at);
        const int shift = TTF_GetFontOutline(font->outline);
        SDL_Rect inner{at.x + shift, at.y + shift, 0, 0};
        SDL_BlitSurface(fill, nullptr, target, &inner);
        SDL_SetClipRect(target, nullptr);
    }
    SDL_FreeSurface(outline);
    SDL_FreeSurface(fill);
}

SDL_Surface* Painter::renderGlyph(char glyph, int size) const
{
    const FontPair* font = fontAt(m_digitFont, size);
    if (!font)
        return nullptr;
    const char text[2] = {glyph, 0};
    SDL_Surface* outline = TTF_RenderUTF8_Blended(font->outline, text, SDL_Color{90, 40, 0, 255});
    SDL_Surface* fill = TTF_RenderUTF8_Blended(font->fill, text, SDL_Color{255, 220, 60, 255});
    SDL_Surface* glyphSurface = nullptr;
    if (outline && fill) {
        glyphSurface = SDL_CreateRGBSurfaceWithFormat(0, outline->w, outline->h, 32, SDL_PIXELFORMAT_RGBA32);
        if (glyphSurface) {
            SDL_FillRect(glyphSurface, nullptr, SDL_MapRGBA(glyphSurface->format, 0, 0, 0, 0));
            SDL_BlitSurface(outline, nullptr, glyphSurface, nullptr);
            const int shift = TTF_GetFontOutline(font->outline);
            SDL_Rect inner{shift, shift, 0, 0};
            SDL_BlitSurface(fill, nullptr, glyphSurface, &inner);
        }
    }
    SDL_FreeSurface(outline);
    SDL_FreeSurface(fill);
    return glyphSurface;
}

} // namespace artgen
