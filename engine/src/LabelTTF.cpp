/*
 * Shows a string as a sprite whose texture the font manager renders. The setters store their value
 * and rebuild the texture at once through updateTexture, so several changes in a row cost several
 * renders; setString alone skips the work when the value is unchanged. Layout and rendering use
 * pixels, while the label's own size stays in units, with the content scale factor between the
 * two.
 */
#include "engine/LabelTTF.h"

#include "engine/FontManager.h"

#include <cmath>

namespace engine {

namespace {

int pixels(float units)
{
    const float value = units * Texture2D::getContentScaleFactor();
    // Rounds to the nearest pixel: 10.4 units at a scale of 2 give 20.8, so 21. Zero, negative and
    // NaN values give 0.
    return value > 0 ? static_cast<int>(std::lround(value)) : 0;
}

} // namespace

LabelTTF* LabelTTF::create()
{
    return create("", "Arial", 12);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                           TextHAlignment hAlign, TextVAlignment vAlign)
{
    auto* label = new LabelTTF();
    return finishCreate(label, label->initWithString(text, fontName, fontSize, dimensions, hAlign, vAlign));
}

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign)
{
    if (!Sprite::init())
        return false;
    m_text = text;
    m_fontName = fontName;
    m_fontSize = fontSize;
    m_dimensions = dimensions;
    m_hAlign = hAlign;
    m_vAlign = vAlign;
    updateTexture();
    return true;
}

void LabelTTF::setString(const std::string& text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateTexture();
}

void LabelTTF::setFontName(const std::string& fontName)
{
    m_fontName = fontName;
    updateTexture();
}

void LabelTTF::setFontSize(float fontSize)
{
    m_fontSize = fontSize;
    updateTexture();
}

void LabelTTF::setDimensions(const Size& dimensions)
{
    m_dimensions = dimensions;
    updateTexture();
}

void LabelTTF::setHorizontalAlignment(TextHAlignment alignment)
{
    m_hAlign = alignment;
    updateTexture();
}

void LabelTTF::setVerticalAlignment(TextVAlignment alignment)
{
    m_vAlign = alignment;
    updateTexture();
}

void LabelTTF::updateTexture()
{
    FontManager& fonts = FontManager::getInstance();
    // The font size is raised to at least 1 pixel, but a box side may stay 0.
    const int size = std::max(1, pixels(m_fontSize));
    const int boxWidth = pixels(m_dimensions.width);
    const int boxHeight = pixels(m_dimensions.height);
    // An empty text counts as zero lines without asking for a layout.
    m_lineCount = m_text.empty() ? 0 : fonts.layout(m_text, m_fontName, size, boxWidth).lines.size();
    Texture2D* texture = fonts.renderToTexture(m_text, m_fontName, size, boxWidth, boxHeight, m_hAlign, m_vAlign);
    m_texture = texture;
    m_unflippedOffset = Vec2();
    // Without a texture the drawn size is zero, yet a box side that was set still gives the label
    // its size.
    const Size drawn = texture ? texture->getContentSize() : Size();
    // A set box side is the label's size along it, whatever the rounding to pixels.
    const Size box(m_dimensions.width > 0 ? m_dimensions.width : drawn.width,
                   m_dimensions.height > 0 ? m_dimensions.height : drawn.height);
    setTextureRect(Rect(Vec2(), drawn), false, box);
}

} // namespace engine
