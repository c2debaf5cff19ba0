/*
 * Draws shapes with cairo on a 32-bit image and hands the result out as a PNG file or as SDL
 * pixels. The shape methods replace the current path without painting; fill, fillVertical and
 * outline then paint it and either use it up or keep it for the next step. The usual order is
 * therefore a shape first, then shadow, fill and outline, with the path kept until the last of
 * them. Cairo stores colours multiplied by alpha, which copyInto undoes for SDL.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace artgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Divides the alpha out again, rounding to nearest: channel 64 at alpha 128 gives (16320 + 64) /
// 128 = 128. The minimum keeps a channel larger than its alpha from overflowing the byte, and
// alpha 0 is answered before the division.
Uint8 unpremultiplied(Uint8 channel, Uint8 alpha)
{
    if (alpha == 0)
        return 0;
    return static_cast<Uint8>(std::min(255, (channel * 255 + alpha / 2) / alpha));
}

} // namespace

Canvas::Canvas(int width, int height) : m_width(width), m_height(height)
{
    m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // Cairo reports failure through an object in an error state, not a null pointer, so the status
    // has to be asked.
    if (cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS)
        return;
    m_cr = cairo_create(m_surface);
    if (cairo_status(m_cr) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(m_cr);
        // Cleared so that the destructor does not destroy the context a second time.
        m_cr = nullptr;
        return;
    }
    cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas()
{
    if (m_cr)
        cairo_destroy(m_cr);
    if (m_surface)
        cairo_surface_destroy(m_surface);
}

void Canvas::setSource(Colour c)
{
    cairo_set_source_rgba(m_cr, c.r, c.g, c.b, c.a);
}

void Canvas::roundedBox(const Box& b, double radius)
{
    // Limits the radius to half the shorter side, so opposite corners cannot overlap: a box of
    // 100x20 with radius 30 gets 10. A negative radius becomes 0.
    const double r = std::max(0.0, std::min({radius, b.w / 2, b.h / 2}));
    cairo_new_path(m_cr);
    // The arcs run clockwise from the top right corner, and cairo joins each to the next with a
    // straight line, which forms the sides.
    cairo_arc(m_cr, b.x + b.w - r, b.y + r, r, -kPi / 2, 0);
    cairo_arc(m_cr, b.x + b.w - r, b.y + b.h - r, r, 0, kPi / 2);
    cairo_arc(m_cr, b.x + r, b.y + b.h - r, r, kPi / 2, kPi);
    cairo_arc(m_cr, b.x + r, b.y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(m_cr);
}

void Canvas::ellipse(const Box& b)
{
    cairo_new_path(m_cr);
    // A zero scale would put the cairo context into a lasting error state, so an empty box just
    // leaves an empty path.
    if (b.w <= 0 || b.h <= 0)
        return;
    cairo_save(m_cr);
    cairo_translate(m_cr, b.cx(), b.cy());
    cairo_scale(m_cr, b.w / 2, b.h / 2);
    cairo_arc(m_cr, 0, 0, 1, 0, 2 * kPi);
    // Undoes the scaling but keeps the path, so a later outline has the same width all round
    // instead of being stretched with the ellipse.
    cairo_restore(m_cr);
    cairo_close_path(m_cr);
}

void Canvas::star(double cx, double cy, double outer, double inner, int points)
{
    cairo_new_path(m_cr);
    for (int i = 0; i < points * 2; ++i) {
        const double r = i % 2 == 0 ? outer : inner;
        // Starts at the top and alternates outer and inner corners. Five points make ten corners,
        // 36 degrees apart.
        const double a = -kPi / 2 + i * kPi / points;
        const double x = cx + std::cos(a) * r;
        const double y = cy + std::sin(a) * r;
        if (i == 0)
            cairo_move_to(m_cr, x, y);
        else
            cairo_line_to(m_cr, x, y);
    }
    cairo_close_path(m_cr);
}

void Canvas::heart(const Box& b)
{
    cairo_new_path(m_cr);
    const double x = b.x;
    const double y = b.y;
    const double w = b.w;
    const double h = b.h;
    cairo_move_to(m_cr, x + w / 2, y + h);
    // Goes from the bottom tip up the left side to the notch at 28 percent of the height. The next
    // curve mirrors it, so the factors of both must change together to keep the heart even.
    cairo_curve_to(m_cr, x - w * 0.1, y + h * 0.55, x + w * 0.05, y - h * 0.1, x + w / 2, y + h * 0.28);
    cairo_curve_to(m_cr, x + w * 0.95, y - h * 0.1, x + w * 1.1, y + h * 0.55, x + w / 2, y + h);
    cairo_close_path(m_cr);
}

void Canvas::cloud(const Box& b)
{
    // Puffs on a flat base as separate sub-paths: filled with the nonzero rule they make one shape;
    // stroke them first and fill over the strokes to get an outline of the union.
    cairo_new_path(m_cr);
    const struct {
        double x, y, r;
    } puffs[] = {{0.25, 0.60, 0.22}, {0.45, 0.42, 0.30}, {0.66, 0.48, 0.26}, {0.80, 0.62, 0.18}};
    for (const auto& p : puffs) {
        // Centres are fractions of the box, but radii follow its shorter side, so puffs stay round
        // in a wide box. With a shorter side of 100 the second puff has radius 100 * 0.30 * 1.2 =
        // 36.
        const double r = b.minSide() * p.r * 1.2;
        // Without a new sub-path cairo would draw a line from the end of the previous circle to
        // the start of this one.
        cairo_new_sub_path(m_cr);
        cairo_arc(m_cr, b.x + b.w * p.x, b.y + b.h * p.y, r, 0, 2 * kPi);
    }
    cairo_new_sub_path(m_cr);
    const double top = b.y + b.h * 0.55;
    const double bottom = b.y + b.h * 0.85;
    // Two half circles joined by straight lines form the base. In a box 100 high it spans 55 to
    // 85, so the caps have radius 15.
    cairo_arc(m_cr, b.x + b.w * 0.18, (top + bottom) / 2, (bottom - top) / 2, kPi / 2, 3 * kPi / 2);
    cairo_arc(m_cr, b.x + b.w * 0.84, (top + bottom) / 2, (bottom - top) / 2, -kPi / 2, kPi / 2);
    cairo_close_path(m_cr);
}

void Canvas::fillVertical(const Box& b, Colour top, Colour bottom, bool keepPath)
{
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, b.y, 0, b.y + b.h);
    cairo_pattern_add_color_stop_rgba(gradient, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(gradient, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(m_cr, gradient);
    keepPath ? cairo_fill_preserve(m_cr) : cairo_fill(m_cr);
    // Only drops this method's own reference; the context keeps its own for as long as the
    // gradient is its source.
    cairo_pattern_destroy(gradient);
}

void Canvas::fill(Colour c, bool keepPath)
{
    setSource(c);
    keepPath ? cairo_fill_preserve(m_cr) : cairo_fill(m_cr);
}

// The line is centred on the path, so half of its width lies outside the shape.
void Canvas::outline(Colour c, double width, bool keepPath)
{
    setSource(c);
    cairo_set_line_width(m_cr, width);
    keepPath ? cairo_stroke_preserve(m_cr) : cairo_stroke(m_cr);
}

void Canvas::softShadow(double offset, double blur, Colour c)
{
    // Painting uses up the path, so a copy is kept for each pass and for putting the path back at
    // the end.
    cairo_path_t* path = cairo_copy_path(m_cr);
    cairo_save(m_cr);
    cairo_translate(m_cr, 0, offset);
    // A blur by strokes: wide faint strokes outside, the plain shape inside.
    const int steps = 6;
    for (int i = steps; i >= 1; --i) {
        cairo_new_path(m_cr);
        cairo_append_path(m_cr, path);
        cairo_set_source_rgba(m_cr, c.r, c.g, c.b, c.a / steps);
        // A blur of 6 gives widths 12, 10, 8, 6, 4 and 2, reaching 6 units out. Each stroke has a
        // sixth of the alpha, and they add up towards the edge of the shape.
        cairo_set_line_width(m_cr, blur * 2.0 * i / steps);
        cairo_stroke(m_cr);
    }
    cairo_new_path(m_cr);
    cairo_append_path(m_cr, path);
    cairo_set_source_rgba(m_cr, c.r, c.g, c.b, c.a);
    cairo_fill(m_cr);
    cairo_restore(m_cr);
    // With the offset undone, the path returns to its original place, and the caller can go on to
    // paint the shape itself over the shadow.
    cairo_new_path(m_cr);
    cairo_append_path(m_cr, path);
    cairo_path_destroy(path);
}

void Canvas::gloss(const Box& b, double alpha)
{
    cairo_save(m_cr);
    // Keeps the shine inside the current shape. The path stays and is filled along with the
    // rectangle, but below 55 percent of the box the gradient continues with alpha 0, so nothing
    // shows there.
    cairo_clip_preserve(m_cr);
    cairo_pattern_t* shine = cairo_pattern_create_linear(0, b.y, 0, b.y + b.h * 0.55);
    cairo_pattern_add_color_stop_rgba(shine, 0, 1, 1, 1, alpha);
    cairo_pattern_add_color_stop_rgba(shine, 1, 1, 1, 1, 0);
    cairo_set_source(m_cr, shine);
    cairo_rectangle(m_cr, b.x, b.y, b.w, b.h * 0.55);
    cairo_fill(m_cr);
    cairo_pattern_destroy(shine);
    // Lifts the clip but does not bring back the path, which the fill has used up; a shape must be
    // set again before more painting.
    cairo_restore(m_cr);
}

// The caller owns the returned surface and must free it with SDL_FreeSurface.
SDL_Surface* Canvas::toSurface() const
{
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, m_width, m_height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out)
        return nullptr;
    copyInto(out, 0, 0);
    return out;
}

bool Canvas::writePng(const std::string& file) const
{
    return m_surface && cairo_surface_write_to_png(m_surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
}

// Replaces target pixels, alpha included, instead of blending. Rows and columns outside the target
// are skipped, so the position may be negative or reach past its edge.
void Canvas::copyInto(SDL_Surface* target, int x0, int y0) const
{
    if (!m_surface || !target)
        return;
    // Cairo may still hold back drawing; it must be finished before the pixels are read directly.
    cairo_surface_flush(m_surface);
    const unsigned char* data = cairo_image_surface_get_data(m_surface);
    const int stride = cairo_image_surface_get_stride(m_surface);
    for (int y = 0; y < m_height; ++y) {
        const int ty = y0 + y;
        if (ty < 0 || ty >= target->h)
            continue;
        const auto* src = reinterpret_cast<const uint32_t*>(data + y * stride);
        // Steps in units of 32 bits, so the target must have four bytes per pixel.
        auto* dst = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) + ty * target->pitch);
        for (int x = 0; x < m_width; ++x) {
            const int tx = x0 + x;
            if (tx < 0 || tx >= target->w)
                continue;
            const uint32_t p = src[x];
            // Cairo stores each pixel as one 32-bit number with alpha in the top byte, so these
            // shifts do not depend on the byte order of the machine.
            const Uint8 a = p >> 24;
            dst[tx] = SDL_MapRGBA(target->format, unpremultiplied((p >> 16) & 0xff, a), unpremultiplied((p >> 8) & 0xff, a),
                                  unpremultiplied(p & 0xff, a), a);
        }
    }
}

} // namespace artgen
