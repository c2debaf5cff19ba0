/*
 * Turns text into measured lines, pictures and textures with SDL_ttf. A font name is mapped to a
 * file, the file is opened once per pixel size, and the text is split into paragraphs and wrapped
 * to a box. layout keeps the measured lines, render draws them into an RGBA picture, and
 * renderToTexture keeps the finished textures. Both caches are keyed by font name, so any change
 * to the mapping has to clear them. Opened fonts belong to the manager and are closed with it.
 */
#include "engine/FontManager.h"

#include "JsonText.h"
#include "Utf8.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace engine {

namespace {

// The built-in names and defaults lead to these files. Micro Hei is the fallback because it has
// the Chinese glyphs that DejaVu Sans lacks.
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* const kMicroHei = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Invalid bytes become U+FFFD, so SDL_ttf always sees well-formed UTF-8.
std::string sanitize(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();)
        utf8::append(out, utf8::next(text, pos));
    return out;
}

// Splits at line feeds and drops carriage returns, so both line ending styles work. Empty
// paragraphs are kept: "a\r\n\nb" gives "a", "" and "b".
std::vector<std::string> splitParagraphs(const std::string& text)
{
    std::vector<std::string> paragraphs(1);
    for (char c : text) {
        if (c == '\n')
            paragraphs.emplace_back();
        else if (c != '\r')
            paragraphs.back() += c;
    }
    return paragraphs;
}

// Words, single spaces and single freely-breaking characters, in order.
std::vector<std::string> pieces(const std::string& paragraph)
{
    // "ab  c" gives "ab", " ", " " and "c". A tab turns into one space, so breakParagraph has a
    // single kind of blank to handle.
    std::vector<std::string> out;
    std::string word;
    for (size_t pos = 0; pos < paragraph.size();) {
        const size_t start = pos;
        const uint32_t cp = utf8::next(paragraph, pos);
        const std::string ch = paragraph.substr(start, pos - start);
        if (cp == ' ' || cp == '\t' || utf8::breaksFreely(cp)) {
            if (!word.empty())
                out.push_back(std::move(word));
            // A moved-from string has no promised content, so it is emptied before the next word.
            word.clear();
            out.push_back(cp == '\t' ? " " : ch);
        } else {
            word += ch;
        }
    }
    if (!word.empty())
        out.push_back(std::move(word));
    return out;
}

bool isFontFileName(const std::string& name)
{
    // Asks for at least one character before the four of the extension.
    if (name.size() < 5)
        return false;
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".ttf" || ext == ".ttc" || ext == ".otf";
}

std::string trimRight(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// Lays a line drawn white on transparent over `pixels` (width x height, RGBA) with its top-left
// corner at (left, top), clipped to the picture: each pixel turns white and keeps the larger coverage.
void coverWith(const SDL_Surface& line, int left, int top, int width, int height, std::vector<uint8_t>& pixels)
{
    for (int y = 0; y < line.h; ++y) {
        const int dy = top + y;
        if (dy < 0 || dy >= height)
            continue;
        // Rows are pitch bytes apart, which can be more than four times the width.
        const auto* src = static_cast<const uint8_t*>(line.pixels) + y * line.pitch;
        for (int x = 0; x < line.w; ++x) {
            const int dx = left + x;
            if (dx < 0 || dx >= width)
                continue;
            uint8_t* dst = &pixels[(static_cast<size_t>(dy) * width + dx) * 4];
            dst[0] = dst[1] = dst[2] = 255;
            // Taking the larger coverage lets neighbouring lines overlap without the clear part of
            // one wiping out the other's glyphs.
            dst[3] = std::max(dst[3], src[x * 4 + 3]);
        }
    }
}

} // namespace

FontManager& FontManager::getInstance()
{
    static FontManager manager;
    return manager;
}

FontManager::FontManager() : m_defaultFile(kDejaVu), m_fallbackFile(kMicroHei)
{
    m_names = {
        {"Arial", kDejaVu},         {"Helvetica", kDejaVu},         {"Verdana", kDejaVu},
        {"Arial Bold", kDejaVuBold}, {"Arial-BoldMT", kDejaVuBold},  {"Verdana_Bold", kDejaVuBold},
        {"Verdana-Bold", kDejaVuBold}, {"Verdana Bold", kDejaVuBold}, {"迷你简卡通", kMicroHei},
    };
    // If SDL_ttf does not start, font returns null from then on, and layouts come out without
    // lines.
    m_ready = TTF_WasInit() || TTF_Init() == 0;
    if (!m_ready)
        logError("FontManager: cannot start SDL_ttf: %s", TTF_GetError());
}

FontManager::~FontManager()
{
    m_textCache.clear();
    for (auto& entry : m_fonts)
        TTF_CloseFont(entry.second);
    m_fonts.clear();
}

// Loads fonts.json at the first lookup of a name rather than in the constructor, which leaves time
// to set the resource paths. It is tried once, whether or not the file is there.
void FontManager::ensureMapping()
{
    if (m_mappingTried)
        return;
    m_mappingTried = true;
    if (FileUtils::getInstance().isFileExist("fonts.json"))
        loadMapping("fonts.json");
}

// Adds the file's names to the built-in ones, replacing those that match. An unreadable file or
// broken JSON returns false and changes no mapping; a single entry of the wrong type is logged and
// skipped.
bool FontManager::loadMapping(const std::string& file)
{
    // A mapping loaded by hand also counts as the try, so ensureMapping will not put fonts.json
    // over it later.
    m_mappingTried = true;
    auto text = FileUtils::getInstance().getDataFromFile(file, 1024 * 1024);
    if (!text) {
        logWarning("FontManager: no font mapping %s; built-in names only", file.c_str());
        return false;
    }
    Json::Value root;
    std::string errors;
    // The mapping is flat; 1000 is the bound jsoncpp applies by default.
    if (!parseJsonText(*text, 1000, root, errors) || !root.isObject()) {
        logError("FontManager: %s is not a JSON object: %s", file.c_str(), errors.c_str());
        return false;
    }
    const Json::Value& fonts = root["fonts"];
    if (fonts.isObject()) {
        for (const auto& name : fonts.getMemberNames()) {
            if (fonts[name].isString())
                setFontFile(name, fonts[name].asString());
            else
                logError("FontManager: %s: fonts/%s is not a path", file.c_str(), name.c_str());
        }
    }
    // A missing or non-text value leaves the current default in place, and likewise the fallback
    // below.
    if (root["default"].isString())
        m_defaultFile = root["default"].asString();
    if (root["fallback"].isString())
        m_fallbackFile = root["fallback"].asString();
    clearTextCache();
    return true;
}

void FontManager::setFontFile(const std::string& name, const std::string& fontFile)
{
    m_names[name] = fontFile;
    // Cached layouts and textures are stored under the name, not the file, so they would go on
    // showing the old font.
    clearTextCache();
}

void FontManager::setDefaultFontFile(const std::string& fontFile)
{
    m_defaultFile = fontFile;
    clearTextCache();
}

void FontManager::setFallbackFontFile(const std::string& fontFile)
{
    m_fallbackFile = fontFile;
    clearTextCache();
}

// Looks the name up in the mapping first, then takes it as a path if it ends like a font file.
// "Arial" gives the mapped file, "fonts/title.ttf" is looked for as it stands, and an unknown
// plain name quietly gets the default. A file that cannot be found is logged and gets the default
// too.
std::string FontManager::fontFileForName(const std::string& name)
{
    ensureMapping();
    auto found = m_names.find(name);
    if (found == m_names.end() && !isFontFileName(name))
        return m_defaultFile;
    const std::string& file = found != m_names.end() ? found->second : name;
    std::string full = FileUtils::getInstance().fullPathForFilename(file);
    if (full.empty()) {
        logWarning("FontManager: font file %s for \"%s\" not found; using the default font", file.c_str(), name.c_str());
        return m_defaultFile;
    }
    return full;
}

// Returns an open font that m_fonts keeps, so callers must not close it. Null means that neither
// the file nor the default could be opened.
TTF_Font* FontManager::font(const std::string& file, int pixelSize)
{
    if (!m_ready)
        return nullptr;
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    auto key = std::make_pair(file, pixelSize);
    auto found = m_fonts.find(key);
    if (found != m_fonts.end())
        return found->second;
    // Index 0 picks the first face when the file is a collection, such as a .ttc.
    TTF_Font* opened = TTF_OpenFontIndex(file.c_str(), pixelSize, 0);
    if (!opened && file != m_defaultFile) {
        logError("FontManager: cannot open %s (%s); using the default font", file.c_str(), TTF_GetError());
        // Goes at most one level deep, because the second call already has the default file.
        return font(m_defaultFile, pixelSize);
    }
    if (!opened) {
        logError("FontManager: cannot open the default font %s: %s", file.c_str(), TTF_GetError());
        return nullptr;
    }
    m_fonts[key] = opened;
    return opened;
}

// Chooses one file for the whole text, with no mixing inside it. The first character missing from
// the named font decides: the fallback is taken if it has that character, otherwise the named font
// stays. Later characters are not looked at.
std::string FontManager::fontFileForText(const std::string& name, const std::string& text, int pixelSize)
{
    const std::string primary = fontFileForName(name);
    TTF_Font* first = font(primary, pixelSize);
    if (!first)
        return primary;
    for (size_t pos = 0; pos < text.size();) {
        const uint32_t cp = utf8::next(text, pos);
        // Control characters such as line breaks are not drawn, so a missing glyph for them must
        // not force the fallback.
        if (cp < 0x20 || TTF_GlyphIsProvided32(first, cp))
            continue;
        TTF_Font* fallback = font(m_fallbackFile, pixelSize);
        return fallback && TTF_GlyphIsProvided32(fallback, cp) ? m_fallbackFile : primary;
    }
    return primary;
}

int FontManager::textWidth(TTF_Font* font, const std::string& text)
{
    if (text.empty())
        return 0;
    int w = 0;
    int h = 0;
    if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0)
        return 0;
    return w;
}

// Appends the lines of one paragraph, filling each with as many pieces as fit. Spaces at the end
// of a wrapped line are dropped and not counted against the box.
void FontManager::breakParagraph(TTF_Font* font, const std::string& paragraph, int boxWidth,
                                 std::vector<std::string>& lines)
{
    // Without a box there is no wrapping, and the paragraph becomes one line as it is.
    if (boxWidth <= 0) {
        lines.push_back(paragraph);
        return;
    }
    // Widths are summed piece by piece; only a line that ends within a few pixels of the box, where
    // kerning and rounding could tip it over, is measured whole.
    const int margin = std::max(3, TTF_FontHeight(font) / 4);
    std::string line;
    int lineWidth = 0; // the sum of its pieces' widths
    bool wrapped = false;
    // With a font height of 24 the margin is 6. For a box of 200, a sum up to 194 fits, 207 or
    // more does not, and only sums from 195 to 206 are measured as a whole line.
    auto fits = [&](const std::string& candidate, int estimate) {
        if (estimate + margin <= boxWidth)
            return true;
        if (estimate - margin > boxWidth)
            return false;
        return textWidth(font, trimRight(candidate)) <= boxWidth;
    };
    auto flush = [&] {
        lines.push_back(trimRight(line));
        line.clear();
        lineWidth = 0;
        // From here on leading spaces are dropped; before the first break they are kept as the
        // paragraph's indent.
        wrapped = true;
    };
    for (const std::string& piece : pieces(paragraph)) {
        const int pieceWidth = textWidth(font, piece);
        if (piece == " ") {
            // A space never breaks a line by itself, and a wrapped line does not start with one.
            if (!line.empty() || !wrapped) {
                line += piece;
                lineWidth += pieceWidth;
            }
            continue;
        }
        if (fits(line + piece, lineWidth + pieceWidth)) {
            line += piece;
            lineWidth += pieceWidth;
            continue;
        }
        // A line holding only spaces is thrown away instead of leaving a blank line above the long
        // word.
        if (!trimRight(line).empty())
            flush();
        line.clear();
        lineWidth = 0;
        if (fits(piece, pieceWidth)) {
            line = piece;
            lineWidth = pieceWidth;
            continue;
        }
        // A word wider than the box breaks between characters.
        for (size_t pos = 0; pos < piece.size();) {
            const size_t start = pos;
            utf8::next(piece, pos);
            const std::string ch = piece.substr(start, pos - start);
            const int chWidth = textWidth(font, ch);
            // The check for an empty line lets a character wider than the box stand alone on its
            // line, so each line takes at least one character.
            if (!line.empty() && !fits(line + ch, lineWidth + chWidth))
                flush();
            line += ch;
            lineWidth += chWidth;
        }
    }
    // An empty paragraph never enters the loop and still gives one empty line, which keeps blank
    // lines in the text's height.
    if (!line.empty() || !wrapped)
        lines.push_back(trimRight(line));
}

TextLayout FontManager::layout(const std::string& rawText, const std::string& fontName, int pixelSize, int boxWidth)
{
    // The separators keep neighbouring fields apart: without them size 12 with box 0 and size 1
    // with box 20 would both end in "120".
    const std::string key = rawText + '\x1f' + fontName + '\x1f' + std::to_string(pixelSize) + '\x1f' + std::to_string(boxWidth);
    auto cached = m_layoutCache.find(key);
    if (cached != m_layoutCache.end())
        return cached->second;
    TextLayout result = measure(rawText, fontName, pixelSize, boxWidth);
    // The cache has no order of use, so when full it is emptied whole and fills again as texts are
    // asked for.
    if (m_layoutCache.size() >= kTextCacheLimit * 2)
        m_layoutCache.clear();
    m_layoutCache[key] = result;
    return result;
}

TextLayout FontManager::measure(const std::string& rawText, const std::string& fontName, int pixelSize, int boxWidth)
{
    TextLayout result;
    const std::string text = sanitize(rawText);
    result.fontFile = fontFileForText(fontName, text, pixelSize);
    TTF_Font* face = font(result.fontFile, pixelSize);
    // Empty text or a missing font gives a layout with its font file but no lines and no size,
    // which render turns into an empty image.
    if (!face || text.empty())
        return result;
    result.lineHeight = TTF_FontLineSkip(face);
    for (const std::string& paragraph : splitParagraphs(text))
        breakParagraph(face, paragraph, boxWidth, result.lines);
    // Each line's width is kept because render needs it to align the lines one by one.
    for (const std::string& line : result.lines) {
        result.lineWidths.push_back(textWidth(face, line));
        result.width = std::max(result.width, result.lineWidths.back());
    }
    result.height = static_cast<int>(result.lines.size()) * result.lineHeight;
    return result;
}

Image FontManager::render(const std::string& text, const std::string& fontName, int pixelSize, int boxWidth,
                          int boxHeight, TextHAlignment hAlign, TextVAlignment vAlign)
{
    const TextLayout laid = layout(text, fontName, pixelSize, boxWidth);
    // A side of the box that is zero or less takes the size of the text instead.
    const int width = boxWidth > 0 ? boxWidth : laid.width;
    const int height = boxHeight > 0 ? boxHeight : laid.height;
    if (laid.lines.empty() || width <= 0 || height <= 0 || width > Image::kMaxSide || height > Image::kMaxSide)
        return Image();
    TTF_Font* face = font(laid.fontFile, pixelSize);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0);
    // May turn negative when the text is taller than the box: text 84 high in a box of 50 starts
    // at -17 centred and at -34 for bottom. coverWith clips what falls outside.
    int top = 0;
    if (vAlign == TextVAlignment::Center)
        top = (height - laid.height) / 2;
    else if (vAlign == TextVAlignment::Bottom)
        top = height - laid.height;
    for (size_t i = 0; i < laid.lines.size(); ++i) {
        // SDL_ttf reports an error for text without width; the blank line still takes its height
        // through the index below.
        if (laid.lines[i].empty())
            continue;
        int left = 0;
        if (hAlign == TextHAlignment::Center)
            left = (width - laid.lineWidths[i]) / 2;
        else if (hAlign == TextHAlignment::Right)
            left = width - laid.lineWidths[i];
        SDL_Surface* drawn = TTF_RenderUTF8_Blended(face, laid.lines[i].c_str(), SDL_Color{255, 255, 255, 255});
        // In this format alpha is the fourth byte on any machine, as coverWith expects.
        SDL_Surface* rgba = drawn ? SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (drawn)
            SDL_FreeSurface(drawn);
        if (!rgba) {
            logError("FontManager: cannot draw a line of text: %s", TTF_GetError());
            // A line that fails is left out, and the others are still drawn.
            continue;
        }
        coverWith(*rgba, left, top + static_cast<int>(i) * laid.lineHeight, width, height, pixels);
        SDL_FreeSurface(rgba);
    }
    return Image(width, height, std::move(pixels));
}


// Returns a texture for the text, shared by all callers who ask with the same settings, or null
// when there is nothing to draw. A caller that holds on to it must take its own reference, since a
// later call may drop entries that only the cache refers to.
Texture2D* FontManager::renderToTexture(const std::string& text, const std::string& fontName, int pixelSize,
                                        int boxWidth, int boxHeight, TextHAlignment hAlign, TextVAlignment vAlign)
{
    const std::string key = text + '\x1f' + fontName + '\x1f' + std::to_string(pixelSize) + '\x1f' +
                            std::to_string(boxWidth) + 'x' + std::to_string(boxHeight) + '\x1f' +
                            std::to_string(int(hAlign)) + std::to_string(int(vAlign));
    auto found = m_textCache.find(key);
    if (found != m_textCache.end())
        return found->second.get();
    Image image = render(text, fontName, pixelSize, boxWidth, boxHeight, hAlign, vAlign);
    if (image.empty())
        return nullptr;
    // Clearing out starts at the limit. A reference count of 1 means that only the cache still
    // holds the texture.
    if (m_textCache.size() >= kTextCacheLimit) {
        // Drop the pictures no label shows any more.
        for (auto it = m_textCache.begin(); it != m_textCache.end();)
            it = it->second->getReferenceCount() == 1 ? m_textCache.erase(it) : std::next(it);
    }
    Texture2D* texture = Texture2D::createWithImage(std::move(image));
    // Textures still in use may carry the cache past its limit, up to twice as many; beyond that
    // new ones are returned without being kept.
    if (texture && m_textCache.size() < kTextCacheLimit * 2)
        m_textCache[key] = texture;
    return texture;
}

} // namespace engine
