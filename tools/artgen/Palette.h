// The one palette every generated picture is drawn from, so that all screens look like one game:
// warm cream paper for panels, a chocolate outline for every shape, a sky of soft blue, and one
// accent colour per resource folder for the things a player taps.
#pragma once

#include <string>

namespace artgen {

struct Colour {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 1;
};

namespace palette {

inline constexpr Colour kInk{0.30, 0.17, 0.08};        // outlines and the words' rim
inline constexpr Colour kPaper{1.00, 0.96, 0.86};      // panel face
inline constexpr Colour kPaperDeep{0.98, 0.87, 0.68};  // panel foot
inline constexpr Colour kCream{1.00, 0.99, 0.95};      // highlights
inline constexpr Colour kGold{1.00, 0.80, 0.18};       // stars, crowns, coins
inline constexpr Colour kGoldDeep{0.90, 0.55, 0.05};
inline constexpr Colour kSky{0.55, 0.80, 0.98};
inline constexpr Colour kSkyDeep{0.30, 0.58, 0.90};
inline constexpr Colour kGrass{0.47, 0.78, 0.35};
inline constexpr Colour kGrassDeep{0.28, 0.58, 0.22};
inline constexpr Colour kRoad{0.82, 0.80, 0.76};
inline constexpr Colour kSkin{1.00, 0.85, 0.72};
inline constexpr Colour kRed{0.90, 0.27, 0.24};
inline constexpr Colour kGrey{0.62, 0.62, 0.66};
inline constexpr Colour kWhite{1, 1, 1};
inline constexpr Colour kShadow{0.20, 0.10, 0.05, 0.35};

// The accent of a resource folder ("Image/PveLayer/x.png" -> green), the colour of its buttons,
// bars and badges.
Colour accentOf(const std::string& path);

Colour mix(Colour a, Colour b, double t);
Colour lighter(Colour c, double t);  // towards white
Colour darker(Colour c, double t);   // towards black

} // namespace palette
} // namespace artgen
