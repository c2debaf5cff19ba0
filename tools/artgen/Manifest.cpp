/*
 * Reads JSON manifest documents into plain records and answers which files those records lead to.
 * loadFolder hands each document to loadText, which passes its eight lists through readList to one
 * add method per kind. An add method checks an entry and then either appends a record or puts a
 * message in m_errors, so loading goes on after a bad entry. Several loads add to the same
 * vectors. outputs() and provides() derive their answers from those vectors when called, so they
 * reflect just what has been loaded so far.
 */
#include "Manifest.h"

#include <json/json.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

namespace artgen {

namespace {

// The longest side, in pixels, that validSide accepts. The message in readPicture spells the
// number out as text, so both must change together.
constexpr int kMaxSide = 4096;
// Limits both the frames of one sheet and the numbers of one run. The messages in addSheet and
// addNumbered repeat the 400 as text.
constexpr int kMaxFrames = 400;
// Font files are copied only from the system's own font folder.
const std::string kFontFolder = "/usr/share/fonts/";

// A manifest path must stay inside the resource folder: relative, no "..", no empty parts.
bool isSafeRelativePath(const std::string& path)
{
    // A leading slash would make the path absolute. A backslash is refused anywhere, since the
    // split below knows "/" as the one separator.
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos)
        return false;
    std::stringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/')) {
        // An empty part comes from a doubled slash: "a//b" splits into "a", "" and "b" and is
        // refused.
        if (part.empty() || part == "." || part == "..")
            return false;
    }
    // getline yields no empty part after a final slash, so "Image/" passes the loop as the single
    // part "Image". This last test refuses it, because such a path names a folder and not a file.
    return path.back() != '/';
}

// isInt is tested first, so asInt is not asked to convert text or a fraction. A missing member
// arrives as null and fails the same test, which lets callers check for presence and range in one
// call.
bool validSide(const Json::Value& v)
{
    return v.isInt() && v.asInt() > 0 && v.asInt() <= kMaxSide;
}

std::string writeCompact(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}

// Counts the integer conversions of a printf pattern; -1 when it holds any other conversion.
int integerConversions(const std::string& pattern)
{
    // Walks the pattern once, with i on a "%" and j looking ahead for the letter that ends the
    // conversion. "Image/x%02d.png" gives 1, "50%%_%d" gives 1 and "%s_%d" gives -1. expandPattern
    // relies on this count before it uses the pattern as a printf format with a single int
    // argument.
    int count = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%')
            continue;
        size_t j = i + 1;
        // "%%" prints a plain percent sign and takes no argument, so it is stepped over without
        // being counted.
        if (j < pattern.size() && pattern[j] == '%') {
            i = j;
            continue;
        }
        // Digits and "-" are the flags and width that are let through. A precision, a length
        // letter or "*" stops the scan at a character other than d, i or u, so "%.2d" and "%ld"
        // both give -1.
        while (j < pattern.size() && (std::isdigit(static_cast<unsigned char>(pattern[j])) || pattern[j] == '-'))
            ++j;
        if (j >= pattern.size() || (pattern[j] != 'd' && pattern[j] != 'i' && pattern[j] != 'u'))
            return -1;
        ++count;
        i = j;
    }
    return count;
}

// Walks the widget tree depth first, so a parent's name comes before those of its children.
// Repeated names are kept, a widget without a text name is passed over while its children are
// still visited, and a missing "children" is null, which iterates as empty.
void collectWidgetNames(const Json::Value& widget, std::vector<std::string>& names)
{
    if (!widget.isObject())
        return;
    if (widget["name"].isString())
        names.push_back(widget["name"].asString());
    for (const Json::Value& child : widget["children"])
        collectWidgetNames(child, names);
}

// Matches `name` against `pattern` from the given offsets; conversions may take any run of characters
// (digits only for integer conversions).
bool matchFrom(const std::string& pattern, size_t p, const std::string& name, size_t n)
{
    // Plain characters are compared in step. At a conversion the function tries a length and calls
    // itself for the rest of the pattern, going back to a longer length when that fails. With
    // "a%d1" and "a111", length 1 leaves "11" for the final "1" and fails, and length 2 leaves "1"
    // and matches.
    while (p < pattern.size()) {
        if (pattern[p] != '%') {
            if (n >= name.size() || name[n] != pattern[p])
                return false;
            ++p;
            ++n;
            continue;
        }
        size_t q = p + 1;
        if (q < pattern.size() && pattern[q] == '%') {
            if (n >= name.size() || name[n] != '%')
                return false;
            p = q + 1;
            ++n;
            continue;
        }
        // Width and flags are skipped and not checked against the name, so "x%02d" matches "x3" as
        // well as "x03".
        while (q < pattern.size() && (std::isdigit(static_cast<unsigned char>(pattern[q])) || pattern[q] == '-'))
            ++q;
        if (q >= pattern.size())
            return false;
        const bool digitsOnly = pattern[q] == 'd' || pattern[q] == 'i' || pattern[q] == 'u';
        // Try every length for the conversion, at least one character.
        for (size_t len = 1; n + len <= name.size(); ++len) {
            const char c = name[n + len - 1];
            // A minus sign is accepted only as the first character. Once a character does not fit,
            // longer lengths would contain it too, so the search ends here instead of trying them.
            if (digitsOnly && !std::isdigit(static_cast<unsigned char>(c)) && !(len == 1 && c == '-'))
                break;
            // Other conversions, such as "%s", stay within one path part: "Image/%s.png" matches
            // "Image/a.png" but not "Image/b/a.png".
            if (!digitsOnly && c == '/')
                break;
            if (matchFrom(pattern, q + 1, name, n + len))
                return true;
        }
        return false;
    }
    // The pattern is used up, so the name must be as well. Without this test "x%d" would accept
    // "x1.png" by matching only its start.
    return n == name.size();
}

} // namespace

bool patternMatches(const std::string& pattern, const std::string& name)
{
    return matchFrom(pattern, 0, name, 0);
}

std::string Manifest::expandPattern(const std::string& pattern, int index)
{
    // The pattern comes from the manifest and becomes a printf format below, so it may hold one
    // integer conversion and nothing else that would read an argument. The empty result also
    // serves as a refusal in addNumbered, since isSafeRelativePath turns down an empty path.
    if (integerConversions(pattern) != 1)
        return {};
    // The 32 spare bytes leave room for the number, at most 11 characters for a 32-bit int with
    // its sign, and for the closing zero. snprintf is given the buffer size and does not write
    // beyond it.
    std::vector<char> buffer(pattern.size() + 32);
    std::snprintf(buffer.data(), buffer.size(), pattern.c_str(), index);
    return buffer.data();
}

bool Manifest::loadFolder(const std::string& folder)
{
    // With an error code the iterator's constructor does not throw when the folder cannot be
    // opened. It becomes the end iterator, so the loop runs zero times and the test after it
    // returns false.
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().extension() == ".json")
            files.push_back(entry.path());
    }
    if (ec)
        return false;
    // A directory is listed in no fixed order. Sorting makes the order of the records the same on
    // each machine, which matters because outputs() lets the first entry for a path decide its
    // size.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        loadText(text.str(), file.filename().string());
    }
    // True means that the folder was listed. Entries or whole documents may still have been
    // refused, so a caller has to look at errors() too.
    return true;
}

void Manifest::loadText(const std::string& text, const std::string& origin)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string error;
    // A document that does not parse, or whose top level is not an object, adds one message and no
    // records. What earlier documents brought in stays as it was.
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &error)) {
        fail(origin, "not JSON: " + error);
        return;
    }
    if (!root.isObject()) {
        fail(origin, "top level is not an object");
        return;
    }
    // A missing key gives a null value here, which readList takes as an empty list, so a document
    // may hold just the lists it needs.
    readList(root["pictures"], origin + ": pictures", &Manifest::addPicture);
    readList(root["sheets"], origin + ": sheets", &Manifest::addSheet);
    readList(root["numbered"], origin + ": numbered", &Manifest::addNumbered);
    readList(root["armatures"], origin + ": armatures", &Manifest::addArmature);
    readList(root["layouts"], origin + ": layouts", &Manifest::addLayout);
    readList(root["fonts"], origin + ": fonts", &Manifest::addFont);
    readList(root["sounds"], origin + ": sounds", &Manifest::addSound);
    readList(root["fontFiles"], origin + ": fontFiles", &Manifest::addFontFile);
}

void Manifest::fail(const std::string& where, const std::string& what)
{
    m_errors.push_back(where + ": " + what);
}

void Manifest::readList(const Json::Value& list, const std::string& origin, ItemReader readItem)
{
    if (list.isNull())
        return;
    if (!list.isArray()) {
        fail(origin, "is not an array");
        return;
    }
    // The position in the list goes into the message name, as in "a.json: fonts[2]". A refused
    // entry still uses up its index, so the number agrees with the place in the JSON file.
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        const std::string where = origin + "[" + std::to_string(i) + "]";
        // Entries are read by member name, which only an object has.
        if (!list[i].isObject()) {
            fail(where, "is not an object");
            continue;
        }
        (this->*readItem)(list[i], where);
    }
}

std::string Manifest::defaultLabelAt(const std::string& shape)
{
    return shape == "button" || shape == "panel" ? "corner" : "centre";
}

// Fills `out` for both the top-level pictures and the pictures of a layout. False means that path
// or size is unusable and the caller must drop the record. Problems with optional members are
// reported as well, but the picture is kept and the result is still true.
bool Manifest::readPicture(const Json::Value& item, const std::string& where, PictureEntry& out)
{
    if (!item.isObject() || !item["path"].isString()) {
        fail(where, "needs a \"path\" text");
        return false;
    }
    out.path = item["path"].asString();
    if (!isSafeRelativePath(out.path)) {
        fail(where, "path \"" + out.path + "\" must be relative and stay inside the resource folder");
        return false;
    }
    if (!validSide(item["width"]) || !validSide(item["height"])) {
        fail(where, "\"" + out.path + "\" needs a width and height of 1 to 4096");
        return false;
    }
    out.width = item["width"].asInt();
    out.height = item["height"].asInt();
    out.shape = item["shape"].isString() ? item["shape"].asString() : "icon";
    if (item["label"].isString()) {
        out.label = item["label"].asString();
    } else {
        // Without a label the file name serves: "Image/PublicUI/Close.png" gives "Close". If the
        // path has no slash, npos + 1 wraps round to 0 and the whole path is taken as the file
        // name.
        const std::string file = out.path.substr(out.path.rfind('/') + 1);
        out.label = file.substr(0, file.rfind('.'));
    }
    // Set before the manifest's own value is looked at, so that a wrong "labelAt" falls back to
    // the shape's default and the message can name the value in use. The shape must already be
    // known at this point.
    out.labelAt = defaultLabelAt(out.shape);
    if (item.isMember("labelAt")) {
        const Json::Value& at = item["labelAt"];
        if (at.isString() && (at.asString() == "centre" || at.asString() == "corner" || at.asString() == "none"))
            out.labelAt = at.asString();
        else
            fail(where, "\"" + out.path + "\": \"labelAt\" is centre, corner or none; " + out.labelAt + " is used");
    }
    // The optional words, icon and drawing: a value that is not text is reported and left out.
    const std::pair<const char*, std::string*> optional[] = {{"text", &out.text}, {"icon", &out.icon}, {"art", &out.art}};
    // Each pair ties a JSON key to the field it fills, so all three go through the same check. A
    // key that is absent leaves its field empty without a message.
    for (const auto& [key, field] : optional) {
        if (!item.isMember(key))
            continue;
        if (item[key].isString())
            *field = item[key].asString();
        else
            fail(where, "\"" + out.path + "\": \"" + key + "\" must be text; it is left out");
    }
    return true;
}

void Manifest::addPicture(const Json::Value& item, const std::string& where)
{
    PictureEntry entry;
    if (readPicture(item, where, entry))
        m_pictures.push_back(entry);
}

void Manifest::addSheet(const Json::Value& item, const std::string& where)
{
    if (!item["plist"].isString() || !item["texture"].isString() || !item["frames"].isArray()
        || !validSide(item["width"]) || !validSide(item["height"])) {
        fail(where, "needs \"plist\", \"texture\", \"frames\" and a frame width and height");
        return;
    }
    SheetEntry entry;
    entry.plist = item["plist"].asString();
    entry.texture = item["texture"].asString();
    entry.width = item["width"].asInt();
    entry.height = item["height"].asInt();
    // The plist and the texture are both written as files, so both have to pass the path check.
    // Frame names are not checked as paths, because they only name places within the sheet.
    if (!isSafeRelativePath(entry.plist) || !isSafeRelativePath(entry.texture)) {
        fail(where, "paths must be relative and stay inside the resource folder");
        return;
    }
    if (item["frames"].size() == 0 || item["frames"].size() > kMaxFrames) {
        fail(where, "needs 1 to 400 frames");
        return;
    }
    for (const Json::Value& frame : item["frames"]) {
        if (frame.isString() && !frame.asString().empty())
            entry.frames.push_back(frame.asString());
    }
    m_sheets.push_back(entry);
}

void Manifest::addNumbered(const Json::Value& item, const std::string& where)
{
    if (!item["pattern"].isString() || !item["from"].isInt() || !item["to"].isInt()
        || !validSide(item["width"]) || !validSide(item["height"])) {
        fail(where, "needs \"pattern\", \"from\", \"to\", \"width\" and \"height\"");
        return;
    }
    NumberedEntry entry;
    entry.pattern = item["pattern"].asString();
    entry.from = item["from"].asInt();
    entry.to = item["to"].asInt();
    entry.width = item["width"].asInt();
    entry.height = item["height"].asInt();
    if (item["shape"].isString())
        entry.shape = item["shape"].asString();
    if (item["art"].isString())
        entry.art = item["art"].asString();
    if (item["icon"].isString())
        entry.icon = item["icon"].asString();
    if (item.isMember("texts") && !item["texts"].isArray())
        fail(where, "\"texts\" must be a list of words; it is left out");
    for (const Json::Value& words : item["texts"]) {
        // Words belong to numbers by position, starting at `from`. Dropping one bad item would
        // move the later words to the wrong numbers, so the whole list is emptied instead while
        // the run itself is kept.
        if (!words.isString()) {
            fail(where, "\"texts\" holds something that is not text; it is left out");
            entry.texts.clear();
            break;
        }
        entry.texts.push_back(words.asString());
    }
    // The check is made on an expanded name, because that is what becomes a file. The first number
    // stands in for the run here.
    if (integerConversions(entry.pattern) != 1 || !isSafeRelativePath(expandPattern(entry.pattern, entry.from))) {
        fail(where, "pattern \"" + entry.pattern + "\" needs one integer conversion and a relative path");
        return;
    }
    // Both ends count, so from 1 to 400 is a difference of 399 and passes, while 1 to 401 is
    // refused.
    if (entry.to < entry.from || entry.to - entry.from >= kMaxFrames) {
        fail(where, "needs from <= to and at most 400 numbers");
        return;
    }
    m_numbered.push_back(entry);
}

void Manifest::addArmature(const Json::Value& item, const std::string& where)
{
    if (!item["path"].isString() || !item["name"].isString() || !item["images"].isArray()
        || !item["animations"].isArray() || !validSide(item["width"]) || !validSide(item["height"])) {
        fail(where, "needs \"path\", \"name\", \"images\", \"animations\", \"width\" and \"height\"");
        return;
    }
    ArmatureEntry entry;
    entry.path = item["path"].asString();
    entry.name = item["name"].asString();
    entry.frameRate = item["frameRate"].isInt() ? item["frameRate"].asInt() : 24;
    entry.width = item["width"].asInt();
    entry.height = item["height"].asInt();
    entry.animationsJson = writeCompact(item["animations"]);
    // Once false, this stays false: the && chain stops before asString for the remaining images,
    // and the entry is refused as a whole after the loop. An armature is therefore not kept with
    // some of its images missing.
    bool safe = isSafeRelativePath(entry.path);
    for (const Json::Value& image : item["images"]) {
        safe = safe && image.isString() && isSafeRelativePath(image.asString());
        if (safe)
            entry.images.push_back(image.asString());
    }
    if (!safe || entry.images.empty()) {
        fail(where, "paths must be relative and stay inside the resource folder, at least one image");
        return;
    }
    m_armatures.push_back(entry);
}

void Manifest::addLayout(const Json::Value& item, const std::string& where)
{
    if (!item["path"].isString() || !item["root"].isObject() || !isSafeRelativePath(item["path"].asString())) {
        fail(where, "needs a relative \"path\" and a \"root\" widget");
        return;
    }
    LayoutEntry entry;
    entry.path = item["path"].asString();
    entry.designWidth = item["designWidth"].isInt() ? item["designWidth"].asInt() : 640;
    entry.designHeight = item["designHeight"].isInt() ? item["designHeight"].asInt() : 960;
    entry.rootJson = writeCompact(item["root"]);
    // The names are gathered while the JSON tree is at hand, since the record keeps the root only
    // as text.
    collectWidgetNames(item["root"], entry.widgetNames);
    const Json::Value& pictures = item["pictures"];
    for (Json::ArrayIndex k = 0; pictures.isArray() && k < pictures.size(); ++k) {
        PictureEntry picture;
        // A picture that readPicture refuses is left out with its own message, and the layout
        // keeps its other pictures.
        if (readPicture(pictures[k], where + ".pictures[" + std::to_string(k) + "]", picture))
            entry.pictures.push_back(picture);
    }
    m_layouts.push_back(entry);
}

void Manifest::addFont(const Json::Value& item, const std::string& where)
{
    if (!item["fnt"].isString() || !item["chars"].isString() || !isSafeRelativePath(item["fnt"].asString())) {
        fail(where, "needs a relative \"fnt\" path and \"chars\"");
        return;
    }
    FontEntry entry;
    entry.fnt = item["fnt"].asString();
    // Bytes of UTF-8 characters beyond ASCII fail this test whether char is signed or not: they
    // are negative in one case and above 127 in the other. The first appearance decides the order,
    // so "1231" becomes "123".
    for (char c : item["chars"].asString()) {
        // Glyphs are ASCII; duplicates and control characters are dropped.
        if (c > ' ' && c < 127 && entry.chars.find(c) == std::string::npos)
            entry.chars.push_back(c);
    }
    // A missing size, or one outside 6 to 200, leaves the record's default of 32 without a
    // message.
    if (item["size"].isInt() && item["size"].asInt() >= 6 && item["size"].asInt() <= 200)
        entry.size = item["size"].asInt();
    m_fonts.push_back(entry);
}

void Manifest::addSound(const Json::Value& item, const std::string& where)
{
    if (!item["path"].isString() || !isSafeRelativePath(item["path"].asString())) {
        fail(where, "needs a relative \"path\"");
        return;
    }
    SoundEntry entry;
    entry.path = item["path"].asString();
    entry.kind = item["kind"].isString() ? item["kind"].asString() : "effect";
    // A length outside the range is pulled to the nearest limit, so 0 becomes 0.05 and 90 becomes
    // 60. Without a number the record keeps its default of 0.4.
    if (item["seconds"].isNumeric())
        entry.seconds = std::clamp(item["seconds"].asDouble(), 0.05, 60.0);
    m_sounds.push_back(entry);
}

void Manifest::addFontFile(const Json::Value& item, const std::string& where)
{
    if (!item["path"].isString() || !item["from"].isString() || !isSafeRelativePath(item["path"].asString())) {
        fail(where, "needs a relative \"path\" and a \"from\" font");
        return;
    }
    const std::string from = item["from"].asString();
    // Only installed fonts are taken in: the file must lie in the system font folder.
    if (from.rfind(kFontFolder, 0) != 0 || !isSafeRelativePath(from.substr(kFontFolder.size()))) {
        fail(where, "\"from\" must be a font under /usr/share/fonts/");
        return;
    }
    m_fontFiles.push_back({item["path"].asString(), from});
}

std::vector<OutputFile> Manifest::outputs() const
{
    std::vector<OutputFile> files;
    std::set<std::string> seen;
    // The set finds repeated paths and the vector keeps the order. The first entry for a path
    // wins, so a path listed under both "pictures" and "numbered" has the size given under
    // "pictures".
    auto add = [&](const std::string& path, int w, int h) {
        if (seen.insert(path).second)
            files.push_back({path, w, h});
    };
    for (const PictureEntry& p : m_pictures)
        add(p.path, p.width, p.height);
    for (const NumberedEntry& n : m_numbered) {
        for (int i = n.from; i <= n.to; ++i)
            add(expandPattern(n.pattern, i), n.width, n.height);
    }
    for (const SheetEntry& s : m_sheets) {
        add(s.plist, 0, 0);
        // The texture's size follows from its grid. Ten frames of 100 x 80 give 4 columns and (10
        // + 3) / 4 = 3 rows, so 400 x 240 pixels. The division rounds up so that a part-filled
        // last row still counts.
        const int columns = sheetColumns(static_cast<int>(s.frames.size()));
        const int rows = (static_cast<int>(s.frames.size()) + columns - 1) / columns;
        add(s.texture, columns * s.width, rows * s.height);
    }
    for (const ArmatureEntry& a : m_armatures) {
        add(a.path, 0, 0);
        for (const std::string& image : a.images)
            add(image, a.width, a.height);
    }
    for (const LayoutEntry& l : m_layouts) {
        add(l.path, 0, 0);
        for (const PictureEntry& p : l.pictures)
            add(p.path, p.width, p.height);
    }
    for (const FontEntry& f : m_fonts) {
        add(f.fnt, 0, 0);
        add(fontPagePath(f.fnt), 0, 0);
    }
    for (const SoundEntry& s : m_sounds)
        add(s.path, 0, 0);
    for (const FontFileEntry& f : m_fontFiles)
        add(f.path, 0, 0);
    return files;
}

bool Manifest::provides(const std::string& path) const
{
    // A path without "%" can only match by equality, which spares it the slower pattern search.
    const bool isPattern = path.find('%') != std::string::npos;
    // The whole list is built anew on each call, with every numbered run expanded. A caller with
    // many paths to test pays for that each time.
    for (const OutputFile& file : outputs()) {
        if (file.path == path || (isPattern && patternMatches(path, file.path)))
            return true;
    }
    // A game path may be written exactly like the manifest's pattern. Comparing the two as text
    // accepts it without trying any numbers.
    for (const NumberedEntry& n : m_numbered) {
        if (n.pattern == path)
            return true;
    }
    // Frame names are not files of their own, so outputs() does not list them and they need a
    // search here.
    for (const SheetEntry& s : m_sheets) {
        for (const std::string& frame : s.frames) {
            if (frame == path || (isPattern && patternMatches(path, frame)))
                return true;
        }
    }
    return false;
}

int sheetColumns(int frames)
{
    // Finds the smallest square grid that holds the frames: 9 give 3 columns and 10 give 4. The
    // result is at least 1, even for 0 frames, so outputs() can divide by it.
    int columns = 1;
    while (columns * columns < frames)
        ++columns;
    return columns;
}

std::string fontPagePath(const std::string& fnt)
{
    const size_t dot = fnt.rfind('.');
    return (dot == std::string::npos ? fnt : fnt.substr(0, dot)) + ".png";
}

} // namespace artgen
