/*
 * Reads sprite sheets, property lists that name rectangles of a texture, and keeps a SpriteFrame
 * for each name and alias. A load resolves the path, parses the sheet, finds its texture and hands
 * both to addFrames, which reads each entry with readFrame, checks it with fitsTexture and stores
 * it in m_frames. Full paths of sheets already read go into m_loadedSheets, so a second load by
 * file does nothing until that set is cleared.
 */
#include "engine/SpriteFrameCache.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace engine {

namespace {

// "{{1,2},{3,4}}" -> {1,2,3,4} when exactly `count` finite numbers are written.
std::optional<std::vector<float>> parseNumbers(const std::string& text, size_t count)
{
    // Braces and blanks are dropped, so their nesting is not checked here; parseRect looks at it
    // separately.
    std::string flat;
    for (char c : text)
        if (c != '{' && c != '}' && c != ' ' && c != '\t' && c != '\n' && c != '\r')
            flat += c;
    std::vector<float> numbers;
    size_t start = 0;
    // With <=, an empty text or a trailing comma still yields one last empty piece, which is
    // refused below: "1,2," fails instead of passing as two numbers.
    while (start <= flat.size()) {
        size_t comma = flat.find(',', start);
        if (comma == std::string::npos)
            comma = flat.size();
        const std::string piece = flat.substr(start, comma - start);
        char* end = nullptr;
        const float value = std::strtof(piece.c_str(), &end);
        // *end is nonzero when text follows the number, as in "12px"; the finite test refuses
        // "nan", "inf" and values too big for a float.
        if (piece.empty() || *end || !std::isfinite(value))
            return std::nullopt;
        numbers.push_back(value);
        if (numbers.size() > count)
            return std::nullopt;
        start = comma + 1;
    }
    if (numbers.size() != count)
        return std::nullopt;
    return numbers;
}

std::string directoryOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // The slash is kept, so a file name can be appended directly; a path without one gives an
    // empty string.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string withPngExtension(const std::string& path)
{
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a folder: "v1.2/hero" becomes "v1.2/hero.png", while
    // "ui/hero.plist" becomes "ui/hero.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + ".png";
    return path.substr(0, dot) + ".png";
}

// One sheet entry in pixels. For a turned frame the rect keeps the upright width and height, and
// only its origin is taken as it lies in the texture.
struct FrameValues {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size original;
    std::vector<std::string> aliases;
};

// Clears ok on a missing or non-finite value and never sets it, so a caller can make many reads
// and test ok once at the end.
double number(const PropertyList& dict, const char* key, bool& ok)
{
    const PropertyList* value = dict.get(key);
    if (!value) {
        ok = false;
        return 0;
    }
    const double n = value->asNumber(NAN);
    if (!std::isfinite(n))
        ok = false;
    return n;
}

// Format 0 writes each number under its own key and has no turned frames or aliases here; the
// later formats write braced strings, with other key names in format 3. One missing or malformed
// required value fails the entire entry.
std::optional<FrameValues> readFrame(const PropertyList& dict, int format)
{
    FrameValues values;
    // A missing key gives an empty string, which parseRect and parsePoint refuse.
    auto text = [&](const char* key) { const PropertyList* v = dict.get(key); return v ? v->asString() : std::string(); };
    if (format == 0) {
        bool ok = true;
        values.rect = Rect(float(number(dict, "x", ok)), float(number(dict, "y", ok)), float(number(dict, "width", ok)),
                           float(number(dict, "height", ok)));
        values.offset = Vec2(float(number(dict, "offsetX", ok)), float(number(dict, "offsetY", ok)));
        values.original = Size(float(number(dict, "originalWidth", ok)), float(number(dict, "originalHeight", ok)));
        if (!ok)
            return std::nullopt;
        // The sign is dropped in this format, as fitsTexture would refuse a negative original
        // size.
        values.original = Size(std::fabs(values.original.width), std::fabs(values.original.height));
        return values;
    }
    const bool modern = format == 3;
    auto rect = SpriteFrameCache::parseRect(text(modern ? "textureRect" : "frame"));
    auto offset = SpriteFrameCache::parsePoint(text(modern ? "spriteOffset" : "offset"));
    auto original = SpriteFrameCache::parsePoint(text(modern ? "spriteSourceSize" : "sourceSize"));
    if (!rect || !offset || !original)
        return std::nullopt;
    values.rect = *rect;
    values.offset = *offset;
    values.original = Size(original->x, original->y);
    if (const PropertyList* rotated = dict.get(modern ? "textureRotated" : "rotated"))
        values.rotated = rotated->asBool();
    if (const PropertyList* aliases = dict.get("aliases"); aliases && aliases->isArray())
        for (const auto& alias : aliases->items())
            values.aliases.push_back(alias.asString());
    return values;
}

bool fitsTexture(const FrameValues& values, const Texture2D* texture)
{
    const Rect& r = values.rect;
    if (r.origin.x < 0 || r.origin.y < 0 || r.size.width < 0 || r.size.height < 0 || values.original.width < 0 ||
        values.original.height < 0)
        return false;
    // Without a texture only the signs can be checked.
    if (!texture)
        return true;
    // A turned frame lies on its side: 60 x 40 upright covers 40 across and 60 down.
    const float coveredWidth = values.rotated ? r.size.height : r.size.width;
    const float coveredHeight = values.rotated ? r.size.width : r.size.height;
    // Half a pixel of slack lets fractional rects through: in a texture 256 wide, a right edge at
    // 256.5 passes and 257 does not.
    return r.origin.x + coveredWidth <= texture->getPixelWidth() + 0.5f &&
           r.origin.y + coveredHeight <= texture->getPixelHeight() + 0.5f;
}

// The texture a sheet's metadata names, beside the sheet when it is there; empty when the sheet
// names none or one outside its own folder (sheets come in downloaded packages, and their texture
// must lie beside them).
std::string textureNamedBySheet(const PropertyList& sheet, const std::string& sheetPath)
{
    const PropertyList* metadata = sheet.get("metadata");
    if (!metadata)
        return std::string();
    const PropertyList* named = metadata->get("textureFileName");
    if (!named)
        named = metadata->get("realTextureFileName");
    const std::string name = named ? named->asString() : std::string();
    if (name.empty())
        return name;
    // Any ".." is refused, wherever it stands in the name. The empty result makes the caller fall
    // back to the sheet's path with a .png ending.
    if (name[0] == '/' || name.find("..") != std::string::npos || name.find('\\') != std::string::npos) {
        logError("SpriteFrameCache %s: texture \"%s\" leaves the sheet's folder; using the sheet's own name",
                 sheetPath.c_str(), name.c_str());
        return std::string();
    }
    const std::string beside = directoryOf(sheetPath) + name;
    return FileUtils::fileExists(beside) ? beside : name;
}

} // namespace

SpriteFrameCache& SpriteFrameCache::getInstance()
{
    static SpriteFrameCache cache;
    return cache;
}

std::optional<Vec2> SpriteFrameCache::parsePoint(const std::string& text)
{
    auto numbers = parseNumbers(text, 2);
    if (!numbers)
        return std::nullopt;
    return Vec2((*numbers)[0], (*numbers)[1]);
}

// The brace test is needed because parseNumbers drops braces: "{{1,2}, {3,4}}" passes, "{1,2,3,4}"
// does not.
std::optional<Rect> SpriteFrameCache::parseRect(const std::string& text)
{
    // The two pairs must be braced separately: "{{x,y},{w,h}}".
    if (text.find("},{") == std::string::npos && text.find("}, {") == std::string::npos)
        return std::nullopt;
    auto numbers = parseNumbers(text, 4);
    if (!numbers)
        return std::nullopt;
    return Rect((*numbers)[0], (*numbers)[1], (*numbers)[2], (*numbers)[3]);
}

size_t SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath)
{
    return addSpriteFramesWithFile(plistPath, std::string());
}

// Returns the number of frames added. 0 can mean a failure or a sheet that was read before;
// isSheetLoaded helps tell them apart.
size_t SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath, const std::string& texturePath)
{
    const std::string full = FileUtils::getInstance().fullPathForFilename(plistPath);
    if (full.empty()) {
        logError("SpriteFrameCache: sheet %s not found", plistPath.c_str());
        return 0;
    }
    // Keyed by the full path, so different spellings that resolve to the same file count as one
    // sheet.
    if (m_loadedSheets.count(full))
        return 0;
    auto bytes = FileUtils::readFile(full);
    if (!bytes) {
        logError("SpriteFrameCache: cannot read %s", full.c_str());
        return 0;
    }
    auto sheet = PropertyList::parse(bytes->data(), bytes->size(), full);
    if (!sheet)
        return 0;

    // The texture: as given, else named by the sheet (relative to it), else the sheet's own name.
    std::string textureName = texturePath.empty() ? textureNamedBySheet(*sheet, full) : texturePath;
    if (textureName.empty())
        textureName = withPngExtension(full);
    Texture2D* texture = TextureCache::getInstance().addImage(textureName);
    if (!texture) {
        logError("SpriteFrameCache: sheet %s has no texture (%s)", full.c_str(), textureName.c_str());
        return 0;
    }
    const size_t added = addFrames(*sheet, texture, full);
    // Reached only once sheet and texture are both there, so a load that failed earlier can be
    // tried again.
    m_loadedSheets.insert(full);
    return added;
}

size_t SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath, Texture2D* texture)
{
    const std::string full = FileUtils::getInstance().fullPathForFilename(plistPath);
    auto bytes = full.empty() ? std::nullopt : FileUtils::readFile(full);
    if (!bytes) {
        logError("SpriteFrameCache: sheet %s not found", plistPath.c_str());
        return 0;
    }
    if (m_loadedSheets.count(full))
        return 0;
    const size_t added = addSpriteFramesWithData(bytes->data(), bytes->size(), texture, full);
    m_loadedSheets.insert(full);
    return added;
}

// Does not consult or change m_loadedSheets: the same data can be added repeatedly, and its frames
// then replace those of the same names. The origin serves for messages.
size_t SpriteFrameCache::addSpriteFramesWithData(const char* data, size_t size, Texture2D* texture,
                                                 const std::string& origin)
{
    auto sheet = PropertyList::parse(data, size, origin);
    return sheet ? addFrames(*sheet, texture, origin) : 0;
}

size_t SpriteFrameCache::addFrames(const PropertyList& sheet, Texture2D* texture, const std::string& origin)
{
    const PropertyList* frames = sheet.get("frames");
    if (!frames || !frames->isDict()) {
        logError("SpriteFrameCache %s: no \"frames\" dictionary", origin.c_str());
        return 0;
    }
    // A sheet that states no format is read as format 0.
    int format = 0;
    if (const PropertyList* metadata = sheet.get("metadata"))
        if (const PropertyList* f = metadata->get("format"))
            format = static_cast<int>(f->asNumber(0));
    if (format < 0 || format > 3) {
        logError("SpriteFrameCache %s: unknown sheet format %d", origin.c_str(), format);
        return 0;
    }
    size_t added = 0;
    for (const auto& [name, dict] : frames->members()) {
        auto values = dict.isDict() ? readFrame(dict, format) : std::nullopt;
        // One bad entry costs only itself; the rest of the sheet is still added.
        if (!values || !fitsTexture(*values, texture)) {
            logError("SpriteFrameCache %s: frames/%s is malformed or outside the texture; skipped", origin.c_str(),
                     name.c_str());
            continue;
        }
        // Counted before the texture test, so a call with a null texture stores nothing but still
        // tells how many entries are well formed. Aliases are not counted.
        ++added;
        if (!texture)
            continue;
        SpriteFrame* frame =
            SpriteFrame::create(texture, values->rect, values->rotated, values->offset, values->original);
        // A name already in use, even from another sheet, now gives the new frame. Aliases share
        // the same frame object.
        m_frames[name] = frame;
        for (const auto& alias : values->aliases)
            m_frames[alias] = frame;
    }
    if (added == 0)
        logError("SpriteFrameCache %s: no usable frames", origin.c_str());
    return added;
}

bool SpriteFrameCache::isSheetLoaded(const std::string& plistPath) const
{
    const std::string full = FileUtils::getInstance().fullPathForFilename(plistPath);
    // A path that cannot be resolved is looked up as given, which still matches a sheet recorded
    // under that full path.
    return m_loadedSheets.count(full.empty() ? plistPath : full) != 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name)
{
    if (frame)
        m_frames[name] = frame;
}

// The cache keeps ownership: a caller that holds the frame beyond its removal must retain it.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const
{
    auto found = m_frames.find(name);
    if (found == m_frames.end()) {
        logWarning("SpriteFrameCache: no frame named %s", name.c_str());
        return nullptr;
    }
    return found->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name)
{
    // The sheet stays marked as read, so loading it again by file does not bring this frame back
    // until the marks are cleared.
    m_frames.erase(name);
}

void SpriteFrameCache::removeSpriteFrames()
{
    m_frames.clear();
    m_loadedSheets.clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames()
{
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        // A count of 1 is the map's own reference. Sprites copy texture, rect and offset out of a
        // frame in setDisplayFrame, so showing a frame does not keep it here, and removing it does
        // not disturb the sprite.
        if (it->second->getReferenceCount() == 1)
            it = m_frames.erase(it);
        else
            ++it;
    }
    // Removing frames forgets which sheets were read, so they can be read again.
    m_loadedSheets.clear();
}

} // namespace engine
