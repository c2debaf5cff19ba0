// A text label drawn with a TrueType font: text, font name, size in units, an optional box
// (dimensions) and the alignment of the text inside it. The text is measured and rasterised with
// the real font (FontManager) at size x content scale factor pixels, so the content size in units is
// what the text really covers: the box when one is set, else the text's own extent. Every setter
// that changes the picture re-renders at once, so the size is right straight after it.
// The text is drawn white and tinted with the label's colour. Frame-loop only.
#pragma once

#include "engine/Sprite.h"
#include "engine/TextAlignment.h"

#include <string>

namespace engine {

class LabelTTF : public Sprite {
public:
    static LabelTTF* create();
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions = Size(), TextHAlignment hAlign = TextHAlignment::Center,
                            TextVAlignment vAlign = TextVAlignment::Top);

    bool initWithString(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                        TextHAlignment hAlign, TextVAlignment vAlign);

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return m_fontName; }
    void setFontSize(float fontSize);
    float getFontSize() const { return m_fontSize; }
    // Width 0 means no wrapping; height 0 means as tall as the text.
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return m_dimensions; }
    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return m_hAlign; }
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return m_vAlign; }

    // Number of lines of the current text in its box.
    size_t getLineCount() const { return m_lineCount; }

protected:
    LabelTTF() = default;

    void updateTexture();

    std::string m_text;
    std::string m_fontName = "Arial";
    float m_fontSize = 12;
    Size m_dimensions;
    TextHAlignment m_hAlign = TextHAlignment::Center;
    TextVAlignment m_vAlign = TextVAlignment::Top;
    size_t m_lineCount = 0;
};

} // namespace engine
