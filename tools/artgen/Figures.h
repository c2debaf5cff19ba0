// The named drawings a manifest entry can ask for with "art": characters (front-facing and left-right
// symmetric, so a flipped sprite still looks right, and never with words), places (stores, the city
// map, the floating arena, story scenes) and signs (stars, crowns, stamps, locks, clocks...).
#pragma once

#include "Canvas.h"
#include "TextPainter.h"

#include <string>

namespace artgen {

struct FigureContext {
    const TextPainter* text = nullptr;
    std::string icon;     // an emoji the figure may show (a store's trade)
    Colour accent;        // the folder's accent
    int variant = 0;      // a number from the file name (store 3, page 5), varies colours
};

// Draws the named figure filling `box`; false when the name is unknown.
bool drawFigure(Canvas& canvas, const std::string& name, const Box& box, const FigureContext& context);
bool isKnownFigure(const std::string& name);

} // namespace artgen
