/*
 * Turns picture records into images by drawing on a Canvas and handing the result over as an SDL
 * surface. draw() sets the order for a picture: drawShape lays down a figure or the plain shape
 * with its emoji, drawWords puts the words on top, and a debug label comes last if labels are on.
 * wordBox ties the first two steps together, since drawShape uses it to keep the inner picture
 * clear of the place where drawWords will write. Colours come from the path, so the same entry is
 * painted alike each time. Animation frames and single glyphs have their own routes, paintFrame
 * and renderGlyph.
 */
#include "Painter.h"

#include "Figures.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace artgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
using palette::darker;
using palette::lighter;
using palette::mix;

// Line width grows with the shorter side: 56 pixels give 2, anything under 28 gives 1 and anything
// over 112 gives 4. The drawings and wordBox share this value, so a change here moves the word
// areas as well.
double lineFor(const Box& b)
{
    return std::clamp(b.minSide() / 28.0, 1.0, 4.0);
}

// "Image/a/store3.png" gives "store3". With no slash, npos + 1 wraps to 0 and the whole text is
// used; with no dot, substr runs to the end.
std::string stemOf(const std::string& path)
{
    const std::string file = path.substr(path.rfind('/') + 1);
    return file.substr(0, file.rfind('.'));
}

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// A bar whose name says it is the empty track (a frame or background) rather than the fill.
bool isTrack(const std::string& path)
{
    // Only the file name is searched, so a folder with "frame" in its name does not turn its bars
    // into tracks. The match is case-sensitive.
    const std::string stem = stemOf(path);
    return contains(stem, "BG") || contains(stem, "Bg") || contains(stem, "farme") || contains(stem, "frame");
}

// Panels: cream paper on a soft shadow, an ink outline and a faint inner line.
void panel(Canvas& c, const Box& all)
{
    const double line = lineFor(all);
    const double shadow = std::min(6.0, all.minSide() / 12);
    // The paper is made shorter by the shadow's depth, so that the shadow below it still falls on
    // the canvas. A 240 x 120 panel has a line of 4 and a shadow of 6, which leaves paper of 232 x
    // 106.
    const Box b{all.x + line, all.y + line, all.w - 2 * line, all.h - 2 * line - shadow};
    const double radius = std::min(22.0, b.minSide() / 4);
    c.roundedBox(b, radius);
    c.softShadow(shadow * 0.6, shadow * 0.5);
    c.fillVertical(b, palette::kPaper, palette::kPaperDeep, true);
    c.outline(palette::kInk, line * 1.5);
    // Small panels go without the inner line. The inner radius shrinks by the same amount as the
    // inset, so both curves keep an even distance, and max stops it from going below zero.
    if (b.minSide() > 24) {
        c.roundedBox(b.inset(line * 2.5), std::max(0.0, radius - line * 2.5));
        c.outline(Colour{1, 1, 1, 0.7}, line);
    }
}

// Buttons: a glossy pill in the folder's accent on a darker lip.
void button(Canvas& c, const Box& all, Colour accent)
{
    const double line = lineFor(all);
    // The lip is the same shape as the face, moved down and painted first, so that only a strip of
    // it shows below. At 140 x 70 the line is 2.5 and the lip 5, which leaves a face of 135 x 60.
    // wordBox repeats these formulas, so the two must be changed together.
    const double lip = std::max(2.0, all.h / 14);
    const Box face{all.x + line, all.y + line, all.w - 2 * line, all.h - 2 * line - lip};
    const double radius = std::min(face.h / 2.2, face.w / 2.2);
    c.roundedBox(Box{face.x, face.y + lip, face.w, face.h}, radius);
    c.softShadow(lip * 0.3, lip * 0.5);
    c.fill(darker(accent, 0.35), true);
    c.outline(palette::kInk, line * 1.5);
    c.roundedBox(face, radius);
    c.fillVertical(face, lighter(accent, 0.35), accent, true);
    c.gloss(face, 0.45);
    c.roundedBox(face, radius);
    c.outline(palette::kInk, line * 1.5);
}

// Badges: a round disc with a gold ring and a shine.
void badge(Canvas& c, const Box& all, Colour accent)
{
    const double line = lineFor(all);
    // The radius gives up one and a half line widths so that the outline is not cut off at the
    // edge. For 112 x 112 the line is 4 and the radius 50, and the inset below leaves a gold ring
    // 7 wide.
    const double r = all.minSide() / 2 - line * 1.5;
    const Box b{all.cx() - r, all.cy() - r, 2 * r, 2 * r};
    c.ellipse(b);
    c.fillVertical(b, lighter(palette::kGold, 0.3), palette::kGoldDeep, true);
    c.outline(palette::kInk, line * 1.5);
    const Box inner = b.inset(std::max(1.5, r * 0.14));
    c.ellipse(inner);
    c.fillVertical(inner, lighter(accent, 0.4), accent, true);
    c.gloss(inner, 0.5);
}

void bar(Canvas& c, const Box& all, Colour accent, bool track)
{
    // A bar is long and low, so its line follows the height and not lineFor. A corner radius of
    // half the height makes the ends round.
    const double line = std::max(1.0, all.h / 12);
    const Box b = all.inset(line);
    c.roundedBox(b, b.h / 2);
    if (track) {
        c.fillVertical(b, darker(palette::kInk, 0.1), darker(palette::kInk, -0.3), true);
        c.outline(palette::kInk, line * 1.5);
        c.roundedBox(b.inset(line * 1.5), b.h / 2);
        c.fill(Colour{0, 0, 0, 0.25}, false);
    } else {
        c.fillVertical(b, lighter(accent, 0.45), accent, true);
        c.gloss(b, 0.55);
        c.roundedBox(b, b.h / 2);
        c.outline(darker(accent, 0.5), line);
    }
}

// Icons without an emoji or drawing: a faceted gem in the accent.
void gem(Canvas& c, const Box& all, Colour accent)
{
    const double line = lineFor(all);
    const double r = all.minSide() * 0.42;
    cairo_t* cr = c.cr();
    // Clears any path left from earlier drawing, which would otherwise join the gem's outline.
    cairo_new_path(cr);
    for (int i = 0; i < 6; ++i) {
        // Corners start at 30 degrees and go on in steps of 60, so one falls at 90 and one at 270.
        // The gem therefore stands on a point, with upright sides to the left and right.
        const double a = kPi / 6 + i * kPi / 3;
        const double x = all.cx() + std::cos(a) * r;
        const double y = all.cy() + std::sin(a) * r;
        i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    c.softShadow(line, line);
    c.fillVertical(all, lighter(accent, 0.5), darker(accent, 0.1), true);
    c.gloss(all, 0.4);
    c.outline(palette::kInk, line * 1.5);
}

// Pictures (cards, goods, question pictures): a white card with a tinted inner field.
void card(Canvas& c, const Box& all, Colour accent)
{
    const double line = lineFor(all);
    const Box b = all.inset(line * 1.5);
    c.roundedBox(b, std::min(16.0, b.minSide() / 8));
    c.fillVertical(b, palette::kWhite, palette::kPaper, true);
    c.outline(palette::kInk, line * 1.5);
    // The margin is an eighteenth of the card's shorter side but at least 3, so the white border
    // stays visible on tiny cards.
    const Box field = b.inset(std::max(3.0, b.minSide() / 18));
    c.roundedBox(field, std::min(12.0, field.minSide() / 8));
    c.fillVertical(field, lighter(accent, 0.75), lighter(accent, 0.45), false);
}

// Backgrounds: a soft gradient in the accent with a quiet wallpaper of dots, darker at the foot.
void backdrop(Canvas& c, const Box& b, Colour accent)
{
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, b.x, b.y, b.w, b.h);
    c.fillVertical(b, lighter(accent, 0.72), lighter(accent, 0.35), false);
    for (double y = 20; y < b.h; y += 48) {
        // Every other row is shifted by half the spacing: the row at y = 20 starts at x = 12 and
        // the row at y = 68 starts at x = 36.
        for (double x = (int(y / 48) % 2) * 24 + 12; x < b.w; x += 48) {
            c.ellipse(Box{x - 5, y - 5, 10, 10});
            c.fill(Colour{1, 1, 1, 0.22}, false);
        }
    }
    // The foot begins with clear black and ends at 12 percent, so no edge shows where this strip
    // meets the gradient above.
    cairo_rectangle(cr, b.x, b.y + b.h * 0.8, b.w, b.h * 0.2);
    c.fillVertical(Box{b.x, b.y + b.h * 0.8, b.w, b.h * 0.2}, Colour{0, 0, 0, 0}, Colour{0, 0, 0, 0.12}, false);
}

TextStyle wordStyle(const PictureEntry& e, const Box& box)
{
    TextStyle style;
    // Only an upper limit taken from the box height, with a floor of 10 for very low boxes.
    style.maxSize = std::max(10.0, box.h * 0.9);
    // These shapes have light surfaces, so their words are dark with a pale rim. Buttons, bars,
    // badges and icons with a drawing keep the fill that TextStyle starts with.
    if (e.shape == "panel" || e.shape == "picture" || e.shape == "background" || e.shape == "map") {
        style.fill = palette::kInk;
        style.fillBottom = darker(palette::kInk, 0.2);
        style.rim = Colour{1, 1, 1, 0.85};
        style.rimRatio = 0.12;
    } else if (e.shape == "icon" && e.icon.empty() && e.art.empty()) {
        // A title: gold words on an ink rim.
        style.fill = palette::kCream;
        style.fillBottom = palette::kGold;
    }
    return style;
}

} // namespace

bool Painter::open(const std::string& wordFont, const std::string& digitFont, const std::string& emojiFont)
{
    return m_text.open(wordFont, digitFont, emojiFont);
}

bool Painter::knowsArt(const std::string& art)
{
    // "words" is not a figure but a request for no drawing at all: drawShape returns at once for
    // it, and just the words are painted.
    return art == "words" || isKnownFigure(art);
}

int Painter::variantOf(const std::string& path)
{
    const std::string stem = stemOf(path);
    size_t end = stem.size();
    size_t start = end;
    // Steps back over the digits at the end of the name: "store3" gives 3 and "page0012" gives 12.
    // Without digits the result is 0, and stoi is not called, because it throws on empty text. At
    // most six digits are read, so the number fits an int however long the run is.
    while (start > 0 && std::isdigit(static_cast<unsigned char>(stem[start - 1])))
        --start;
    return start == end ? 0 : std::stoi(stem.substr(start, std::min<size_t>(end - start, 6)));
}

Box Painter::wordBox(const PictureEntry& e)
{
    const Box all{0, 0, double(e.width), double(e.height)};
    const double line = lineFor(all);
    if (e.shape == "button") {
        const double lip = std::max(2.0, all.h / 14);
        const Box face{all.x + line, all.y + line, all.w - 2 * line, all.h - 2 * line - lip};
        // Keeps words off the rounded ends by a bit under half the corner radius. At 140 x 70 the
        // radius is 27.3 and the margin about 12.
        const double side = std::min(face.h / 2.2, face.w / 2.2) * 0.45;
        // A button with an icon keeps its words in the lower third.
        if (!e.icon.empty() || !e.art.empty())
            return Box{face.x + side, face.y + face.h * 0.66, face.w - 2 * side, face.h * 0.3};
        return Box{face.x + side, face.y + face.h * 0.14, face.w - 2 * side, face.h * 0.72};
    }
    if (e.shape == "panel") {
        // A tall panel gets a title strip near its top, leaving the rest free: 400 x 300 gives a
        // strip at (48, 16) of 304 x 50. A low panel uses its whole inner area.
        if (all.h > 160)
            return Box{all.w * 0.12, std::max(8.0, line * 4), all.w * 0.76, std::min(56.0, all.h / 6)};
        return all.inset(std::max(line * 3, all.minSide() * 0.14));
    }
    if (e.shape == "round") {
        // The corners of this square lie at 0.62 * 1.41 = 0.88 of the radius, so the words stay
        // within the disc.
        const double r = all.minSide() / 2 * 0.62;
        return Box{all.cx() - r, all.cy() - r, 2 * r, 2 * r};
    }
    if (e.shape == "bar")
        return Box{all.h / 2, all.h * 0.12, all.w - all.h, all.h * 0.76};
    if (e.shape == "background" || e.shape == "map")
        return Box{all.w * 0.1, all.h * 0.4, all.w * 0.8, std::min(all.h * 0.2, 120.0)};
    // A card keeps a third for its words (a name and a line of stars); an icon a quarter.
    if (e.shape == "picture" && (!e.icon.empty() || !e.art.empty()))
        return Box{all.w * 0.12, all.h * 0.62, all.w * 0.76, all.h * 0.32};
    // Reached by the shapes not handled above, such as icons. Their words take the strip from 72
    // to 96 percent of the height, and drawShape ends the picture where it starts.
    if (!e.icon.empty() || !e.art.empty())
        return Box{all.w * 0.08, all.h * 0.72, all.w * 0.84, all.h * 0.24};
    return all.inset(std::max(2.0, all.minSide() * 0.08));
}

void Painter::drawShape(Canvas& c, const PictureEntry& e) const
{
    const Box all = c.bounds();
    const Colour accent = palette::accentOf(e.path);
    FigureContext ctx{&m_text, e.icon, accent, variantOf(e.path)};
    const bool hasWords = !e.text.empty();
    if (e.art == "words")
        return;

    // A named drawing stands in for the shape's plain one.
    if (!e.art.empty() && isKnownFigure(e.art)) {
        // Only an icon with words has its figure squeezed into the part above them. Other shapes
        // give the figure the whole canvas, and the words are later painted over it.
        drawFigure(c, e.art, e.shape == "icon" && hasWords ? Box{0, 0, all.w, wordBox(e).y} : all, ctx);
        return;
    }
    if (e.shape == "button")
        button(c, all, accent);
    else if (e.shape == "panel")
        panel(c, all);
    else if (e.shape == "round")
        badge(c, all, accent);
    else if (e.shape == "bar")
        bar(c, all, accent, isTrack(e.path));
    else if (e.shape == "picture" && e.art.empty())
        card(c, all, accent);
    else if (e.shape == "background" && e.art.empty())
        backdrop(c, all, accent);
    else if (e.shape == "map" && e.art.empty())
        drawFigure(c, "map", all, ctx);
    else if (e.shape == "building" && e.art.empty())
        drawFigure(c, "store", all, ctx);

    // The picture inside: a named drawing, else the emoji, else (a bare icon without words) a gem.
    Box inner = all;
    // These shapes have a border or rounded edge, so the emoji is moved in by 16 percent of the
    // shorter side.
    if (e.shape == "button" || e.shape == "picture" || e.shape == "round")
        inner = all.inset(all.minSide() * 0.16);
    if (hasWords && (e.shape == "button" || e.shape == "icon" || e.shape == "picture")) {
        const Box words = wordBox(e);
        // The area is cut off where the words begin. A 100 x 100 icon with words keeps the top 72
        // pixels for its emoji. The floor of 4 keeps the height positive when the words start
        // close to the top.
        inner = Box{inner.x, inner.y, inner.w, std::max(4.0, words.y - inner.y)};
    }
    if (!e.icon.empty()) {
        m_text.drawEmoji(c, e.icon, inner.inset(inner.minSide() * 0.04));
    } else if (e.shape == "icon" && !hasWords) {
        gem(c, all, accent);
    }
}

void Painter::drawWords(Canvas& c, const PictureEntry& e) const
{
    if (e.text.empty())
        return;
    // The same box sets both the place of the words and the size limit in wordStyle, so it is
    // worked out once.
    const Box box = wordBox(e);
    m_text.drawWords(c, e.text, box, wordStyle(e, box));
}

void Painter::drawDebugLabel(Canvas& c, const std::string& label, const std::string& labelAt) const
{
    if (label.empty() || labelAt == "none")
        return;
    const Box all = c.bounds();
    const double h = std::clamp(all.h * 0.25, 10.0, 28.0);
    // "centre" puts the strip across the middle. Any other value that gets this far is treated as
    // the lower right corner.
    const Box strip = labelAt == "centre" ? Box{all.w * 0.1, all.cy() - h / 2, all.w * 0.8, h}
                                          : Box{all.w * 0.35, all.h - h, all.w * 0.63, h};
    c.roundedBox(strip, 3);
    c.fill(Colour{0, 0, 0, 0.45}, false);
    TextStyle style;
    style.rimRatio = 0.05;
    style.maxSize = strip.h;
    m_text.drawWords(c, label, strip.inset(1), style);
}

std::unique_ptr<Canvas> Painter::draw(const PictureEntry& entry, bool words) const
{
    auto canvas = std::make_unique<Canvas>(entry.width, entry.height);
    // A canvas that could not be made ends the drawing here, and paint() passes the null on to its
    // caller.
    if (!canvas->ok())
        return nullptr;
    drawShape(*canvas, entry);
    if (words)
        drawWords(*canvas, entry);
    if (m_labels)
        drawDebugLabel(*canvas, entry.label, entry.labelAt);
    return canvas;
}

SDL_Surface* Painter::paint(const PictureEntry& entry, bool words) const
{
    const std::unique_ptr<Canvas> canvas = draw(entry, words);
    return canvas ? canvas->toSurface() : nullptr;
}

void Painter::paintFrame(SDL_Surface* target, const SDL_Rect& area, const std::string& path, const std::string& label,
                         int frame, int frames) const
{
    // The frame is drawn on a canvas of its own with its origin at 0, 0 and copied to its place at
    // the end. The positions below therefore need no offset, and drawing is confined to the
    // frame's own area.
    Canvas c(area.w, area.h);
    if (!c.ok())
        return;
    const Box all = c.bounds();
    const Colour accent = palette::accentOf(path);
    const double r = all.minSide() * 0.36;
    // At least six sparks keep the ring full in short runs. With 3 frames there are still 6
    // sparks, and the bright one visits the first three.
    const int sparks = std::max(frames, 6);
    for (int i = 0; i < sparks; ++i) {
        // Subtracting a quarter turn puts spark 0 at the top, and since y grows downwards the next
        // ones follow clockwise. In frame 2 of 8 the bright spark is at angle 0, on the right.
        const double a = 2 * kPi * i / sparks - kPi / 2;
        const bool lead = frames > 0 && i == frame % sparks;
        const double size = all.minSide() * (lead ? 0.16 : 0.08);
        c.star(all.cx() + std::cos(a) * r, all.cy() + std::sin(a) * r, size, size * 0.45, 4);
        c.fill(lead ? palette::kGold : Colour{accent.r, accent.g, accent.b, 0.8}, true);
        c.outline(palette::kInk, std::max(1.0, size / 6));
    }
    // The core swells and shrinks once over the run, between 0.75 and 1.25 times its base size, so
    // the last frame leads back into the first. Taking at least 1 as the divisor covers a run of 0
    // frames.
    const double core = all.minSide() * 0.14 * (1 + 0.25 * std::sin(2 * kPi * frame / std::max(frames, 1)));
    c.ellipse(Box{all.cx() - core, all.cy() - core, 2 * core, 2 * core});
    c.fillVertical(all, palette::kWhite, lighter(accent, 0.4), false);
    if (m_labels)
        drawDebugLabel(c, label);
    c.copyInto(target, area.x, area.y);
}

SDL_Surface* Painter::renderGlyph(char glyph, int size) const
{
    const std::string text(1, glyph);
    const Box box = m_text.glyphBox(text, size);
    // The canvas takes the measured size of the glyph. A glyph that measures less than one pixel
    // still gets a side of 1, so the canvas is not asked for a size of 0.
    Canvas canvas(std::max(1, int(box.w)), std::max(1, int(box.h)));
    if (!canvas.ok())
        return nullptr;
    m_text.drawGlyph(canvas, text, size);
    return canvas.toSurface();
}

} // namespace artgen
