/*
 * Reads bitmap fonts in the BMFont text format and shares the results through a cache. Loading
 * resolves the path, looks in the cache, and otherwise parses the file and puts the font's folder
 * in front of the page names. The parser works line by line: it splits a line into a tag and a
 * table of values, then the tag decides what is stored. Helpers report bad input through one flag,
 * which either ends the parse or, for characters and kerning pairs, is cleared so that only that
 * line is lost.
 */
#include "engine/BMFont.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace engine {

class BMFontParser {
public:
    BMFontParser(const std::string& origin, BMFont& font) : m_origin(origin), m_font(font) {}

    bool parse(const std::string& text)
    {
        size_t start = 0;
        bool sawCommon = false;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            ++m_line;
            std::string line = text.substr(start, end - start);
            start = end + 1;
            // Files with Windows line ends would otherwise carry the \r into the last value of a
            // line, where number() rejects it.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            std::string tag;
            // An unclosed quote rejects the whole font, whatever the tag of its line.
            if (!split(line, tag))
                return false;
            if (tag == "info") {
                m_font.m_face = text_("face");
                m_font.m_size = number("size", -4096, 4096, 0);
            } else if (tag == "common") {
                sawCommon = true;
                m_font.m_lineHeight = number("lineHeight", 0, 65535, 0);
                m_font.m_base = number("base", 0, 65535, 0);
                m_font.m_scaleW = number("scaleW", 0, 65535, 0);
                m_font.m_scaleH = number("scaleH", 0, 65535, 0);
                m_pageCount = number("pages", 0, BMFont::kMaxPages, 1);
            } else if (tag == "page") {
                if (!page())
                    return false;
            } else if (tag == "char") {
                character();
            } else if (tag == "kerning") {
                kerningPair();
            }
            // Catches bad numbers in the info and common lines. Bad char and kerning lines have
            // cleared the flag by now.
            if (m_bad)
                return false;
        }
        // lineHeight defaults to 0, so a common line without it fails here as well.
        if (!sawCommon || m_font.m_lineHeight <= 0)
            return fail("no \"common\" line with a lineHeight");
        if (m_font.m_pages.empty())
            return fail("no page");
        return true;
    }

private:
    // Splits "tag key=value key="quoted value"" into the tag and m_values.
    bool split(const std::string& line, std::string& tag)
    {
        m_values.clear();
        size_t pos = 0;
        auto skipSpace = [&] { while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos; };
        skipSpace();
        while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t')
            tag += line[pos++];
        // A word without = is stored with an empty value, and a repeated key keeps its last value.
        // Quotes let a value contain spaces.
        for (skipSpace(); pos < line.size(); skipSpace()) {
            std::string key;
            while (pos < line.size() && line[pos] != '=' && line[pos] != ' ' && line[pos] != '\t')
                key += line[pos++];
            std::string value;
            if (pos < line.size() && line[pos] == '=') {
                ++pos;
                if (pos < line.size() && line[pos] == '"') {
                    const size_t close = line.find('"', pos + 1);
                    if (close == std::string::npos)
                        return fail("unclosed quote");
                    value = line.substr(pos + 1, close - pos - 1);
                    pos = close + 1;
                } else {
                    while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t')
                        value += line[pos++];
                }
            }
            m_values[key] = value;
        }
        return true;
    }

    std::string text_(const char* key) const
    {
        auto found = m_values.find(key);
        return found == m_values.end() ? std::string() : found->second;
    }

    // The value as an integer in [low, high]; `fallback` when absent; marks the file bad otherwise.
    long number(const char* key, long low, long high, long fallback)
    {
        auto found = m_values.find(key);
        if (found == m_values.end())
            return fallback;
        char* end = nullptr;
        // strtol sets errno on overflow but does not clear it, so an old error would look like a
        // new one.
        errno = 0;
        const long value = std::strtol(found->second.c_str(), &end, 10);
        // A non-zero *end catches trailing text as in 12px. The empty string needs its own test
        // because strtol stops at its terminator without complaint.
        if (found->second.empty() || *end || errno == ERANGE || value < low || value > high) {
            fail("%s=%s is not a number in [%ld, %ld]", key, found->second.c_str(), low, high);
            // The caller goes on with the fallback, so it has to look at m_bad before it trusts
            // what it read.
            return fallback;
        }
        return value;
    }

    bool page()
    {
        const long id = number("id", 0, BMFont::kMaxPages - 1, -1);
        const std::string file = text_("file");
        if (m_bad)
            return false;
        if (id < 0 || file.empty())
            return fail("page without id or file");
        // The name is later appended to the font's folder, so absolute paths, backslashes and
        // anything containing two dots are refused.
        if (file[0] == '/' || file.find("..") != std::string::npos || file.find('\\') != std::string::npos)
            return fail("page file \"%s\" leaves the font's folder", file.c_str());
        // Pages may come in any order: id 2 first makes three entries, and 0 and 1 stay empty
        // until their own lines arrive.
        if (static_cast<size_t>(id) >= m_font.m_pages.size())
            m_font.m_pages.resize(id + 1);
        m_font.m_pages[id] = file;
        return true;
    }

    void character()
    {
        BMFont::Glyph glyph;
        // A missing id turns -1 into 0xFFFFFFFF, which is not stored because the check below skips
        // the line.
        glyph.id = static_cast<uint32_t>(number("id", 0, 0x10FFFF, -1));
        const long x = number("x", 0, 65535, 0), y = number("y", 0, 65535, 0);
        const long w = number("width", 0, 65535, 0), h = number("height", 0, 65535, 0);
        glyph.xOffset = number("xoffset", -65535, 65535, 0);
        glyph.yOffset = number("yoffset", -65535, 65535, 0);
        glyph.xAdvance = number("xadvance", -65535, 65535, 0);
        glyph.page = number("page", 0, BMFont::kMaxPages - 1, 0);
        if (m_bad || m_values.find("id") == m_values.end()) {
            skip("char without a valid id");
            return;
        }
        glyph.rect = Rect(float(x), float(y), float(w), float(h));
        // The far edge may touch the page size: on a 256 wide page, x 250 with width 6 fits and
        // width 7 does not. A size of 0 means no limit is known.
        if ((m_font.m_scaleW > 0 && x + w > m_font.m_scaleW) || (m_font.m_scaleH > 0 && y + h > m_font.m_scaleH)) {
            skip("char outside its page");
            return;
        }
        // Char lines may precede page lines, so a page counts as existing if either the declared
        // count or the pages read so far cover it.
        if (glyph.page >= m_pageCount && glyph.page >= static_cast<int>(m_font.m_pages.size())) {
            skip("char on a page that does not exist");
            return;
        }
        if (m_font.m_glyphs.size() >= BMFont::kMaxGlyphs) {
            skip("too many chars");
            return;
        }
        m_font.m_glyphs[glyph.id] = glyph;
    }

    void kerningPair()
    {
        const long first = number("first", 0, 0x10FFFF, 0);
        const long second = number("second", 0, 0x10FFFF, 0);
        const long amount = number("amount", -65535, 65535, 0);
        if (m_bad) {
            skip("bad kerning pair");
            return;
        }
        if (m_font.m_kerning.size() >= BMFont::kMaxKerningPairs)
            return;
        // Both ids are packed into one key, the first in the upper 32 bits: 65 and 86 give
        // 279172874326. The widening has to come before the shift, and kerning() must build the
        // key the same way.
        m_font.m_kerning[(uint64_t(first) << 32) | uint64_t(second)] = static_cast<int>(amount);
    }

    // Clearing the flag is what lets parse() go on to the next line. A bad number is logged twice,
    // by fail() with the value and here with the consequence.
    void skip(const char* why)
    {
        logError("BMFont %s line %d: %s; skipped", m_origin.c_str(), m_line, why);
        m_bad = false;
    }

    // Returns false in every case so that callers can report and leave in one statement. The
    // format attribute counts from 2 because the hidden this is argument 1. Messages are cut at
    // 255 characters.
    bool fail(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        char buffer[256];
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        logError("BMFont %s line %d: %s", m_origin.c_str(), m_line, buffer);
        m_bad = true;
        return false;
    }

    // Held by reference, as is the font, so both must outlive the parser.
    const std::string& m_origin;
    BMFont& m_font;
    std::map<std::string, std::string> m_values;
    int m_line = 0;
    int m_pageCount = 1;
    bool m_bad = false;
};

std::optional<BMFont> BMFont::parse(const std::string& text, const std::string& origin)
{
    BMFont font;
    BMFontParser parser(origin, font);
    if (!parser.parse(text))
        return std::nullopt;
    return font;
}

namespace {

std::map<std::string, std::shared_ptr<const BMFont>>& fontCache()
{
    static std::map<std::string, std::shared_ptr<const BMFont>> cache;
    return cache;
}

} // namespace

std::shared_ptr<const BMFont> BMFont::load(const std::string& path)
{
    const std::string full = FileUtils::getInstance().fullPathForFilename(path);
    if (full.empty()) {
        logError("BMFont: %s not found", path.c_str());
        return nullptr;
    }
    // The key is the resolved path, so different names for one file share a font. Failed loads are
    // not remembered and are tried again next time.
    auto cached = fontCache().find(full);
    if (cached != fontCache().end())
        return cached->second;
    auto text = FileUtils::readFile(full, 16 * 1024 * 1024);
    if (!text) {
        logError("BMFont: cannot read %s", full.c_str());
        return nullptr;
    }
    auto font = parse(*text, full);
    if (!font)
        return nullptr;
    // Gives "/a/b/" for "/a/b/font.fnt". Without a slash, npos + 1 wraps to 0 and the folder is
    // empty.
    const std::string folder = full.substr(0, full.rfind('/') + 1);
    for (std::string& page : font->m_pages)
        if (!page.empty())
            page = folder + page;
    auto shared = std::make_shared<const BMFont>(std::move(*font));
    fontCache()[full] = shared;
    return shared;
}

// Fonts already handed out live on through their shared pointers; the next load reads the file
// again.
void BMFont::clearCache()
{
    fontCache().clear();
}

// The pointer leads into the font's own table, so the caller must keep the font alive while using
// it.
const BMFont::Glyph* BMFont::glyph(uint32_t id) const
{
    auto found = m_glyphs.find(id);
    return found == m_glyphs.end() ? nullptr : &found->second;
}

// The order of the pair matters, and a pair that is not listed gives 0, meaning no adjustment.
int BMFont::kerning(uint32_t first, uint32_t second) const
{
    auto found = m_kerning.find((uint64_t(first) << 32) | uint64_t(second));
    return found == m_kerning.end() ? 0 : found->second;
}

} // namespace engine
