// A text label drawn from a bitmap font (.fnt and its page pictures): one textured quad per glyph,
// with the font's advances and kerning. Sizes are the font's pixels divided by the content scale
// factor. Characters the font lacks are skipped. Line feeds start new lines, aligned left, centred
// or right across the widest line. Tinted by the label's colour and faded by its opacity.
// Frame-loop only.
#pragma once

#include "engine/BMFont.h"
#include "engine/Node.h"
#include "engine/RefPtr.h"
#include "engine/Renderer.h"
#include "engine/TextAlignment.h"
#include "engine/Texture2D.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class LabelBMFont : public Node {
public:
    // Null (logged) when the font file cannot be loaded.
    static LabelBMFont* create(const std::string& text, const std::string& fntFile,
                               TextHAlignment alignment = TextHAlignment::Left);

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    void setAlignment(TextHAlignment alignment);
    const std::string& getFntFile() const { return m_fntFile; }
    std::shared_ptr<const BMFont> getFont() const { return m_font; }

    void setBlendFunc(const BlendFunc& blend) { m_blend = blend; }

    void draw(Renderer& renderer, const AffineTransform& toWorld) override;

    // One glyph placed in the label's space, for drawing and for tests.
    struct PlacedGlyph {
        uint32_t id = 0;
        int page = 0;
        Rect textureRectPixels;
        Rect quad; // units, lower-left origin in the label
    };
    const std::vector<PlacedGlyph>& getPlacedGlyphs() const { return m_glyphs; }

private:
    LabelBMFont() = default;
    bool initWithFont(const std::string& text, const std::string& fntFile, TextHAlignment alignment);
    void layout();

    std::string m_text;
    std::string m_fntFile;
    std::shared_ptr<const BMFont> m_font;
    std::vector<RefPtr<Texture2D>> m_pages;
    TextHAlignment m_alignment = TextHAlignment::Left;
    BlendFunc m_blend = BlendFunc::NORMAL;
    std::vector<PlacedGlyph> m_glyphs;
};

} // namespace engine
