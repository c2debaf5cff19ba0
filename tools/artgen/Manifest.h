// The placeholder-art manifest: every picture, frame sheet, numbered frame run, armature, layout,
// bitmap font and sound that the game loads, read from the JSON files of tools/artgen/manifest/.
// Manifest owns plain value records and is used from one thread (the generator's or a test's).
// Loading merges several files; a malformed entry is reported in errors() and skipped, never fatal,
// so one helper's typo cannot stop the whole build from producing the rest.
#pragma once

#include <string>
#include <vector>

namespace Json {
class Value;
}

namespace artgen {

struct PictureEntry {
    std::string path;   // relative to the resource root, e.g. "Image/PublicUI/Close.png"
    int width = 0;
    int height = 0;
    std::string shape;  // button | background | icon | panel | building | map | round | bar | picture
    std::string label;  // short name written on the picture only when debug labels are asked for
    // Where the label goes: "centre" (large, in the middle), "corner" (small, at the lower right, so
    // that the text a screen puts on the picture stays readable) or "none". Buttons and panels
    // default to "corner", every other shape to "centre".
    std::string labelAt;
    std::string text;   // the words the picture itself shows (a button's word, a title), always drawn
    std::string icon;   // an emoji drawn as the picture's icon (empty: none)
    std::string art;    // a named drawing in place of the shape's plain one ("hostess", "store", "star"...)
};

struct SheetEntry {
    std::string plist;    // "Image/Animation/loading.plist"
    std::string texture;  // "Image/Animation/loading.png"
    std::vector<std::string> frames;
    int width = 0;        // size of one frame
    int height = 0;
};

// A run of numbered pictures: printf pattern with one integer conversion ("%d", "%04d").
struct NumberedEntry {
    std::string pattern;
    int from = 0;
    int to = 0;
    int width = 0;
    int height = 0;
    std::string shape = "icon";
    std::string art;   // a named drawing for every number (see PictureEntry::art)
    std::string icon;  // an emoji for every number
    std::vector<std::string> texts;  // the words of each number, from `from` on (fewer: the rest have none)
};

struct ArmatureEntry {
    std::string path;  // the .ExportJson written for it
    std::string name;
    int frameRate = 24;
    int width = 0;     // size of every image of the armature
    int height = 0;
    std::vector<std::string> images;
    std::string animationsJson;  // the "animations" array, written through as it stands
};

struct LayoutEntry {
    std::string path;
    int designWidth = 640;
    int designHeight = 960;
    std::string rootJson;              // the root widget, written through as it stands
    std::vector<PictureEntry> pictures;  // the pictures its widgets name
    std::vector<std::string> widgetNames;
};

struct FontEntry {
    std::string fnt;    // "Data/strings/shuzu3.fnt"; the page picture sits beside it as .png
    std::string chars;  // ASCII characters the font holds
    int size = 32;      // point size of the rendered glyphs
};

// A TrueType font the game names by file, provided from an installed system font.
struct FontFileEntry {
    std::string path;  // "Data/strings/shelvio_cartoon.ttf"
    std::string from;  // an installed font under /usr/share/fonts/
};

struct SoundEntry {
    std::string path;
    std::string kind;  // effect | music
    double seconds = 0.4;
};

// One file the generator writes, with the pixel size it must have (0 x 0 for non-pictures).
struct OutputFile {
    std::string path;
    int width = 0;
    int height = 0;
};

class Manifest {
public:
    // Reads every *.json file of the folder in name order; false when the folder cannot be listed.
    [[nodiscard]] bool loadFolder(const std::string& folder);
    // Merges one manifest document; `origin` names it in error messages.
    void loadText(const std::string& text, const std::string& origin);

    const std::vector<PictureEntry>& pictures() const { return m_pictures; }
    const std::vector<SheetEntry>& sheets() const { return m_sheets; }
    const std::vector<NumberedEntry>& numbered() const { return m_numbered; }
    const std::vector<ArmatureEntry>& armatures() const { return m_armatures; }
    const std::vector<LayoutEntry>& layouts() const { return m_layouts; }
    const std::vector<FontEntry>& fonts() const { return m_fonts; }
    const std::vector<SoundEntry>& sounds() const { return m_sounds; }
    const std::vector<FontFileEntry>& fontFiles() const { return m_fontFiles; }
    const std::vector<std::string>& errors() const { return m_errors; }

    // Every file the generator writes, pictures with their sizes; later duplicates of a path dropped.
    std::vector<OutputFile> outputs() const;
    // True when a resource path is provided: a written file, a sheet frame name, or, for a path that
    // holds a printf conversion, a numbered pattern (or a sheet frame pattern) that matches it.
    bool provides(const std::string& path) const;

    // The name one numbered index gives ("Image/x%02d.png", 3 -> "Image/x03.png"); empty when the
    // pattern does not hold exactly one integer conversion.
    static std::string expandPattern(const std::string& pattern, int index);
    // Where a picture of a shape puts its label unless the manifest says otherwise.
    static std::string defaultLabelAt(const std::string& shape);

private:
    // Reads one entry of a list; `where` names it in error messages ("a.json: fonts[2]").
    using ItemReader = void (Manifest::*)(const Json::Value& item, const std::string& where);
    // Hands every object entry of a manifest list to `readItem`; a missing list is empty, one that
    // is not an array is an error, and so is each entry that is not an object.
    void readList(const Json::Value& list, const std::string& origin, ItemReader readItem);
    void addPicture(const Json::Value& item, const std::string& where);
    void addSheet(const Json::Value& item, const std::string& where);
    void addNumbered(const Json::Value& item, const std::string& where);
    void addArmature(const Json::Value& item, const std::string& where);
    void addLayout(const Json::Value& item, const std::string& where);
    void addFont(const Json::Value& item, const std::string& where);
    void addSound(const Json::Value& item, const std::string& where);
    void addFontFile(const Json::Value& item, const std::string& where);
    bool readPicture(const Json::Value& item, const std::string& where, PictureEntry& out);
    void fail(const std::string& where, const std::string& what);

    std::vector<PictureEntry> m_pictures;
    std::vector<SheetEntry> m_sheets;
    std::vector<NumberedEntry> m_numbered;
    std::vector<ArmatureEntry> m_armatures;
    std::vector<LayoutEntry> m_layouts;
    std::vector<FontEntry> m_fonts;
    std::vector<SoundEntry> m_sounds;
    std::vector<FontFileEntry> m_fontFiles;
    std::vector<std::string> m_errors;
};

// Frame sheets are square-ish grids: the number of columns for a count of frames.
int sheetColumns(int frames);
// The page picture of a bitmap font: the .fnt path with ".png" in place of its extension.
std::string fontPagePath(const std::string& fnt);

// True when a path with printf conversions ("%d", "%s", "%02d") can produce `name`.
bool patternMatches(const std::string& pattern, const std::string& name);

} // namespace artgen
