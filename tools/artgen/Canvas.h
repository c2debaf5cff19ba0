// Vector drawing helpers over cairo: the shapes every kind of picture is built from (rounded boxes,
// stars, hearts, clouds), filled with gradients, outlined in the palette's ink and lifted by a soft
// shadow. A Canvas draws into a cairo image surface it owns; toSurface() hands the pixels over as an
// SDL RGBA surface (alpha not premultiplied) for saving. One thread per Canvas.
#pragma once

#include "Palette.h"

#include <SDL.h>
#include <cairo.h>

#include <string>

namespace artgen {

struct Box {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    Box inset(double d) const { return {x + d, y + d, w - 2 * d, h - 2 * d}; }
    double cx() const { return x + w / 2; }
    double cy() const { return y + h / 2; }
    double minSide() const { return w < h ? w : h; }
};

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    bool ok() const { return m_cr != nullptr; }
    cairo_t* cr() const { return m_cr; }
    Box bounds() const { return {0, 0, double(m_width), double(m_height)}; }

    // Paths (the current path is replaced).
    void roundedBox(const Box& b, double radius);
    void ellipse(const Box& b);
    void star(double cx, double cy, double outer, double inner, int points = 5);
    void heart(const Box& b);
    void cloud(const Box& b);

    // Paint the current path: a vertical gradient from `top` to `bottom`, then an outline.
    void fillVertical(const Box& b, Colour top, Colour bottom, bool keepPath = true);
    void fill(Colour c, bool keepPath = true);
    void outline(Colour c, double width, bool keepPath = false);
    // A blurred copy of the current path's shape, offset downwards, drawn under what follows.
    void softShadow(double offset, double blur, Colour c = palette::kShadow);
    // A glossy band over the upper part of the current path (buttons, badges).
    void gloss(const Box& b, double alpha = 0.35);

    void setSource(Colour c);

    // Copies the pixels into a new SDL RGBA32 surface (caller frees); nullptr on failure.
    SDL_Surface* toSurface() const;
    // Writes the pixels as an RGBA PNG file (no SDL involved, so workers may write at once).
    bool writePng(const std::string& file) const;
    // Copies the pixels into an area of an existing RGBA32 surface, replacing what is there.
    void copyInto(SDL_Surface* target, int x, int y) const;

private:
    int m_width;
    int m_height;
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cr = nullptr;
};

} // namespace artgen
