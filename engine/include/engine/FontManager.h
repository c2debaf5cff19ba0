// Fonts by name, text measurement and text rasterising (SDL2_ttf; works headless).
//
// A font name maps to an installed TTF/TTC file through the mapping file "fonts.json" along the
// search paths ({"fonts": {"Arial": "/usr/share/...", ...}, "default": path, "fallback": path});
// a name that is itself a font file along the search paths is used as it stands; an unknown name
// gets the default font. When the chosen font lacks a glyph of the text (Chinese in a Latin font),
// the whole text is set in the fallback font, which covers CJK.
//
// Sizes here are in pixels; labels convert their unit sizes with the content scale factor.
// Rendered text is white with anti-aliased alpha (labels tint it when drawing) and kept in a cache
// keyed by text, font, size, box and alignment. Frame-loop only.
#pragma once

#include "engine/Image.h"
#include "engine/RefPtr.h"
#include "engine/TextAlignment.h"
#include "engine/Texture2D.h"

#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

struct TextLayout {
    std::vector<std::string> lines;
    std::vector<int> lineWidths;
    int lineHeight = 0;
    int width = 0;  // widest line
    int height = 0; // lines x line height
    std::string fontFile;
};

class FontManager {
public:
    static FontManager& getInstance();
    ~FontManager();
    FontManager(const FontManager&) = delete;
    FontManager& operator=(const FontManager&) = delete;

    // Changing which file a name stands for empties the caches of laid-out and rendered text.
    // Reads a mapping file along the search paths, adding to (and overriding) the built-in names.
    // False, logged, when it is missing or malformed; the built-in names stay. The first lookup of a
    // name reads "fonts.json" by itself when nobody has loaded a mapping yet.
    bool loadMapping(const std::string& file = "fonts.json");
    void setFontFile(const std::string& name, const std::string& fontFile);
    void setDefaultFontFile(const std::string& fontFile);
    void setFallbackFontFile(const std::string& fontFile);
    const std::string& getFallbackFontFile() const { return m_fallbackFile; }

    // The file a name stands for; the fallback font when the text needs glyphs the first lacks.
    std::string fontFileForName(const std::string& name);
    std::string fontFileForText(const std::string& name, const std::string& text, int pixelSize);

    // Breaks the text into lines: at line feeds, and when boxWidth > 0 also where a line would pass
    // the box width (between words, or between any two characters of a word that is too long and of
    // Chinese text).
    TextLayout layout(const std::string& text, const std::string& fontName, int pixelSize, int boxWidth = 0);

    // The text drawn into a picture of the box size (or of the text's own size along a side where the
    // box is 0). Empty (no pixels) when there is nothing to draw.
    Image render(const std::string& text, const std::string& fontName, int pixelSize, int boxWidth, int boxHeight,
                 TextHAlignment hAlign, TextVAlignment vAlign);
    // The same through the cache; null for empty pictures.
    Texture2D* renderToTexture(const std::string& text, const std::string& fontName, int pixelSize, int boxWidth,
                               int boxHeight, TextHAlignment hAlign, TextVAlignment vAlign);
    size_t getCachedTextCount() const { return m_textCache.size(); }
    void clearTextCache()
    {
        m_textCache.clear();
        m_layoutCache.clear();
    }

    static constexpr size_t kTextCacheLimit = 512;
    static constexpr int kMaxPixelSize = 1024;

private:
    FontManager();

    TTF_Font* font(const std::string& file, int pixelSize);
    void ensureMapping();
    TextLayout measure(const std::string& text, const std::string& fontName, int pixelSize, int boxWidth);
    void breakParagraph(TTF_Font* font, const std::string& paragraph, int boxWidth, std::vector<std::string>& lines);
    int textWidth(TTF_Font* font, const std::string& text);

    std::map<std::string, std::string> m_names;
    std::string m_defaultFile;
    std::string m_fallbackFile;
    std::map<std::pair<std::string, int>, TTF_Font*> m_fonts; // owned; closed in the destructor
    std::unordered_map<std::string, RefPtr<Texture2D>> m_textCache;
    std::unordered_map<std::string, TextLayout> m_layoutCache; // emptied whenever it grows too big
    bool m_ready = false;
    bool m_mappingTried = false;
};

} // namespace engine
