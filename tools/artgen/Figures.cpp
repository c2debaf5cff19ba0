/*
 * Draws named cartoon pictures, from small badges to whole scenes, by laying simple shapes over
 * one another on a Canvas. drawFigure() finds the name in one table and runs its function with a
 * box, whose sides set most positions and sizes, and a FigureContext giving accent colour,
 * variant, icon and text helper. Scenes reuse the smaller figures with boxes of their own. Later
 * shapes cover earlier ones, so call order decides what shows. They share the canvas's single
 * current path: build it, shade it, paint it. Nothing here clips to the box, and streets and hills
 * run past its edges.
 */
#include "Figures.h"

#include <cairo.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>

namespace artgen {

namespace {

// Cairo angles are in radians and grow from the positive x axis towards positive y, which is
// clockwise on screen: 0 is right, half of pi is down, pi is left. An arc from pi to 2 * pi is
// therefore an upper half circle, as in caps, domes and shackles, and one from 0 to pi a lower
// half, as in the awning.
constexpr double kPi = 3.14159265358979323846;
using palette::darker;
using palette::lighter;
using palette::mix;

// Fills the current path with a vertical gradient and outlines it in ink.
void paintPath(Canvas& c, const Box& b, Colour top, Colour bottom, double line)
{
    // The fill has to keep the path because the outline needs the same shape; the outline then
    // drops it, so the next shape starts clean. The stroke is centred on the path, so half of
    // `line` falls outside the shape.
    c.fillVertical(b, top, bottom, true);
    c.outline(palette::kInk, line, false);
}

// The ellipse is exactly 2 * r wide, and the outline adds another line / 2 all round. Callers that
// must stay within a box have to leave room for that.
void disc(Canvas& c, double cx, double cy, double r, Colour fill, double line)
{
    const Box b{cx - r, cy - r, 2 * r, 2 * r};
    c.ellipse(b);
    paintPath(c, b, lighter(fill, 0.25), fill, line);
}

// Has no outline and leaves no path behind. It paints with whatever cairo operator is set, which
// stamp() uses to turn dots into holes.
void dot(Canvas& c, double cx, double cy, double r, Colour fill)
{
    c.ellipse(Box{cx - r, cy - r, 2 * r, 2 * r});
    c.fill(fill, false);
}

// The arc runs from 27 to 153 degrees, through the lowest point of the circle, so the mouth curves
// upwards at its ends. It is an open path that is stroked and not filled.
void smile(Canvas& c, double cx, double cy, double r, double line)
{
    cairo_new_path(c.cr());
    cairo_arc(c.cr(), cx, cy, r, kPi * 0.15, kPi * 0.85);
    c.outline(palette::kInk, line);
}

// A round friendly face: eyes, rosy cheeks, a smile.
void face(Canvas& c, double cx, double cy, double r, double line)
{
    disc(c, cx, cy, r, palette::kSkin, line);
    dot(c, cx - r * 0.36, cy - r * 0.05, r * 0.11, palette::kInk);
    dot(c, cx + r * 0.36, cy - r * 0.05, r * 0.11, palette::kInk);
    // Both highlights move right and up by the same amount, so the light seems to come from one
    // side. With r = 100 an eye has radius 11 and its highlight radius 4, set 3 right and 5 up,
    // which keeps it inside the eye.
    dot(c, cx - r * 0.33, cy - r * 0.10, r * 0.04, palette::kWhite);
    dot(c, cx + r * 0.39, cy - r * 0.10, r * 0.04, palette::kWhite);
    // Alpha 0.6 lets the skin show through, so the cheeks must come after the face disc.
    dot(c, cx - r * 0.58, cy + r * 0.25, r * 0.14, Colour{1, 0.55, 0.55, 0.6});
    dot(c, cx + r * 0.58, cy + r * 0.25, r * 0.14, Colour{1, 0.55, 0.55, 0.6});
    smile(c, cx, cy + r * 0.15, r * 0.32, line * 0.8);
}

// A body: a rounded trapezoid from the shoulders down.
void body(Canvas& c, const Box& b, Colour cloth, double line)
{
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    // Pulls the two ends of the flat top edge inwards. It runs from 0.40 to 0.60 of the width, and
    // the shoulder curves fall from there to the full width at the bottom.
    const double r = b.w * 0.18;
    cairo_move_to(cr, b.x + b.w * 0.22 + r, b.y);
    cairo_line_to(cr, b.x + b.w * 0.78 - r, b.y);
    cairo_curve_to(cr, b.x + b.w * 0.95, b.y, b.x + b.w, b.y + b.h * 0.3, b.x + b.w, b.y + b.h);
    cairo_line_to(cr, b.x, b.y + b.h);
    cairo_curve_to(cr, b.x, b.y + b.h * 0.3, b.x + b.w * 0.05, b.y, b.x + b.w * 0.22 + r, b.y);
    cairo_close_path(cr);
    // The shadow is taken from the current path, so it comes after the path is closed and before
    // paintPath(), which uses the path up.
    c.softShadow(line, line * 2);
    paintPath(c, b, lighter(cloth, 0.2), darker(cloth, 0.15), line);
}

// Paints from back to front: buns and hair, dress, collar and bow, then the face, and the fringe
// last so that it lies over the forehead. Moving face() earlier would let the collar cover the
// chin.
void hostess(Canvas& c, const Box& b, const FigureContext&)
{
    // The pen scales with the box but has a floor that keeps small pictures readable: a smaller
    // side of 300 gives 5, while 60 would give 1 and is raised to 1.5.
    const double line = std::max(1.5, b.minSide() / 60);
    const double headR = b.w * 0.27;
    const double cx = b.cx();
    const double headY = b.y + b.h * 0.28;
    const Colour hair{0.45, 0.25, 0.15};
    // Hair behind the head, two buns.
    disc(c, cx - headR * 0.95, headY - headR * 0.75, headR * 0.38, hair, line);
    disc(c, cx + headR * 0.95, headY - headR * 0.75, headR * 0.38, hair, line);
    // The hair is 2.24 head radii wide against 2 for the face, and reaches above and below it, so
    // a rim stays visible once face() has covered the middle.
    c.ellipse(Box{cx - headR * 1.12, headY - headR * 1.1, headR * 2.24, headR * 2.3});
    // The gradient spans the whole figure box and not just this shape, so each part painted with
    // `b` takes the shade that belongs to its height in the picture.
    paintPath(c, b, lighter(hair, 0.2), hair, line);
    body(c, Box{b.x + b.w * 0.18, b.y + b.h * 0.52, b.w * 0.64, b.h * 0.46}, Colour{0.95, 0.45, 0.55}, line);
    // A white collar and a bow.
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, cx - b.w * 0.16, b.y + b.h * 0.53);
    cairo_line_to(cr, cx, b.y + b.h * 0.62);
    cairo_line_to(cr, cx + b.w * 0.16, b.y + b.h * 0.53);
    cairo_close_path(cr);
    paintPath(c, b, palette::kWhite, palette::kCream, line);
    // The two loops of the bow are one triangle mirrored by the sign of `side`. They meet at cx,
    // and the knot drawn afterwards hides the joint.
    for (int side : {-1, 1}) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx, b.y + b.h * 0.62);
        cairo_line_to(cr, cx + side * b.w * 0.12, b.y + b.h * 0.58);
        cairo_line_to(cr, cx + side * b.w * 0.12, b.y + b.h * 0.67);
        cairo_close_path(cr);
        paintPath(c, b, palette::kGold, palette::kGoldDeep, line);
    }
    dot(c, cx, b.y + b.h * 0.625, b.w * 0.03, palette::kGoldDeep);
    face(c, cx, headY, headR, line);
    // A fringe over the forehead.
    cairo_new_path(cr);
    cairo_arc(cr, cx, headY - headR * 0.05, headR * 1.02, kPi * 1.05, kPi * 1.95);
    // The arc ends at the right temple. This curve leads back to the left one along the lower edge
    // of the fringe, and closing the path joins the small gap that remains.
    cairo_curve_to(cr, cx + headR * 0.5, headY - headR * 0.55, cx - headR * 0.5, headY - headR * 0.55,
                   cx - headR * 1.0, headY - headR * 0.25);
    cairo_close_path(cr);
    paintPath(c, b, lighter(hair, 0.2), hair, line);
}

// The apron ends at 0.98 of the height, the same as the body (0.62 + 0.36 and 0.55 + 0.43), so the
// two hems line up. Change both together. Shirt and cap share the accent colour.
void shopman(Canvas& c, const Box& b, const FigureContext& ctx)
{
    const double line = std::max(1.5, b.minSide() / 60);
    const double headR = b.w * 0.26;
    const double cx = b.cx();
    const double headY = b.y + b.h * 0.32;
    const Colour shirt = ctx.accent;
    body(c, Box{b.x + b.w * 0.14, b.y + b.h * 0.55, b.w * 0.72, b.h * 0.43}, shirt, line);
    // An apron with a pocket.
    c.roundedBox(Box{cx - b.w * 0.2, b.y + b.h * 0.62, b.w * 0.4, b.h * 0.36}, b.w * 0.05);
    paintPath(c, b, palette::kWhite, palette::kPaperDeep, line);
    c.roundedBox(Box{cx - b.w * 0.09, b.y + b.h * 0.74, b.w * 0.18, b.h * 0.1}, b.w * 0.03);
    c.outline(palette::kInk, line * 0.8);
    face(c, cx, headY, headR, line);
    // A moustache and a cap with a peak.
    for (int side : {-1, 1}) {
        // An ellipse is placed by its left edge, so the sides are not simply negated: the left
        // half spans -0.42 to -0.02 head radii and the right half 0.02 to 0.42, leaving a narrow
        // gap under the nose.
        c.ellipse(Box{cx + (side < 0 ? -headR * 0.42 : 0.02 * headR), headY + headR * 0.18, headR * 0.4, headR * 0.18});
        c.fill(Colour{0.35, 0.2, 0.1}, false);
    }
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_arc(cr, cx, headY - headR * 0.35, headR * 0.95, kPi, 2 * kPi);
    cairo_close_path(cr);
    paintPath(c, b, lighter(shirt, 0.3), shirt, line);
    // The peak is wider than the cap and is painted after it, which hides the cap's straight lower
    // edge.
    c.roundedBox(Box{cx - headR * 1.2, headY - headR * 0.45, headR * 2.4, headR * 0.25}, headR * 0.12);
    paintPath(c, b, darker(shirt, 0.1), darker(shirt, 0.3), line);
}

void starFigure(Canvas& c, const Box& b, const FigureContext&, bool lit)
{
    const double r = b.minSide() * 0.48;
    const double line = std::max(1.0, r / 10);
    c.star(b.cx(), b.cy() + r * 0.06, r - line, (r - line) * 0.48);
    c.softShadow(line * 0.8, line);
    if (lit) {
        paintPath(c, b, lighter(palette::kGold, 0.4), palette::kGoldDeep, line);
        c.star(b.cx() - r * 0.12, b.cy() - r * 0.1, r * 0.25, r * 0.1);
        c.fill(Colour{1, 1, 1, 0.7}, false);
    } else {
        paintPath(c, b, palette::kGrey, darker(palette::kGrey, 0.25), line);
    }
}

void crown(Canvas& c, const Box& b, const FigureContext&)
{
    const double line = std::max(1.0, b.minSide() / 16);
    // The crown's points touch the edges of `k`, so the inset keeps their outline from being drawn
    // right on the border of the box.
    const Box k = b.inset(line);
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, k.x + k.w * 0.08, k.y + k.h * 0.95);
    cairo_line_to(cr, k.x, k.y + k.h * 0.25);
    cairo_line_to(cr, k.x + k.w * 0.3, k.y + k.h * 0.55);
    cairo_line_to(cr, k.x + k.w * 0.5, k.y + k.h * 0.05);
    cairo_line_to(cr, k.x + k.w * 0.7, k.y + k.h * 0.55);
    cairo_line_to(cr, k.x + k.w, k.y + k.h * 0.25);
    cairo_line_to(cr, k.x + k.w * 0.92, k.y + k.h * 0.95);
    cairo_close_path(cr);
    c.softShadow(line * 0.5, line);
    paintPath(c, k, lighter(palette::kGold, 0.3), palette::kGoldDeep, line);
    dot(c, k.x + k.w * 0.5, k.y + k.h * 0.7, k.minSide() * 0.1, palette::kRed);
}

// A postage-stamp: a perforated edge round a picture (a heart, or the icon) and a number of stars.
void stamp(Canvas& c, const Box& b, const FigureContext& ctx)
{
    const double line = std::max(1.0, b.minSide() / 40);
    const Box s = b.inset(b.minSide() * 0.06);
    // The remainder gives three tints, with mix weights of 0, 1/3 and 2/3. Variants 0 and 3
    // therefore look alike.
    const Colour tint = mix(ctx.accent, palette::kRed, (ctx.variant % 3) / 3.0);
    c.roundedBox(s, 2);
    c.softShadow(line, line * 2);
    c.fill(palette::kWhite, true);
    // The perforation: bites along every edge.
    cairo_t* cr = c.cr();
    // Bites have radius 0.7 * bite and stand 2.2 * bite apart, which leaves teeth of 0.8 * bite. A
    // side of 140 gives bite = 10 and centres at 10, 32, 54, 76, 98 and 120; the loop limit keeps
    // a bite from landing on the far corner.
    const double bite = s.minSide() / 14;
    cairo_save(cr);
    // With CLEAR a fill erases pixels to transparent, so the white passed to dot() has no effect.
    // The save and restore around the loops matter: without them the picture painted next would be
    // erased too.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    for (double x = s.x + bite; x < s.x + s.w - bite / 2; x += bite * 2.2) {
        dot(c, x, s.y, bite * 0.7, palette::kWhite);
        dot(c, x, s.y + s.h, bite * 0.7, palette::kWhite);
    }
    for (double y = s.y + bite; y < s.y + s.h - bite / 2; y += bite * 2.2) {
        dot(c, s.x, y, bite * 0.7, palette::kWhite);
        dot(c, s.x + s.w, y, bite * 0.7, palette::kWhite);
    }
    cairo_restore(cr);
    const Box inner = s.inset(bite * 1.6);
    c.roundedBox(inner, 2);
    paintPath(c, inner, lighter(tint, 0.5), tint, line);
    // The icon needs a name, a text helper and a successful drawEmoji(). If one of these is
    // missing, control falls through to the heart, so the stamp is not left empty.
    if (!ctx.icon.empty() && ctx.text && ctx.text->drawEmoji(c, ctx.icon, inner.inset(inner.minSide() * 0.18)))
        return;
    c.heart(inner.inset(inner.minSide() * 0.22));
    paintPath(c, inner, palette::kWhite, palette::kPaper, line);
}

void lock(Canvas& c, const Box& b, const FigureContext&)
{
    const double line = std::max(1.0, b.minSide() / 14);
    const Box k = b.inset(line);
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    // The shackle is the same arc stroked twice: wide in ink, then half as wide in grey, which
    // leaves an ink edge of 0.8 * line on either side. outline() drops the path, so the arc is
    // built again in between.
    cairo_arc(cr, k.cx(), k.y + k.h * 0.42, k.w * 0.26, kPi, 2 * kPi);
    c.outline(palette::kInk, line * 3.2);
    cairo_new_path(cr);
    cairo_arc(cr, k.cx(), k.y + k.h * 0.42, k.w * 0.26, kPi, 2 * kPi);
    c.outline(palette::kGrey, line * 1.6);
    // The body starts at the height where the shackle's arc ends, and being painted later it
    // covers the two open ends.
    const Box bodyBox{k.x + k.w * 0.12, k.y + k.h * 0.42, k.w * 0.76, k.h * 0.56};
    c.roundedBox(bodyBox, k.w * 0.12);
    paintPath(c, bodyBox, lighter(palette::kGold, 0.2), palette::kGoldDeep, line);
    dot(c, k.cx(), bodyBox.y + bodyBox.h * 0.45, k.w * 0.08, palette::kInk);
}

void clock(Canvas& c, const Box& b, const FigureContext& ctx, bool alarm)
{
    const double line = std::max(1.0, b.minSide() / 18);
    const double r = b.minSide() * 0.44;
    disc(c, b.cx(), b.cy(), r, alarm ? palette::kRed : ctx.accent, line);
    disc(c, b.cx(), b.cy(), r * 0.75, palette::kWhite, line * 0.6);
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    // Two separate strokes in one path, a long hand pointing up and a short one pointing right, so
    // the clock shows three o'clock. The second move_to keeps them from being joined.
    cairo_move_to(cr, b.cx(), b.cy());
    cairo_line_to(cr, b.cx(), b.cy() - r * 0.55);
    cairo_move_to(cr, b.cx(), b.cy());
    cairo_line_to(cr, b.cx() + r * 0.4, b.cy());
    c.outline(palette::kInk, line);
}

void cloudFigure(Canvas& c, const Box& b, const FigureContext&)
{
    const double line = std::max(1.0, b.minSide() / 30);
    c.cloud(b.inset(line));
    // Here the outline comes before the fill. The fill then hides the inner half of the stroke, so
    // a rim of one `line` is left outside the cloud, and the inset above keeps that rim within the
    // box.
    c.outline(Colour{0.55, 0.7, 0.9, 0.8}, line * 2, true);
    c.fillVertical(b, palette::kWhite, Colour{0.88, 0.94, 1.0}, false);
}

// A store: a coloured awning, a shop window showing its trade, a door.
void store(Canvas& c, const Box& b, const FigureContext& ctx, bool locked, bool lit)
{
    static const Colour kRoofs[] = {{0.95, 0.45, 0.30}, {0.35, 0.60, 0.90}, {0.95, 0.70, 0.20},
                                    {0.45, 0.75, 0.40}, {0.80, 0.45, 0.85}, {0.25, 0.70, 0.70}};
    // The variant picks the roof in a cycle of six, so it must not be negative. A locked store
    // ignores it and turns grey, and the door follows because its colour is derived from the roof.
    const Colour roof = locked ? palette::kGrey : kRoofs[ctx.variant % 6];
    const Colour wall = locked ? Colour{0.85, 0.85, 0.85} : palette::kPaper;
    const double line = std::max(1.5, b.minSide() / 70);
    const Box body{b.x + b.w * 0.08, b.y + b.h * 0.32, b.w * 0.84, b.h * 0.62};
    if (lit) {
        // The highlighted copy glows round the building.
        c.roundedBox(b.inset(2), b.w * 0.12);
        // The glow is translucent and wider than the building, so it is painted first and shows as
        // a halo round it.
        c.fill(Colour{1, 0.95, 0.5, 0.45}, false);
    }
    c.roundedBox(body, line * 3);
    c.softShadow(line * 2, line * 3);
    paintPath(c, body, wall, palette::kPaperDeep, line);
    // Awning: a striped scalloped band under a roof slab.
    const Box slab{b.x + b.w * 0.03, b.y + b.h * 0.14, b.w * 0.94, b.h * 0.12};
    c.roundedBox(slab, line * 3);
    paintPath(c, slab, lighter(roof, 0.2), darker(roof, 0.15), line);
    const int stripes = 6;
    const double sw = slab.w / stripes;
    for (int i = 0; i < stripes; ++i) {
        cairo_t* cr = c.cr();
        cairo_new_path(cr);
        const double x = slab.x + i * sw;
        cairo_move_to(cr, x, slab.y + slab.h);
        cairo_line_to(cr, x + sw, slab.y + slab.h);
        cairo_line_to(cr, x + sw, slab.y + slab.h + b.h * 0.05);
        // Each stripe hangs down and ends in a half circle as wide as itself. The arc starts at
        // the right edge, where the last line stopped, and runs through the bottom to the left
        // edge. For a store 300 wide, the slab is 282, a stripe 47 and the radius 23.5.
        cairo_arc(cr, x + sw / 2, slab.y + slab.h + b.h * 0.05, sw / 2, 0, kPi);
        cairo_close_path(cr);
        paintPath(c, slab, i % 2 ? palette::kWhite : lighter(roof, 0.1), i % 2 ? palette::kCream : roof, line * 0.8);
    }
    // The window shows the trade; the door is on the right.
    const Box window{body.x + body.w * 0.08, body.y + body.h * 0.25, body.w * 0.5, body.h * 0.45};
    c.roundedBox(window, line * 2);
    paintPath(c, window, Colour{0.75, 0.9, 1.0}, Colour{0.55, 0.78, 0.95}, line);
    if (locked) {
        // The lock gets a square of 0.8 of the window's height, centred in the window, so it keeps
        // its proportions although the window is wider. It replaces the trade icon.
        lock(c, Box{window.cx() - window.h * 0.4, window.y + window.h * 0.1, window.h * 0.8, window.h * 0.8}, ctx);
    } else if (ctx.text && !ctx.icon.empty()) {
        ctx.text->drawEmoji(c, ctx.icon, window.inset(window.minSide() * 0.12));
    }
    const Box door{body.x + body.w * 0.66, body.y + body.h * 0.3, body.w * 0.26, body.h * 0.7};
    c.roundedBox(door, line * 2);
    paintPath(c, door, lighter(darker(roof, 0.2), 0.1), darker(roof, 0.35), line);
    dot(c, door.x + door.w * 0.78, door.cy(), line * 1.5, palette::kGold);
}

// The floating sky arena: an island of grass and rock under a round arena with flags.
void arena(Canvas& c, const Box& b, const FigureContext& ctx)
{
    const double line = std::max(1.5, b.minSide() / 70);
    cairo_t* cr = c.cr();
    // Rock underneath, a point at the bottom.
    cairo_new_path(cr);
    cairo_move_to(cr, b.x + b.w * 0.1, b.y + b.h * 0.62);
    cairo_line_to(cr, b.x + b.w * 0.9, b.y + b.h * 0.62);
    cairo_curve_to(cr, b.x + b.w * 0.8, b.y + b.h * 0.8, b.x + b.w * 0.6, b.y + b.h * 0.95, b.cx(), b.y + b.h * 0.98);
    cairo_curve_to(cr, b.x + b.w * 0.4, b.y + b.h * 0.95, b.x + b.w * 0.2, b.y + b.h * 0.8, b.x + b.w * 0.1, b.y + b.h * 0.62);
    cairo_close_path(cr);
    c.softShadow(line * 3, line * 4, Colour{0.2, 0.3, 0.5, 0.3});
    paintPath(c, b, Colour{0.70, 0.55, 0.40}, Colour{0.50, 0.38, 0.28}, line);
    // The ellipse lies across the rock's flat top at 0.62 of the height and is a little wider, so
    // it hides that edge and gives the drum ground to stand on.
    c.ellipse(Box{b.x + b.w * 0.08, b.y + b.h * 0.55, b.w * 0.84, b.h * 0.14});
    paintPath(c, b, lighter(palette::kGrass, 0.2), palette::kGrassDeep, line);
    // The arena: a drum with arches and a dome.
    const Box drum{b.x + b.w * 0.22, b.y + b.h * 0.32, b.w * 0.56, b.h * 0.28};
    c.roundedBox(drum, line * 2);
    paintPath(c, drum, lighter(ctx.accent, 0.45), ctx.accent, line);
    for (int i = 0; i < 3; ++i) {
        // Arches start at 0.1, 0.4 and 0.7 of the drum's width and are 0.2 wide, which leaves 0.1
        // at both ends and between neighbours. A different number of arches needs new fractions.
        const Box arch{drum.x + drum.w * (0.1 + 0.3 * i), drum.y + drum.h * 0.35, drum.w * 0.2, drum.h * 0.6};
        cairo_new_path(cr);
        cairo_arc(cr, arch.cx(), arch.y + arch.w / 2, arch.w / 2, kPi, 2 * kPi);
        cairo_line_to(cr, arch.x + arch.w, arch.y + arch.h);
        cairo_line_to(cr, arch.x, arch.y + arch.h);
        cairo_close_path(cr);
        paintPath(c, arch, darker(ctx.accent, 0.45), darker(ctx.accent, 0.6), line * 0.8);
    }
    cairo_new_path(cr);
    cairo_arc(cr, drum.cx(), drum.y + line, drum.w * 0.42, kPi, 2 * kPi);
    cairo_close_path(cr);
    paintPath(c, drum, lighter(palette::kGold, 0.3), palette::kGoldDeep, line);
    // Two flags on poles.
    for (int side : {-1, 1}) {
        // The poles stand where the dome meets the drum, since both use 0.42 of the drum's width.
        // `side` also makes each flag fly outwards.
        const double px = drum.cx() + side * drum.w * 0.42;
        cairo_new_path(cr);
        cairo_move_to(cr, px, drum.y);
        cairo_line_to(cr, px, b.y + b.h * 0.1);
        c.outline(palette::kInk, line);
        cairo_new_path(cr);
        cairo_move_to(cr, px, b.y + b.h * 0.1);
        cairo_line_to(cr, px + side * b.w * 0.12, b.y + b.h * 0.14);
        cairo_line_to(cr, px, b.y + b.h * 0.19);
        cairo_close_path(cr);
        paintPath(c, b, palette::kRed, darker(palette::kRed, 0.2), line * 0.8);
    }
    c.star(drum.cx(), drum.y - drum.h * 0.35, drum.h * 0.22, drum.h * 0.1);
    paintPath(c, drum, palette::kWhite, palette::kGold, line * 0.8);
}

// A round tree (trunk and a crown of leaves).
void tree(Canvas& c, double cx, double baseY, double size, double line)
{
    // `baseY` is the ground line. The trunk rises 0.5 * size and the leaves begin at 0.33 * size,
    // so they overlap it; the leaves' top is at 1.17 * size. With size 56 the tree stands about 65
    // units high.
    c.roundedBox(Box{cx - size * 0.1, baseY - size * 0.5, size * 0.2, size * 0.5}, size * 0.05);
    paintPath(c, Box{cx, baseY - size, size, size}, Colour{0.6, 0.4, 0.25}, Colour{0.45, 0.3, 0.18}, line);
    disc(c, cx, baseY - size * 0.75, size * 0.42, palette::kGrassDeep, line);
}

// The city map: grass, winding streets with kerbs, trees and flower beds, a pond.
void cityMap(Canvas& c, const Box& b, const FigureContext& ctx)
{
    cairo_t* cr = c.cr();
    // cairo_rectangle() adds to the current path instead of replacing it, so this relies on
    // earlier painting having dropped its path. The stripes below depend on the same rule.
    cairo_rectangle(cr, b.x, b.y, b.w, b.h);
    c.fillVertical(b, lighter(palette::kGrass, 0.25), palette::kGrass, false);
    // Mown stripes on the grass.
    for (double y = b.y; y < b.y + b.h; y += 80) {
        cairo_rectangle(cr, b.x, y, b.w, 40);
        c.fill(Colour{1, 1, 1, 0.06}, false);
    }
    // Roads, trees and spacing are fixed lengths and not fractions of the box. A taller map shows
    // more streets and trees, not larger ones.
    const double road = 46;
    // Strokes one route three times, as each outline() uses the path up: a kerb 56 wide, the road
    // 46 wide on top, leaving 5 of kerb on each side, then a thin dashed centre line.
    auto street = [&](const std::function<void()>& path) {
        path();
        c.outline(Colour{0.55, 0.52, 0.48}, road + 10);
        path();
        c.outline(palette::kRoad, road);
        path();
        cairo_set_dash(cr, std::array<double, 2>{18, 16}.data(), 2, 0);
        c.outline(palette::kWhite, 3);
        // Dashes are part of cairo's drawing state and would carry over to the next outlines, so
        // they are switched off straight away.
        cairo_set_dash(cr, nullptr, 0, 0);
    };
    // A main street winding down the map and cross streets every 350 units.
    street([&] {
        cairo_new_path(cr);
        cairo_move_to(cr, b.x + b.w * 0.5, b.y - 20);
        // Each curve covers 350 units and ends at the middle of the width, and `side` swaps the
        // direction of the bend. The loop goes one step past the bottom, so the road's cut end
        // lies at least 350 below the box.
        for (double y = b.y; y < b.y + b.h + 350; y += 350) {
            const double side = (int(y / 350) % 2 == 0) ? 0.35 : 0.65;
            cairo_curve_to(cr, b.x + b.w * side, y + 120, b.x + b.w * (1 - side), y + 230, b.x + b.w * 0.5, y + 350);
        }
    });
    // An odd variant moves the cross streets down by 100, so the first one lies at 275 instead of
    // 175. The lambda may hold `y` by reference because street() runs it before the loop moves on.
    for (double y = b.y + 175 + (ctx.variant % 2) * 100; y < b.y + b.h; y += 350)
        street([&] {
            cairo_new_path(cr);
            cairo_move_to(cr, b.x - 20, y);
            cairo_curve_to(cr, b.x + b.w * 0.3, y - 40, b.x + b.w * 0.7, y + 40, b.x + b.w + 20, y);
        });
    // A pond and trees along the edges.
    const Box pond{b.x + b.w * 0.62, b.y + b.h * 0.08, b.w * 0.28, 90};
    c.ellipse(pond);
    paintPath(c, pond, palette::kSky, palette::kSkyDeep, 3);
    // The right-hand tree of each pair stands 60 lower than the left one, so the two rows are
    // staggered.
    for (double y = b.y + 60; y < b.y + b.h; y += 140) {
        tree(c, b.x + 30, y + 40, 56, 2.5);
        tree(c, b.x + b.w - 30, y + 100, 56, 2.5);
    }
    for (double y = b.y + 260; y < b.y + b.h; y += 420) {
        for (int i = 0; i < 5; ++i)
            dot(c, b.x + b.w * 0.22 + i * 14, y + (i % 2) * 8, 6, i % 2 ? palette::kRed : palette::kGold);
    }
}

// A story page: sky and city under a sun, with a scene that changes with the page.
void storyScene(Canvas& c, const Box& b, const FigureContext& ctx)
{
    cairo_t* cr = c.cr();
    static const Colour kSkies[] = {{0.55, 0.80, 0.98}, {0.98, 0.75, 0.55}, {0.60, 0.85, 0.80}, {0.70, 0.65, 0.95},
                                    {0.55, 0.80, 0.98}, {0.98, 0.70, 0.65}, {0.45, 0.55, 0.90}, {0.55, 0.80, 0.98}};
    // Sky, shops and figure repeat at different lengths (8, 6 and 7), so pages vary for a long
    // time. Page 9 takes sky 1, trades 3, 4 and 5, and figure 2, the star.
    const Colour sky = kSkies[ctx.variant % 8];
    cairo_rectangle(cr, b.x, b.y, b.w, b.h);
    c.fillVertical(b, lighter(sky, 0.35), sky, false);
    const double line = 3;
    disc(c, b.x + b.w * 0.84, b.y + b.h * 0.09, b.w * 0.07, palette::kGold, line);
    cloudFigure(c, Box{b.x + b.w * 0.05, b.y + b.h * 0.05, b.w * 0.32, b.h * 0.09}, ctx);
    // The paper band the screen writes the page's paragraph on (0.21 to 0.41 of the height).
    const Box paper{b.x + b.w * 0.06, b.y + b.h * 0.19, b.w * 0.88, b.h * 0.24};
    c.roundedBox(paper, b.w * 0.04);
    c.softShadow(4, 5);
    paintPath(c, paper, palette::kPaper, palette::kPaperDeep, line);
    // Hills and a row of stores.
    c.ellipse(Box{b.x - b.w * 0.3, b.y + b.h * 0.55, b.w * 1.6, b.h * 0.9});
    paintPath(c, b, lighter(palette::kGrass, 0.2), palette::kGrass, line);
    static const char* kTrades[] = {"✏️", "📚", "🧸", "📺", "👕", "🛒"};
    const int page = ctx.variant;
    for (int i = 0; i < 3; ++i) {
        // Works on a copy, so the accent and text helper carry over while the page's own variant
        // and icon stay intact for the figure drawn later.
        FigureContext shop = ctx;
        // The roof and the trade both come from page + i modulo 6, so a trade keeps its roof
        // colour from page to page. cityView() pairs them the same way, which holds as long as
        // both trade lists keep one order.
        shop.variant = page + i;
        shop.icon = kTrades[(page + i) % 6];
        store(c, Box{b.x + b.w * (0.04 + 0.32 * i), b.y + b.h * 0.44, b.w * 0.28, b.h * 0.2}, shop, false, false);
    }
    // The scene's figure: the hostess greets, the shop manager challenges, the arena floats, a star...
    const Box stage{b.x + b.w * 0.3, b.y + b.h * 0.64, b.w * 0.4, b.h * 0.3};
    switch (page % 7) {
    case 0:
    case 6: hostess(c, stage, ctx); break;
    case 1: shopman(c, stage, ctx); break;
    // Boxes are trimmed to suit each figure's shape. The arena gets a wider one than `stage`, as
    // it is broader than the people.
    case 2: starFigure(c, Box{stage.x, stage.y + stage.h * 0.2, stage.w, stage.h * 0.7}, ctx, true); break;
    case 3: stamp(c, Box{stage.x + stage.w * 0.15, stage.y + stage.h * 0.15, stage.w * 0.7, stage.h * 0.75}, ctx); break;
    case 4: arena(c, Box{b.x + b.w * 0.2, b.y + b.h * 0.64, b.w * 0.6, b.h * 0.32}, ctx); break;
    default: crown(c, Box{stage.x + stage.w * 0.1, stage.y + stage.h * 0.25, stage.w * 0.8, stage.h * 0.55}, ctx); break;
    }
}

// The login backdrop: a sunny sky over a skyline of the six stores and the arena above.
void cityView(Canvas& c, const Box& b, const FigureContext& ctx)
{
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, b.x, b.y, b.w, b.h);
    c.fillVertical(b, lighter(palette::kSky, 0.4), palette::kSky, false);
    cloudFigure(c, Box{b.x + b.w * 0.05, b.y + b.h * 0.1, b.w * 0.3, b.h * 0.08}, ctx);
    cloudFigure(c, Box{b.x + b.w * 0.62, b.y + b.h * 0.05, b.w * 0.32, b.h * 0.08}, ctx);
    arena(c, Box{b.x + b.w * 0.28, b.y + b.h * 0.08, b.w * 0.44, b.h * 0.22}, ctx);
    c.ellipse(Box{b.x - b.w * 0.4, b.y + b.h * 0.62, b.w * 1.8, b.h * 0.8});
    paintPath(c, b, lighter(palette::kGrass, 0.2), palette::kGrass, 3);
    static const char* kTrades[] = {"✏️", "📚", "🧸", "📺", "👕", "🛒"};
    for (int i = 0; i < 6; ++i) {
        FigureContext shop = ctx;
        shop.variant = i;
        shop.icon = kTrades[i];
        // Three columns start at 0.02, 0.35 and 0.68 of the width, each 0.3 wide. Stores 0 to 2
        // form the back row, and 3 to 5 begin at 0.66 of the height, just where the back row's
        // boxes end.
        const double x = b.x + b.w * (0.02 + (i % 3) * 0.33);
        const double y = b.y + b.h * (i < 3 ? 0.5 : 0.66);
        store(c, Box{x, y, b.w * 0.3, b.h * 0.16}, shop, false, false);
    }
}

// A shelf of goods: wooden boards holding boxes and jars.
void shelf(Canvas& c, const Box& b, const FigureContext& ctx)
{
    const double line = std::max(1.5, b.minSide() / 60);
    const Colour wood{0.78, 0.55, 0.32};
    const Box frame = b.inset(line * 2);
    c.roundedBox(frame, line * 3);
    c.softShadow(line * 2, line * 3);
    paintPath(c, frame, lighter(wood, 0.15), darker(wood, 0.2), line);
    static const Colour kGoods[] = {{0.95, 0.4, 0.35}, {0.35, 0.65, 0.95}, {0.98, 0.8, 0.25}, {0.45, 0.8, 0.45}, {0.8, 0.5, 0.9}};
    for (int row = 0; row < 2; ++row) {
        // The two boards lie at 0.47 and 0.92 of the frame's height. Goods and the dark recess are
        // measured upwards from there, so both rows share one layout.
        const double floorY = frame.y + frame.h * (0.47 + 0.45 * row);
        const Box inside{frame.x + line * 3, floorY - frame.h * 0.36, frame.w - line * 6, frame.h * 0.36};
        c.roundedBox(inside, line);
        c.fill(darker(wood, 0.35), false);
        for (int i = 0; i < 4; ++i) {
            const Colour g = kGoods[(i + row * 2 + ctx.variant) % 5];
            const double w = inside.w / 4.6;
            // Heights cycle through 0.55, 0.67 and 0.79 of the recess. Together with the five
            // colours and the variant, this makes shelves differ without random numbers, so the
            // same input gives the same picture.
            const double h = inside.h * (0.55 + 0.12 * ((i + row + ctx.variant) % 3));
            const Box item{inside.x + inside.w * 0.04 + i * inside.w / 4, floorY - h, w, h};
            // A corner radius of w / 2.5 makes a rounded jar and a small one a box; adding `row`
            // turns the alternation into a chequered pattern.
            c.roundedBox(item, (i + row) % 2 ? w / 2.5 : line * 2);
            paintPath(c, item, lighter(g, 0.3), g, line * 0.8);
        }
        // The board comes after the goods so that it covers their lower edges and they appear to
        // stand on it.
        c.roundedBox(Box{frame.x, floorY - line, frame.w, line * 4}, line);
        paintPath(c, frame, lighter(wood, 0.3), wood, line * 0.8);
    }
}

void hand(Canvas& c, const Box& b, const FigureContext&)
{
    const double line = std::max(1.5, b.minSide() / 40);
    const Box k = b.inset(b.minSide() * 0.1);
    // A pointing hand: a palm and one raised finger.
    c.roundedBox(Box{k.x + k.w * 0.38, k.y, k.w * 0.24, k.h * 0.6}, k.w * 0.12);
    paintPath(c, k, lighter(palette::kSkin, 0.3), palette::kSkin, line);
    c.roundedBox(Box{k.x + k.w * 0.2, k.y + k.h * 0.42, k.w * 0.6, k.h * 0.52}, k.w * 0.2);
    paintPath(c, k, lighter(palette::kSkin, 0.3), palette::kSkin, line);
}

void check(Canvas& c, const Box& b, const FigureContext&)
{
    const double line = std::max(2.0, b.minSide() / 7);
    cairo_t* cr = c.cr();
    auto path = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, b.x + b.w * 0.18, b.y + b.h * 0.52);
        cairo_line_to(cr, b.x + b.w * 0.42, b.y + b.h * 0.76);
        cairo_line_to(cr, b.x + b.w * 0.84, b.y + b.h * 0.26);
    };
    path();
    // The wider ink stroke goes under the green one and leaves a border of 0.3 * line on each
    // side. The path has to be rebuilt because outline() drops it.
    c.outline(palette::kInk, line * 1.6);
    path();
    c.outline(palette::kGrass, line);
}

// A cross for close buttons, on a round red badge.
void closeMark(Canvas& c, const Box& b, const FigureContext&)
{
    const double r = b.minSide() * 0.44;
    const double line = std::max(1.5, r / 8);
    c.ellipse(Box{b.cx() - r, b.cy() - r, 2 * r, 2 * r});
    c.softShadow(line, line * 1.5);
    paintPath(c, b, lighter(palette::kRed, 0.3), palette::kRed, line);
    cairo_t* cr = c.cr();
    const double d = r * 0.42;
    auto path = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, b.cx() - d, b.cy() - d);
        cairo_line_to(cr, b.cx() + d, b.cy() + d);
        cairo_move_to(cr, b.cx() + d, b.cy() - d);
        cairo_line_to(cr, b.cx() - d, b.cy() + d);
    };
    path();
    // Both bars are in one path, so all the ink is laid before the white. Stroking bar by bar
    // would leave an ink line across the middle of the cross.
    c.outline(palette::kInk, line * 3);
    path();
    c.outline(palette::kWhite, line * 1.8);
}

void vsMark(Canvas& c, const Box& b, const FigureContext& ctx)
{
    const double line = std::max(1.5, b.minSide() / 30);
    cairo_t* cr = c.cr();
    // A lightning-shaped burst behind the letters.
    cairo_new_path(cr);
    cairo_move_to(cr, b.x + b.w * 0.55, b.y + b.h * 0.02);
    cairo_line_to(cr, b.x + b.w * 0.3, b.y + b.h * 0.55);
    cairo_line_to(cr, b.x + b.w * 0.5, b.y + b.h * 0.55);
    cairo_line_to(cr, b.x + b.w * 0.42, b.y + b.h * 0.98);
    cairo_line_to(cr, b.x + b.w * 0.72, b.y + b.h * 0.4);
    cairo_line_to(cr, b.x + b.w * 0.52, b.y + b.h * 0.4);
    cairo_close_path(cr);
    paintPath(c, b, lighter(palette::kGold, 0.3), palette::kGoldDeep, line);
    // Without a text helper the mark is only the lightning burst.
    if (ctx.text) {
        TextStyle style;
        style.fill = palette::kWhite;
        style.fillBottom = lighter(palette::kRed, 0.5);
        style.maxSize = b.h;
        ctx.text->drawWords(c, "VS", b.inset(b.minSide() * 0.12), style);
    }
}

// The single list of names, used for both checking and drawing, so the two cannot disagree. It is
// built on the first call and only read afterwards. Functions that take extra flags are wrapped in
// lambdas which fix them, so one function serves several names. Names must be unique, since a map
// keeps one entry per key.
const std::map<std::string, std::function<void(Canvas&, const Box&, const FigureContext&)>>& figures()
{
    static const std::map<std::string, std::function<void(Canvas&, const Box&, const FigureContext&)>> kFigures = {
        {"hostess", hostess},
        {"shopman", shopman},
        {"star", [](Canvas& c, const Box& b, const FigureContext& x) { starFigure(c, b, x, true); }},
        {"starOff", [](Canvas& c, const Box& b, const FigureContext& x) { starFigure(c, b, x, false); }},
        {"crown", crown},
        {"stamp", stamp},
        {"lock", lock},
        {"clock", [](Canvas& c, const Box& b, const FigureContext& x) { clock(c, b, x, false); }},
        {"alarm", [](Canvas& c, const Box& b, const FigureContext& x) { clock(c, b, x, true); }},
        {"cloud", cloudFigure},
        {"store", [](Canvas& c, const Box& b, const FigureContext& x) { store(c, b, x, false, false); }},
        {"storeLit", [](Canvas& c, const Box& b, const FigureContext& x) { store(c, b, x, false, true); }},
        {"storeLocked", [](Canvas& c, const Box& b, const FigureContext& x) { store(c, b, x, true, false); }},
        {"arena", arena},
        {"map", cityMap},
        {"story", storyScene},
        {"city", cityView},
        {"shelf", shelf},
        {"hand", hand},
        {"check", check},
        {"close", closeMark},
        {"vs", vsMark},
    };
    return kFigures;
}

} // namespace

bool isKnownFigure(const std::string& name)
{
    return figures().count(name) != 0;
}

// Returns false for an unknown name before touching the canvas. The canvas must be ok(), because
// its cairo context is used without a further check.
bool drawFigure(Canvas& canvas, const std::string& name, const Box& box, const FigureContext& context)
{
    const auto found = figures().find(name);
    if (found == figures().end())
        return false;
    // Saving and restoring keeps a figure's colours, line settings and operator from affecting the
    // next one. The current path is not part of the state cairo saves, so figures have to use up
    // their own.
    cairo_save(canvas.cr());
    found->second(canvas, box, context);
    cairo_restore(canvas.cr());
    return true;
}

} // namespace artgen
