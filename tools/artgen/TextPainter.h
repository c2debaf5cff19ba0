// Words and emoji icons through cairo and FreeType: the CJK font draws the words a picture carries
// (fitted into a box, up to three lines, with a rim so they read on any background), the digit font
// draws the bitmap-font glyphs, and the colour emoji font draws icons. Owns its font faces; one
// thread per TextPainter (every worker of the generator opens its own).
#pragma once

#include "Canvas.h"

#include <string>

namespace artgen {

struct TextStyle {
    Colour fill = palette::kWhite;
    Colour fillBottom = palette::kCream;
    Colour rim = palette::kInk;
    double maxSize = 48;     // largest point size tried
    double rimRatio = 0.16;  // rim width as a share of the point size
};

class TextPainter {
public:
    TextPainter() = default;
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    // False when the word font or the digit font cannot be opened; the emoji font is optional
    // (an empty path or a missing file leaves icons to the drawn shapes).
    [[nodiscard]] bool open(const std::string& wordFont, const std::string& digitFont, const std::string& emojiFont);
    bool hasEmoji() const { return m_emoji != nullptr; }

    // Draws `text` centred in `box`, as large as fits; returns the box its ink covers (empty when
    // nothing was drawn).
    Box drawWords(Canvas& canvas, const std::string& text, const Box& box, const TextStyle& style) const;
    // Draws one emoji (a UTF-8 sequence) as large as fits in `box`; false when there is no emoji font.
    bool drawEmoji(Canvas& canvas, const std::string& emoji, const Box& box) const;
    // Draws one digit-font glyph filling the canvas (the bitmap fonts' pages).
    void drawGlyph(Canvas& canvas, const std::string& glyph, double size) const;
    // The ink size of a digit-font glyph at a point size (for sizing its cell).
    Box glyphBox(const std::string& glyph, double size) const;

private:
    cairo_font_face_t* m_words = nullptr;
    cairo_font_face_t* m_digits = nullptr;
    cairo_font_face_t* m_emoji = nullptr;
};

} // namespace artgen
