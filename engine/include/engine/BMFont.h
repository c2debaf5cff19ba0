// A bitmap font described by a text .fnt file of the common BMFont tool: the "info", "common",
// "page", "char" and "kerning" lines, each a tag followed by key=value pairs (values may be quoted).
// Glyph rectangles are in pixels of their page picture.
//
// Parsing checks every number against its range, refuses page files that leave the font's folder
// (absolute paths, ".."), and skips (with a log line naming file and line) glyphs that point outside
// their page or at a page that does not exist. A file without a "common" line or page is refused.
// Parsed fonts are plain data, shared read-only; `load` caches by full path and is frame-loop only.
#pragma once

#include "engine/Types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class BMFont {
public:
    struct Glyph {
        uint32_t id = 0;
        Rect rect; // pixels, y down from the top of the page picture
        int xOffset = 0;
        int yOffset = 0;
        int xAdvance = 0;
        int page = 0;
    };

    static constexpr int kMaxPages = 16;
    static constexpr size_t kMaxGlyphs = 65536;
    static constexpr size_t kMaxKerningPairs = 65536;

    // `origin` names the source in log lines; page names are kept as written (relative).
    static std::optional<BMFont> parse(const std::string& text, const std::string& origin);
    // Reads and parses a .fnt along the search paths; page names become full paths beside it.
    static std::shared_ptr<const BMFont> load(const std::string& path);
    static void clearCache();

    const std::string& getFace() const { return m_face; }
    int getSize() const { return m_size; }
    int getLineHeight() const { return m_lineHeight; }
    int getBase() const { return m_base; }
    int getScaleW() const { return m_scaleW; }
    int getScaleH() const { return m_scaleH; }
    const std::vector<std::string>& getPages() const { return m_pages; }
    const Glyph* glyph(uint32_t id) const;
    int kerning(uint32_t first, uint32_t second) const;
    size_t glyphCount() const { return m_glyphs.size(); }
    size_t kerningCount() const { return m_kerning.size(); }

private:
    friend class BMFontParser;

    std::string m_face;
    int m_size = 0;
    int m_lineHeight = 0;
    int m_base = 0;
    int m_scaleW = 0;
    int m_scaleH = 0;
    std::vector<std::string> m_pages;
    std::unordered_map<uint32_t, Glyph> m_glyphs;
    std::unordered_map<uint64_t, int> m_kerning;
};

} // namespace engine
