// The story paragraph of one introduction page: the string "WorldPage" + the page number, written
// over the paper band that the page picture keeps free for it (the upper part of the page).
// A page without a paragraph in the string table stays a picture. Frame-loop only.
#pragma once

#include "engine/Sprite.h"

namespace WeltanschauungStory {

inline constexpr int kStoryTag = 7100;
// The band, in shares of the page: centre height and size (from the bottom, as the engine counts).
inline constexpr float kCentreY = 0.69f;
inline constexpr float kWidth = 0.80f;
inline constexpr float kHeight = 0.20f;
inline constexpr float kFontSize = 28.0f; // reference units: 18 characters a line

// The string key of a page's paragraph.
std::string keyOf(int page);
// Adds the paragraph of `page` to the page sprite as a child tagged kStoryTag.
void addTo(engine::Sprite* pageSprite, int page);

} // namespace WeltanschauungStory
