/*
 * Draws text with the glyph pictures of a bitmap font. initWithFont loads the font and its page
 * textures, layout turns the text into positioned quads, and draw only walks those quads. layout
 * runs again on each change of text or alignment and needs a loaded font. Placement is done in
 * font pixels with y down, then converted to units with y up.
 */
#include "engine/LabelBMFont.h"

#include "Utf8.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"

#include <algorithm>

namespace engine {

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile, TextHAlignment alignment)
{
    auto* label = new LabelBMFont();
    return finishCreate(label, label->initWithFont(text, fntFile, alignment));
}

bool LabelBMFont::initWithFont(const std::string& text, const std::string& fntFile, TextHAlignment alignment)
{
    if (!Node::init())
        return false;
    m_font = BMFont::load(fntFile);
    if (!m_font) {
        logError("LabelBMFont: cannot load font %s", fntFile.c_str());
        return false;
    }
    m_fntFile = fntFile;
    for (const std::string& page : m_font->getPages()) {
        // A page that is unnamed or fails to load still takes a null entry, so that the glyphs'
        // page numbers keep matching the list; draw skips its glyphs.
        Texture2D* texture = page.empty() ? nullptr : TextureCache::getInstance().addImage(page);
        if (!texture && !page.empty())
            logError("LabelBMFont: page %s of %s is missing", page.c_str(), fntFile.c_str());
        m_pages.emplace_back(texture);
    }
    setAnchorPoint(Vec2(0.5f, 0.5f));
    m_text = text;
    m_alignment = alignment;
    layout();
    return true;
}

void LabelBMFont::setString(const std::string& text)
{
    if (text == m_text)
        return;
    m_text = text;
    layout();
}

void LabelBMFont::setAlignment(TextHAlignment alignment)
{
    m_alignment = alignment;
    layout();
}

namespace {

// A line of placed glyphs: where it starts in the glyph list and how wide it is, in font pixels.
struct Line {
    size_t first = 0;
    int width = 0;
};

// Places the glyphs of `text` in font pixels, y down from the top of the first line: each quad's
// x and size, and in `glyphTop` its top. Returns the lines (at least one).
std::vector<Line> placeGlyphs(const BMFont& font, const std::string& text,
                              std::vector<LabelBMFont::PlacedGlyph>& glyphs, std::vector<int>& glyphTop)
{
    // Starting with one line means that empty text still gets the height of one line. A trailing
    // line break likewise adds an empty line.
    std::vector<Line> lines(1);
    int pen = 0;
    uint32_t previous = 0;
    for (size_t pos = 0; pos < text.size();) {
        const uint32_t cp = utf8::next(text, pos);
        if (cp == '\n') {
            // The width is the pen position, the sum of advances and kerning, not the right edge
            // of the last picture.
            lines.back().width = pen;
            lines.push_back(Line{glyphs.size(), 0});
            pen = 0;
            // Kerning does not reach across a line break.
            previous = 0;
            continue;
        }
        const BMFont::Glyph* glyph = font.glyph(cp);
        // A character the font lacks takes no space, and the next one is kerned against the last
        // glyph that was placed.
        if (!glyph)
            continue;
        pen += font.kerning(previous, cp);
        LabelBMFont::PlacedGlyph placed;
        placed.id = cp;
        placed.page = glyph->page;
        placed.textureRectPixels = glyph->rect;
        // The offset moves the picture only, while the pen moves on by the advance. The top is
        // kept separately because the flip needs the full text height, known only once all lines
        // are placed.
        placed.quad = Rect(float(pen + glyph->xOffset), 0, glyph->rect.size.width, glyph->rect.size.height);
        glyphTop.push_back(static_cast<int>(lines.size() - 1) * font.getLineHeight() + glyph->yOffset);
        glyphs.push_back(placed);
        pen += glyph->xAdvance;
        previous = cp;
    }
    lines.back().width = pen;
    return lines;
}

} // namespace

void LabelBMFont::layout()
{
    m_glyphs.clear();
    std::vector<int> glyphTop;
    const std::vector<Line> lines = placeGlyphs(*m_font, m_text, m_glyphs, glyphTop);

    // Shift each line for the alignment across the widest, and flip into units, y up.
    const float f = Texture2D::getContentScaleFactor();
    int widest = 0;
    for (const Line& line : lines)
        widest = std::max(widest, line.width);
    const int height = static_cast<int>(lines.size()) * m_font->getLineHeight();
    for (size_t l = 0; l < lines.size(); ++l) {
        // A line's glyphs end where the next line's begin, and the last line runs to the end of
        // the list.
        const size_t end = l + 1 < lines.size() ? lines[l + 1].first : m_glyphs.size();
        int shift = 0;
        // With a widest line of 100, a line of 60 moves by 20 when centred and by 40 when aligned
        // right.
        if (m_alignment == TextHAlignment::Center)
            shift = (widest - lines[l].width) / 2;
        else if (m_alignment == TextHAlignment::Right)
            shift = widest - lines[l].width;
        for (size_t g = lines[l].first; g < end; ++g) {
            Rect& quad = m_glyphs[g].quad;
            // Measures from the bottom of the text: two lines of 30 make 60, so a glyph with top 5
            // and height 20 has its bottom at 35, or 17.5 units at a scale factor of 2.
            const float bottom = float(height - glyphTop[g]) - quad.size.height;
            quad = Rect((quad.origin.x + shift) / f, bottom / f, quad.size.width / f, quad.size.height / f);
        }
    }
    setContentSize(Size(widest / f, height / f));
}

void LabelBMFont::draw(Renderer& renderer, const AffineTransform& toWorld)
{
    const Color4B color(getDisplayedColor(), getDisplayedOpacity());
    for (const PlacedGlyph& glyph : m_glyphs) {
        if (glyph.page < 0 || static_cast<size_t>(glyph.page) >= m_pages.size() || !m_pages[glyph.page])
            continue;
        // Glyphs without a picture, such as a space may be, have already moved the pen and need no
        // quad.
        if (glyph.quad.size.width <= 0 || glyph.quad.size.height <= 0)
            continue;
        // The texture rectangle stays in pixels while the quad is in units. The glyph's offset is
        // applied first, within the label, and then the label's own transform.
        renderer.drawTexturedQuad(m_pages[glyph.page].get(), glyph.textureRectPixels, glyph.quad.size,
                                  toWorld * AffineTransform::translation(glyph.quad.origin.x, glyph.quad.origin.y),
                                  color, m_blend, false, false);
    }
}

} // namespace engine
