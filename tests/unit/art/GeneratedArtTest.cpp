// Checks the placeholder art against the game: every resource path that the code under Classes/
// names is provided by the manifest (or shipped in Resources/), and every manifest entry was
// generated in the build tree with its declared size, sheets as readable property lists, sounds as
// WAV files (the music loops without a click).
#include "Manifest.h"

#include "support/FileText.h"

#include "engine/Image.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const std::string kSource = SHELVIO_SOURCE_DIR;
const std::string kResources = std::string(SHELVIO_BINARY_DIR) + "/Resources";

using testsupport::readFile;

// The manifest is loaded on the first call and shared by the tests and helpers below. The check
// sits inside the initialiser, so a failed load is recorded once, against whichever test called
// first.
const artgen::Manifest& manifest()
{
    static const artgen::Manifest loaded = [] {
        artgen::Manifest m;
        EXPECT_TRUE(m.loadFolder(kSource + "/tools/artgen/manifest"));
        return m;
    }();
    return loaded;
}

// The caller must make sure that at + 3 is inside the string. Each char goes through uint8_t
// first, because a signed char of 0x80 or more would extend its sign over the higher bytes. Bytes
// 00 00 01 40 give 320.
uint32_t bigEndian32(const std::string& bytes, size_t at)
{
    return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16)
        | (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
}

// Width and height from a PNG's IHDR or a JPEG's frame header; (0, 0) when neither.
std::pair<int, int> pictureSize(const std::string& bytes)
{
    // A PNG opens with 8 signature bytes, then a chunk length and the chunk name at 12. Width is
    // at 16 and height at 20, so 24 bytes are enough to read both.
    if (bytes.size() >= 24 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 && bytes.compare(12, 4, "IHDR") == 0)
        return {int(bigEndian32(bytes, 16)), int(bigEndian32(bytes, 20))};
    if (bytes.size() < 4 || uint8_t(bytes[0]) != 0xff || uint8_t(bytes[1]) != 0xd8)
        return {0, 0};
    // The JPEG walk starts after the two start-of-image bytes and goes from segment to segment
    // until it meets a frame header.
    size_t at = 2;
    // The furthest byte read in a round is at + 8, so this bound keeps a truncated file from being
    // read past its end; such a file falls out of the loop as (0, 0).
    while (at + 9 < bytes.size()) {
        if (uint8_t(bytes[at]) != 0xff)
            return {0, 0};
        const uint8_t marker = uint8_t(bytes[at + 1]);
        const size_t length = (uint8_t(bytes[at + 2]) << 8) | uint8_t(bytes[at + 3]);
        // These markers are frame headers. After marker, length and one precision byte comes the
        // height, then the width, so the two are swapped into width-first order on return.
        if (marker >= 0xc0 && marker <= 0xc3) {
            const int h = (uint8_t(bytes[at + 5]) << 8) | uint8_t(bytes[at + 6]);
            const int w = (uint8_t(bytes[at + 7]) << 8) | uint8_t(bytes[at + 8]);
            return {w, h};
        }
        // The stored length counts its own two bytes but not the marker's two. A segment at 2 with
        // length 16 therefore leads to the next one at 20.
        at += 2 + length;
    }
    return {0, 0};
}

// The comparison is case-sensitive, and a string that is nothing but an extension, such as ".png",
// also counts. The source scan has to drop those itself.
bool hasResourceExtension(const std::string& s)
{
    static const char* kExtensions[] = {".png", ".jpg", ".plist", ".ExportJson", ".fnt", ".wav", ".mp3", ".ogg"};
    for (const char* ext : kExtensions) {
        const std::string e = ext;
        if (s.size() >= e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0)
            return true;
    }
    return false;
}

bool startsWithResourceFolder(const std::string& s)
{
    // rfind with position 0 can match only at the very start, which makes it a prefix test that
    // does not search the rest of the string.
    return s.rfind("Image/", 0) == 0 || s.rfind("Sound/", 0) == 0 || s.rfind("New_Graphics/", 0) == 0;
}

std::string baseName(const std::string& path)
{
    // Without a slash rfind returns npos, and npos + 1 wraps to 0, so a bare file name comes back
    // whole.
    return path.substr(path.rfind('/') + 1);
}

// A literal is provided when the manifest generates it, the shipped resources hold it, or (for a
// bare file name, resolved through the search paths) some provided file has that name.
bool provided(const std::string& literal, const std::vector<std::string>& shipped)
{
    const artgen::Manifest& m = manifest();
    if (m.provides(literal))
        return true;
    // A literal with a percent sign is taken as a format string: it is provided as soon as one
    // concrete file name fits it.
    const bool pattern = literal.find('%') != std::string::npos;
    for (const std::string& file : shipped) {
        if (file == literal || (pattern && artgen::patternMatches(literal, file)))
            return true;
    }
    // A literal that names a folder had to match by its full path above. Only bare names go on to
    // be compared with the last path part of the outputs.
    if (literal.find('/') != std::string::npos)
        return false;
    for (const artgen::OutputFile& file : m.outputs()) {
        const std::string name = baseName(file.path);
        if (name == literal || (pattern && artgen::patternMatches(literal, name)))
            return true;
    }
    return false;
}

// Folder prefixes ("Image/BackPack/") and name stems that code completes at run time
// ("Image/PublicUI/yun" + "%d.png") only need some provided file to begin with them.
bool providedPrefix(const std::string& prefix)
{
    // Only manifest outputs are looked at, not the shipped files. The prefix is compared as plain
    // text, so "Image/PublicUI/yun" is satisfied by "Image/PublicUI/yun0.png".
    for (const artgen::OutputFile& file : manifest().outputs()) {
        if (file.path.rfind(prefix, 0) == 0)
            return true;
    }
    return false;
}

std::vector<std::string> shippedFiles()
{
    std::vector<std::string> files;
    const fs::path root = kSource + "/Resources";
    std::error_code ec;
    // A source tree without a Resources folder gives an empty list, not a failure; the manifest
    // then has to provide everything.
    if (!fs::is_directory(root, ec))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(root, ec)) {
        // Paths are stored relative to Resources and with forward slashes, the form in which the
        // game's literals are written, so they can be compared directly.
        if (entry.is_regular_file())
            files.push_back(fs::relative(entry.path(), root).generic_string());
    }
    return files;
}

} // namespace

TEST(GeneratedArt, ManifestsReadWithoutErrors)
{
    for (const std::string& error : manifest().errors())
        ADD_FAILURE() << error;
    // The tests that loop over the outputs would pass without checking a thing if the manifest
    // were empty, so that case has to fail here.
    EXPECT_FALSE(manifest().outputs().empty());
}

TEST(GeneratedArt, EveryResourcePathTheGameNamesIsProvided)
{
    const std::vector<std::string> shipped = shippedFiles();
    // Group 1 is the text between two quotes on one line. A backslash takes the next character
    // with it, so \" does not end the literal. The text is kept as written in the source, with its
    // escapes undecoded.
    const std::regex literal(R"re("((?:[^"\\\n]|\\.)*)")re");
    std::vector<std::string> missing;
    std::error_code ec;
    const fs::path classes = kSource + "/Classes";
    for (const auto& entry : fs::recursive_directory_iterator(classes, ec)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
            continue;
        const std::string text = readFile(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
            const std::string s = (*it)[1].str();
            // Font descriptions under Data/ stay in the scan, because the manifest can generate
            // .fnt files; other Data/ literals are left out.
            if (s.rfind("Data/", 0) == 0 && s.size() > 4 && s.compare(s.size() - 4, 4, ".fnt") != 0)
                continue;  // shipped data files are checked by the data checker
            const bool looksLikePath = startsWithResourceFolder(s) || hasResourceExtension(s);
            // The order matters: an empty literal fails both path checks, so front() is not
            // reached on an empty string.
            if (!looksLikePath || s.front() == '.' || s.front() == '_')
                continue;  // not a path, or a bare extension / suffix that code appends
            // With an extension the literal must name a file or a pattern of files. Without one it
            // is taken as the beginning of a path that code completes.
            const bool complete = hasResourceExtension(s);
            const bool ok = complete ? provided(s, shipped) : providedPrefix(s);
            if (!ok)
                missing.push_back(fs::relative(entry.path(), kSource).generic_string() + ": \"" + s + "\"");
        }
    }
    for (const std::string& m : missing)
        ADD_FAILURE() << "not in the art manifest: " << m;
}

TEST(GeneratedArt, EveryEntryWasGeneratedWithItsSize)
{
    for (const artgen::OutputFile& file : manifest().outputs()) {
        const fs::path path = kResources + "/" + file.path;
        ASSERT_TRUE(fs::is_regular_file(path)) << "not generated: " << file.path;
        // A width of 0 marks an output that has no picture size to compare; for those, existing is
        // enough.
        if (file.width == 0)
            continue;
        // A picture that cannot be parsed comes back as (0, 0) and so fails the comparisons below.
        const auto [w, h] = pictureSize(readFile(path));
        EXPECT_EQ(w, file.width) << file.path;
        EXPECT_EQ(h, file.height) << file.path;
    }
}

TEST(GeneratedArt, SheetsArePropertyListsOfTheirFrames)
{
    for (const artgen::SheetEntry& sheet : manifest().sheets()) {
        tinyxml2::XMLDocument doc;
        ASSERT_EQ(doc.LoadFile((kResources + "/" + sheet.plist).c_str()), tinyxml2::XML_SUCCESS) << sheet.plist;
        const tinyxml2::XMLElement* top = doc.FirstChildElement("plist")->FirstChildElement("dict");
        ASSERT_NE(top, nullptr);
        std::set<std::string> frameNames;
        std::string format;
        std::string texture;
        // In a property list, keys and values are siblings that take turns. The outer loop visits
        // the top keys and takes the dict that follows each; the inner loop does the same with
        // that dict's own keys.
        for (const tinyxml2::XMLElement* key = top->FirstChildElement("key"); key; key = key->NextSiblingElement("key")) {
            const tinyxml2::XMLElement* dict = key->NextSiblingElement("dict");
            ASSERT_NE(dict, nullptr);
            for (const tinyxml2::XMLElement* k = dict->FirstChildElement("key"); k; k = k->NextSiblingElement("key")) {
                // Under "frames" the inner keys are the frame names themselves. Moving on at once
                // keeps a frame that happened to be called "format" from being read as the sheet's
                // format.
                if (std::string(key->GetText()) == "frames") {
                    frameNames.insert(k->GetText());
                    continue;
                }
                const tinyxml2::XMLElement* value = k->NextSiblingElement();
                if (std::string(k->GetText()) == "format")
                    format = value->GetText();
                if (std::string(k->GetText()) == "textureFileName")
                    texture = value->GetText();
            }
        }
        EXPECT_EQ(format, "2") << sheet.plist;
        // The sheet stores only the file name of its texture, so "Image/Animation/star.png" is
        // compared as "star.png".
        EXPECT_EQ(texture, baseName(sheet.texture)) << sheet.plist;
        // Comparing sets ignores the order and catches a missing frame as well as an extra one.
        EXPECT_EQ(frameNames, std::set<std::string>(sheet.frames.begin(), sheet.frames.end())) << sheet.plist;
    }
}

TEST(GeneratedArt, PassScreenLayoutHasEveryWidgetItLooksUp)
{
    const char* kNames[] = {"viewItem_but", "return", "reset", "Next", "ImageView_25", "star0", "star1", "star2",
                            "star3", "star4", "card2_0", "card2_1", "card3_0", "card3_1", "card3_2"};
    const artgen::LayoutEntry* pass = nullptr;
    for (const artgen::LayoutEntry& layout : manifest().layouts()) {
        if (layout.path == "Image/Animation/WIN_LOST_UI_1.ExportJson")
            pass = &layout;
    }
    ASSERT_NE(pass, nullptr);
    const std::set<std::string> names(pass->widgetNames.begin(), pass->widgetNames.end());
    for (const char* name : kNames)
        EXPECT_TRUE(names.count(name)) << name;
}

TEST(GeneratedArt, SoundsAreWavAndTheMusicLoopsCleanly)
{
    for (const artgen::SoundEntry& sound : manifest().sounds()) {
        const std::string bytes = readFile(kResources + "/" + sound.path);
        // 44 bytes of header plus 200 bytes of sound, that is 100 samples. The minimum also keeps
        // the fixed offsets and the first and last sample below within the string.
        ASSERT_GE(bytes.size(), 44u + 200u) << sound.path;
        EXPECT_EQ(bytes.compare(0, 4, "RIFF"), 0) << sound.path;
        EXPECT_EQ(bytes.compare(8, 4, "WAVE"), 0) << sound.path;
        // Samples are 16-bit, low byte first, and are expected right after a 44-byte header. Bytes
        // 38 FF make 0xFF38, which is -200.
        const auto sample = [&](size_t i) {
            return int16_t(uint16_t(uint8_t(bytes[44 + 2 * i])) | uint16_t(uint8_t(bytes[45 + 2 * i]) << 8));
        };
        const size_t count = (bytes.size() - 44) / 2;
        if (sound.kind == "music") {
            // Across the seam the wave moves no more than within the loop's own largest step.
            int largestStep = 0;
            // The largest jump between neighbours is the measure for the seam: if it is 900, a
            // jump of 900 from the last sample back to the first passes and 901 fails.
            for (size_t i = 1; i < count; ++i)
                largestStep = std::max(largestStep, std::abs(sample(i) - sample(i - 1)));
            EXPECT_LE(std::abs(sample(0) - sample(count - 1)), largestStep) << sound.path;
        } else {
            // A sound that is not looped stops after its last sample, so that sample has to be
            // near zero; a sudden drop to silence would be heard.
            EXPECT_LE(std::abs(sample(count - 1)), 200) << sound.path << " ends with a click";
        }
    }
}

TEST(GeneratedArt, FontFilesTheStringTableNamesAreProvided)
{
    const fs::path table = kSource + "/Resources/Data/JsonData/ChangeString.json";
    if (!fs::is_regular_file(table))
        GTEST_SKIP() << "no string table shipped";
    const std::string text = readFile(table);
    // "1_android": "shelvio_round.ttf" and the like name font files under Data/strings/.
    const std::regex entry(R"re("[0-9]+_android"\s*:\s*"([^"]+)")re");
    // The count guards against a table whose keys no longer fit the expression: the loop would
    // then check nothing and the test would pass.
    int found = 0;
    for (std::sregex_iterator it(text.begin(), text.end(), entry), end; it != end; ++it, ++found) {
        const std::string path = "Data/strings/" + (*it)[1].str();
        // Both halves are needed: the manifest must declare the font, and the build must really
        // have put it in place.
        EXPECT_TRUE(manifest().provides(path)) << path;
        EXPECT_TRUE(fs::is_regular_file(kResources + "/" + path)) << path;
    }
    EXPECT_GT(found, 0);
}
