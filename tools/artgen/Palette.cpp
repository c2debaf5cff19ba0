/*
 * Looks up a picture's accent colour by the folder its path starts with, and blends colours
 * linearly to get tints and shades.
 */
#include "Palette.h"

#include <utility>

namespace artgen::palette {

Colour accentOf(const std::string& path)
{
    static const std::pair<const char*, Colour> kAccents[] = {
        {"Image/TopLayer/", {0.98, 0.55, 0.15}},  {"Image/LoginLayer/", {0.15, 0.65, 0.70}},
        {"Image/PublicUI/", {0.98, 0.55, 0.15}},  {"Image/PveLayer/", {0.35, 0.72, 0.25}},
        {"Image/PvpLayer/", {0.88, 0.30, 0.30}},  {"Image/ShelfLayer/", {0.80, 0.52, 0.25}},
        {"Image/BackPack/", {0.55, 0.40, 0.85}},  {"Image/GoodIcon/", {0.95, 0.70, 0.15}},
        {"Image/RubricImage/", {0.40, 0.60, 0.85}}, {"Image/Animation/", {0.95, 0.45, 0.65}},
        {"New_Graphics/", {0.40, 0.50, 0.90}},
    };
    // rfind from position 0 tests only the start of the path; the first match wins.
    for (const auto& [prefix, colour] : kAccents) {
        if (path.rfind(prefix, 0) == 0)
            return colour;
    }
    return {0.30, 0.58, 0.90};
}

Colour mix(Colour a, Colour b, double t)
{
    // t is not clamped, and alpha is blended too: 0.2 to 0.6 at t 0.25 gives 0.3.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Colour lighter(Colour c, double t)
{
    // The target takes c's own alpha, so blending leaves the transparency unchanged.
    return mix(c, Colour{1, 1, 1, c.a}, t);
}

Colour darker(Colour c, double t)
{
    return mix(c, Colour{0, 0, 0, c.a}, t);
}

} // namespace artgen::palette
