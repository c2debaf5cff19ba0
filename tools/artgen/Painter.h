// Draws placeholder pictures into SDL surfaces: a shape that suits the picture's role, in a colour
// family chosen by its folder, with its short name written on it so a screenshot can be read.
// Painter owns its opened TTF fonts (closed on destruction); one thread only. SDL_ttf must be
// initialised by the caller for the Painter's lifetime.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>

namespace artgen {

struct Rgb {
    Uint8 r = 0;
    Uint8 g = 0;
    Uint8 b = 0;
};

class Painter {
public:
    Painter() = default;
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // The label font (must cover CJK) and the bitmap-digit font; false when either cannot be opened.
    [[nodiscard]] bool open(const std::string& labelFont, const std::string& digitFont);

    // A new RGBA surface of the given size (caller frees), painted with the shape and label; the
    // label goes where `labelAt` says ("centre", "corner" or "none", see PictureEntry).
    SDL_Surface* paint(int width, int height, const std::string& shape, const std::string& label,
                       const std::string& path, const std::string& labelAt = "centre") const;
    // Paints into an area of an existing RGBA surface. `frame`/`frames` vary the drawing of animation
    // frames so that a running animation visibly moves (frames 0 means a still picture).
    void paintInto(SDL_Surface* target, const SDL_Rect& area, const std::string& shape,
                   const std::string& label, Rgb base, int frame = 0, int frames = 0,
                   const std::string& labelAt = "centre") const;
    // The area a corner label takes: a low strip along the lower right edge, inside the border.
    static SDL_Rect cornerLabelArea(const SDL_Rect& area);
    // One glyph of a bitmap font: a new surface (caller frees), yellow with a dark outline.
    SDL_Surface* renderGlyph(char glyph, int size) const;

    // The colour family of a resource folder ("Image/PveLayer/x.png" -> green), stable per folder.
    static Rgb familyOf(const std::string& path);

private:
    struct FontPair {
        TTF_Font* fill = nullptr;
        TTF_Font* outline = nullptr;
    };
    const FontPair* fontAt(const std::string& file, int size) const;
    void drawLabel(SDL_Surface* target, const SDL_Rect& area, const std::string& text, int maxSize) const;
    // Draws the label in `centred` (large) or in the corner (small), or not at all.
    void placeLabel(SDL_Surface* target, const SDL_Rect& whole, const SDL_Rect& centred, const std::string& text,
                    int maxSize, const std::string& labelAt) const;

    std::string m_labelFont;
    std::string m_digitFont;
    mutable std::map<std::pair<std::string, int>, FontPair> m_fonts;
};

} // namespace artgen
