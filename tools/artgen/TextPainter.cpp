/*
 * Opens fonts through FreeType, hands them to cairo, and uses them to paint words, an emoji or a
 * single digit-font glyph on a Canvas. The fonts have to be opened before words or glyphs can be
 * drawn; without an emoji face the icon call just reports false. Words are split into candidate
 * lines, measured at a trial size of 100, scaled to the box, then given a rim and a fill. The
 * FreeType library and the mutex around opening and closing faces are shared by the whole process,
 * while the cairo faces belong to one painter.
 */
#include "TextPainter.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace artgen {

namespace {

// One FreeType library for the process; faces are released by cairo when it drops a font face.
FT_Library freeType()
{
    static FT_Library library = nullptr;
    static std::once_flag once;
    // Workers may open fonts at the same time, so the library is set up exactly once. A failure
    // leaves nullptr, and later openFace calls then fail too.
    std::call_once(once, [] {
        if (FT_Init_FreeType(&library) != 0)
            library = nullptr;
    });
    return library;
}

std::mutex& faceMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Only the address of this key matters: cairo uses it to identify the attached FT_Face.
const cairo_user_data_key_t kFaceKey{};

cairo_font_face_t* openFace(const std::string& file, int loadFlags)
{
    FT_Library library = freeType();
    if (!library || file.empty())
        return nullptr;
    FT_Face face = nullptr;
    {
        // FT_New_Face and FT_Done_Face share the library's state.
        std::lock_guard<std::mutex> lock(faceMutex());
        if (FT_New_Face(library, file.c_str(), 0, &face) != 0)
            return nullptr;
    }
    cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(face, loadFlags);
    // cairo does not own the FT_Face, so it is attached as user data whose callback closes it when
    // the last reference to the cairo face goes. Closing it sooner would leave cairo using a freed
    // face.
    if (cairo_font_face_set_user_data(cairoFace, &kFaceKey, face, [](void* f) {
            std::lock_guard<std::mutex> lock(faceMutex());
            FT_Done_Face(static_cast<FT_Face>(f));
        }) != CAIRO_STATUS_SUCCESS) {
        // The callback was not registered here, so the FT_Face is closed by hand, after cairo has
        // let go of it.
        cairo_font_face_destroy(cairoFace);
        std::lock_guard<std::mutex> lock(faceMutex());
        FT_Done_Face(face);
        return nullptr;
    }
    return cairoFace;
}

// Splits UTF-8 text into code points (each a small string), so lines can break between characters.
std::vector<std::string> codePoints(const std::string& text)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length: 0x41 means 1 byte, 0xE4 means 3, 0xF0 means 4. This
        // relies on valid UTF-8.
        const size_t len = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
        out.push_back(text.substr(i, len));
        i += len;
    }
    return out;
}

// The text in `lines` lines of about equal length; spaces and explicit breaks are preferred.
std::vector<std::string> wrapped(const std::string& text, int lines)
{
    // Explicit breaks win: `lines` is ignored, and empty lines are kept.
    if (text.find('\n') != std::string::npos) {
        std::vector<std::string> out;
        size_t start = 0;
        for (size_t at; (at = text.find('\n', start)) != std::string::npos; start = at + 1)
            out.push_back(text.substr(start, at - start));
        out.push_back(text.substr(start));
        return out;
    }
    const auto points = codePoints(text);
    std::vector<std::string> out;
    // Rounded up, so 7 characters in 2 lines split as 4 and 3 instead of spilling into a third
    // line.
    const size_t per = (points.size() + lines - 1) / lines;
    std::string line;
    size_t count = 0;
    for (const std::string& p : points) {
        // A full line keeps growing while the next character is a space, comma or full stop, so
        // none of these is pushed to the start of the next line.
        if (count >= per && p != " " && p != "，" && p != "。") {
            out.push_back(line);
            line.clear();
            count = 0;
        }
        if (!(line.empty() && p == " "))
            line += p;
        ++count;
    }
    if (!line.empty())
        out.push_back(line);
    return out;
}

} // namespace

TextPainter::~TextPainter()
{
    for (cairo_font_face_t* face : {m_words, m_digits, m_emoji}) {
        if (face)
            cairo_font_face_destroy(face);
    }
}

bool TextPainter::open(const std::string& wordFont, const std::string& digitFont, const std::string& emojiFont)
{
    m_words = openFace(wordFont, FT_LOAD_DEFAULT);
    m_digits = openFace(digitFont, FT_LOAD_DEFAULT);
    m_emoji = openFace(emojiFont, FT_LOAD_COLOR);
    return m_words && m_digits;
}

Box TextPainter::drawWords(Canvas& canvas, const std::string& text, const Box& box, const TextStyle& style) const
{
    if (text.empty() || !m_words || box.w <= 2 || box.h <= 2)
        return {};
    cairo_t* cr = canvas.cr();
    cairo_save(cr);
    cairo_set_font_face(cr, m_words);

    // Try one to three lines and keep the layout that allows the largest size.
    std::vector<std::string> best;
    double bestSize = 0;
    // Text with its own breaks has a single layout, so one pass is enough.
    const int maxLines = text.find('\n') != std::string::npos ? 1 : std::min<int>(3, codePoints(text).size());
    for (int lines = 1; lines <= std::max(1, maxLines); ++lines) {
        const auto candidate = wrapped(text, lines);
        cairo_set_font_size(cr, 100);
        double widest = 1;
        for (const std::string& line : candidate) {
            cairo_text_extents_t e;
            cairo_text_extents(cr, line.c_str(), &e);
            widest = std::max(widest, e.x_advance);
        }
        const double lineHeight = 100 * 1.15;
        const double rim = 100 * style.rimRatio;
        const double byWidth = 100 * box.w / (widest + 2 * rim);
        const double byHeight = 100 * box.h / (lineHeight * candidate.size() + 2 * rim);
        const double size = std::min({style.maxSize, byWidth, byHeight});
        // The first layout is taken as it stands; a layout with more lines must be over 15 percent
        // larger to replace it.
        if (size > bestSize * 1.15 || best.empty()) {
            bestSize = size;
            best = candidate;
        }
    }
    cairo_set_font_size(cr, bestSize);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    const double lineHeight = bestSize * 1.15;
    const double blockTop = box.cy() - lineHeight * best.size() / 2;
    cairo_new_path(cr);
    for (size_t i = 0; i < best.size(); ++i) {
        cairo_text_extents_t e;
        cairo_text_extents(cr, best[i].c_str(), &e);
        const double x = box.cx() - e.x_advance / 2;
        // Centre the line's ascent-to-descent band within its row.
        const double baseline = blockTop + lineHeight * i + (lineHeight + fe.ascent - fe.descent) / 2;
        cairo_move_to(cr, x, baseline);
        cairo_text_path(cr, best[i].c_str());
    }
    double x1, y1, x2, y2;
    // The extents of the real glyph outlines, not the line rows, set the span of the gradient and
    // the returned box.
    cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
    const double rim = std::max(1.0, bestSize * style.rimRatio);
    // The rim is painted first so that the fill covers its inner half; that is why the stroke is
    // twice the rim width.
    canvas.outline(style.rim, rim * 2, true);
    canvas.fillVertical(Box{x1, y1, x2 - x1, y2 - y1}, style.fill, style.fillBottom, false);
    cairo_restore(cr);
    return Box{x1 - rim, y1 - rim, x2 - x1 + 2 * rim, y2 - y1 + 2 * rim};
}

bool TextPainter::drawEmoji(Canvas& canvas, const std::string& emoji, const Box& box) const
{
    if (!m_emoji || emoji.empty())
        return false;
    cairo_t* cr = canvas.cr();
    cairo_save(cr);
    cairo_set_font_face(cr, m_emoji);
    cairo_set_font_size(cr, 100);
    cairo_text_extents_t e;
    cairo_text_extents(cr, emoji.c_str(), &e);
    // A sequence without ink has nothing to scale and would divide by zero below.
    if (e.width <= 0 || e.height <= 0) {
        cairo_restore(cr);
        return false;
    }
    const double scale = std::min(box.w / e.width, box.h / e.height);
    cairo_set_font_size(cr, 100 * scale);
    // Measured again because the centring needs the width and bearings at the final size.
    // Subtracting the bearings centres the ink itself rather than the pen position.
    cairo_text_extents(cr, emoji.c_str(), &e);
    cairo_move_to(cr, box.cx() - e.width / 2 - e.x_bearing, box.cy() - e.height / 2 - e.y_bearing);
    cairo_show_text(cr, emoji.c_str());
    cairo_restore(cr);
    return true;
}

// Measures on a throwaway 1 x 1 surface, since cairo needs a context even when nothing is painted.
// The cell holds the larger of advance and ink width, plus a rim on both sides: an advance of 30
// at size 50 gives 30 + 2 * 5 = 40.
Box TextPainter::glyphBox(const std::string& glyph, double size) const
{
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    cairo_set_font_face(cr, m_digits);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, glyph.c_str(), &e);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    const double rim = std::max(1.0, size / 10);
    return Box{0, 0, std::ceil(std::max(e.x_advance, e.width) + 2 * rim), std::ceil(fe.ascent + fe.descent + 2 * rim)};
}

void TextPainter::drawGlyph(Canvas& canvas, const std::string& glyph, double size) const
{
    cairo_t* cr = canvas.cr();
    cairo_save(cr);
    cairo_set_font_face(cr, m_digits);
    cairo_set_font_size(cr, size);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    cairo_text_extents_t e;
    cairo_text_extents(cr, glyph.c_str(), &e);
    const double rim = std::max(1.0, size / 10);
    const Box all = canvas.bounds();
    // Uses the same rim as glyphBox, so a canvas of that size has room for the rim above the
    // ascent. The baseline depends only on the font and size, which keeps glyphs of one size
    // aligned.
    cairo_move_to(cr, (all.w - e.x_advance) / 2, rim + fe.ascent);
    cairo_text_path(cr, glyph.c_str());
    canvas.outline(palette::kInk, rim * 2, true);
    canvas.fillVertical(all, palette::kCream, palette::kGold, false);
    cairo_restore(cr);
}

} // namespace artgen
