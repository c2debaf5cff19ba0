// Draws the generated pictures through cairo: one set of shapes per kind of picture (panels, buttons,
// bars, badges, icons, pictures, buildings, backgrounds, maps) in one palette, the words a picture
// carries ("text") in the CJK font, an emoji icon ("icon") and named drawings ("art", see Figures.h).
// File names are written on the pictures only when debug labels are switched on. One thread per
// Painter: the generator gives each worker its own.
#pragma once

#include "Canvas.h"
#include "Manifest.h"
#include "TextPainter.h"

#include <SDL.h>

#include <memory>
#include <string>

namespace artgen {

class Painter {
public:
    // The word font (must cover CJK), the bitmap-digit font and the colour emoji font (optional);
    // false when the word or digit font cannot be opened.
    [[nodiscard]] bool open(const std::string& wordFont, const std::string& digitFont, const std::string& emojiFont);
    // False when the emoji font could not be opened (icons are then left out).
    bool hasEmoji() const { return m_text.hasEmoji(); }
    // Debug labels: the entry's label (by default its file name) in a corner of every picture.
    void setLabels(bool on) { m_labels = on; }
    bool labels() const { return m_labels; }

    // A new RGBA surface (caller frees) with the entry's picture; nullptr when it cannot be made.
    // Without `words` the picture is laid out as with them but its words are left out (so the
    // difference between the two is exactly the words' ink).
    SDL_Surface* paint(const PictureEntry& entry, bool words = true) const;
    // The same picture as a Canvas (no SDL call: safe on several threads at once); nullptr on failure.
    std::unique_ptr<Canvas> draw(const PictureEntry& entry, bool words = true) const;
    // One animation frame into an area of an existing RGBA surface: a ring of sparkles whose bright
    // one walks round as `frame` runs from 0 to `frames`, so a running animation visibly moves.
    void paintFrame(SDL_Surface* target, const SDL_Rect& area, const std::string& path, const std::string& label,
                    int frame, int frames) const;
    // One glyph of a bitmap font: a new surface (caller frees), cream to gold with an ink rim.
    SDL_Surface* renderGlyph(char glyph, int size) const;

    // The box a picture's words are fitted into (inside the picture, clear of its rim).
    static Box wordBox(const PictureEntry& entry);
    // True for a name "art" may give: a figure of Figures.h or "words" (the words alone, no shape).
    static bool knowsArt(const std::string& art);
    // The number at the end of a file's stem ("storea3.png" -> 3, "world_15_4.jpg" -> 4), else 0.
    static int variantOf(const std::string& path);

private:
    void drawShape(Canvas& canvas, const PictureEntry& entry) const;
    void drawWords(Canvas& canvas, const PictureEntry& entry) const;
    void drawDebugLabel(Canvas& canvas, const std::string& label, const std::string& labelAt = "corner") const;

    TextPainter m_text;
    bool m_labels = false;
};

} // namespace artgen
