// Outlined text, rendered once: a sprite whose texture is the text drawn twelve times around a
// circle of the stroke width in the stroke colour (blended additively by source alpha, so the
// copies merge into one outline), then once in the middle in the text colour. The sprite holds no
// text afterwards; a new text means a new sprite. The font size and stroke width are units, as the
// caller already divided them by the content scale factor. An empty text with no stroke gives an
// empty sprite. Frame-loop only.
#pragma once

#include "engine/Sprite.h"
#include "engine/Types.h"

#include <string>

class CLStrokeLabelTTF : public engine::Sprite {
public:
    static constexpr int kStrokeCopies = 12;

    static CLStrokeLabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                                    float strokeWidth, const engine::Color3B& textColour,
                                    const engine::Color3B& strokeColour);
    bool init(const std::string& text, const std::string& fontName, float fontSize, float strokeWidth,
              const engine::Color3B& textColour, const engine::Color3B& strokeColour);

protected:
    CLStrokeLabelTTF() = default;
    using engine::Sprite::init;
};
