/*
 * Checks the route from a font name and a text to laid-out lines, pixels and finally a cached
 * texture. A name is first mapped to a font file, which may be replaced when it lacks characters
 * the text needs; layout then breaks the text into lines, and render places them in an image. Many
 * expected values are themselves measured with layout, so the tests do not depend on exact glyph
 * widths. They do depend on the DejaVu and WenQuanYi fonts being installed at the paths below.
 */
#include "ResTestSupport.h"

#include "engine/FontManager.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;

namespace {

const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const std::string kMicroHei = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Bounding box of the non-transparent pixels: {minX, minY, maxX, maxY}, or all -1 when empty.
std::array<int, 4> inkBox(const Image& image)
{
    // -1 marks a side not set yet. The first ink pixel replaces it on the left and top, while max
    // replaces it on the right and bottom.
    std::array<int, 4> box{-1, -1, -1, -1};
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x) {
            // Pixels take 4 bytes with alpha last. In an image 200 wide, pixel (3, 1) has its
            // alpha at (200 + 3) * 4 + 3 = 815. Edge pixels less than half opaque do not count as
            // ink.
            if (image.getPixels()[(size_t(y) * image.getWidth() + x) * 4 + 3] < 128)
                continue;
            if (box[0] < 0 || x < box[0]) box[0] = x;
            if (box[1] < 0 || y < box[1]) box[1] = y;
            box[2] = std::max(box[2], x);
            box[3] = std::max(box[3], y);
        }
    return box;
}

class FontTest : public ::testing::Test {
protected:
    // The manager is shared by all the tests in the process, so a mapping or cached text may carry
    // over from one test to the next.
    FontManager& fonts = FontManager::getInstance();
};

TEST_F(FontTest, NamesMapToInstalledFiles)
{
    restest::ScratchDir dir("fonts");
    // Adds one name that is not a real font, so finding it proves that the file was read.
    ASSERT_TRUE(FileUtils::writeFileAtomic(dir.file("fonts.json"), "{\"fonts\":{\"Marker\":\"" + kDejaVuBold + "\"}}"));
    EXPECT_TRUE(fonts.loadMapping());
    // Underscore, hyphen and space before "Bold" all lead to the bold file. An unknown or empty
    // name falls back to the plain font instead of failing.
    struct Case { const char* name; std::string file; } cases[] = {
        {"Arial", kDejaVu}, {"Verdana_Bold", kDejaVuBold}, {"Verdana-Bold", kDejaVuBold}, {"Arial Bold", kDejaVuBold},
        {"迷你简卡通", kMicroHei}, {"Marker", kDejaVuBold}, {"NoSuchFont", kDejaVu}, {"", kDejaVu}};
    for (const auto& c : cases)
        EXPECT_EQ(fonts.fontFileForName(c.name), c.file) << c.name;
}

TEST_F(FontTest, TheShippedMappingFileLoads)
{
    // Clears lookup state from other tests before pointing at the source tree; the reset at the
    // end keeps this root from reaching the tests after it.
    FileUtils::getInstance().reset();
    FileUtils::getInstance().setResourceRoot(std::string(SHELVIO_SOURCE_DIR) + "/Resources");
    EXPECT_TRUE(fonts.loadMapping("fonts.json"));
    EXPECT_EQ(fonts.fontFileForName("Verdana-Bold"), kDejaVuBold);
    FileUtils::getInstance().reset();
}

TEST_F(FontTest, FontFilesInsideResourcesAreUsedByPath)
{
    restest::ScratchDir dir("fontpath");
    std::filesystem::create_directories(dir.file("fonts"));
    std::filesystem::copy_file(kDejaVuBold, dir.file("fonts/Cartoon.ttf"));
    // A name that is a path to an existing resource is used directly, ahead of the mapping; the
    // missing one below falls back to the default font.
    EXPECT_EQ(fonts.fontFileForName("fonts/Cartoon.ttf"), dir.file("fonts/Cartoon.ttf"));
    Log::setStderrEnabled(false);
    EXPECT_EQ(fonts.fontFileForName("fonts/Missing.ttf"), kDejaVu);
    Log::setStderrEnabled(true);
}

TEST_F(FontTest, ChineseTextFallsBackToACjkFontAndMeasuresNonZero)
{
    EXPECT_EQ(fonts.fontFileForText("Arial", "Loading", 30), kDejaVu);
    // The fallback depends on the text, not only on the name: the same "Arial" gives another file
    // as soon as the characters are not in DejaVu.
    EXPECT_EQ(fonts.fontFileForText("Arial", "检查版本更新...", 30), kMicroHei);
    EXPECT_EQ(fonts.fontFileForText("Arial", "Café", 30), kDejaVu) << "accents are in DejaVu";
    const TextLayout chinese = fonts.layout("返回店铺", "迷你简卡通", 39);
    // Four full-width characters at size 39 should take about 4 * 39 = 156. Asking for more than
    // 117 leaves room for spacing but fails if characters are dropped or have no width.
    EXPECT_GT(chinese.width, 39 * 3);
    EXPECT_GT(chinese.height, 30);
    const Image image = fonts.render("返回店铺", "Arial", 39, 0, 0, TextHAlignment::Left, TextVAlignment::Top);
    EXPECT_GE(inkBox(image)[0], 0) << "nothing drawn";
}

TEST_F(FontTest, LinesBreakAtLineFeedsAndAtTheBoxWidth)
{
    const int size = 20;
    const TextLayout one = fonts.layout("alpha beta gamma", "Arial", size);
    ASSERT_EQ(one.lines.size(), 1u);
    // Measured rather than written as a number, so the box in the table below fits two words but
    // not the third.
    const int alphaBeta = fonts.layout("alpha beta", "Arial", size).width;

    // A box of 0 means no width limit, so only line feeds break. An empty line between two feeds
    // is kept, and the spaces at a wrapped break are dropped from both lines, even when there are
    // several.
    struct Case { std::string text; int box; std::vector<std::string> lines; } cases[] = {
        {"alpha\nbeta", 0, {"alpha", "beta"}},
        {"alpha\n\nbeta", 0, {"alpha", "", "beta"}},
        {"alpha beta gamma", alphaBeta + 2, {"alpha beta", "gamma"}},
        {"alpha beta gamma", one.width + 5, {"alpha beta gamma"}},
        {"alpha   beta", fonts.layout("alpha", "Arial", size).width + 1, {"alpha", "beta"}},
    };
    for (const auto& c : cases) {
        const TextLayout laid = fonts.layout(c.text, "Arial", size, c.box);
        EXPECT_EQ(laid.lines, c.lines) << c.text << " in " << c.box;
        // Empty lines count towards the height too: "alpha", "" and "beta" take three line
        // heights.
        EXPECT_EQ(laid.height, laid.lineHeight * int(c.lines.size())) << c.text;
        for (int w : laid.lineWidths)
            EXPECT_LE(w, c.box > 0 ? c.box : one.width) << c.text;
    }
}

TEST_F(FontTest, LongWordsAndChineseBreakBetweenCharacters)
{
    const int box = 60;
    // Neither text contains a space, so a break has to fall between characters, and joining the
    // lines must give back exactly the same text.
    for (const std::string text : {"Supercalifragilistic", "只能选择1种角色参战哟！题卡最多只能带三种哟"}) {
        const TextLayout laid = fonts.layout(text, "Arial", 20, box);
        EXPECT_GT(laid.lines.size(), 2u) << text;
        std::string joined;
        for (size_t i = 0; i < laid.lines.size(); ++i) {
            EXPECT_LE(laid.lineWidths[i], box) << text << " line " << i;
            joined += laid.lines[i];
        }
        EXPECT_EQ(joined, text) << "no character lost";
    }
}

TEST_F(FontTest, EveryLineFitsItsBoxAndNothingIsLost)
{
    // The capitals in "WAVE AVATAR" are typical kerning pairs, where the width of a line can
    // differ from the sum of its letters. The other texts mix scripts and punctuation.
    const std::string texts[] = {
        "The quick brown fox jumps over the lazy dog, WAVE AVATAR Tokyo",
        "只能选择1种角色参战哟！题卡最多只能带三种哟，返回店铺",
        "Mixed 中文 and English words: 检查版本更新... done",
    };
    // Wrapping drops the spaces at a break, so the texts are compared without any spaces.
    auto withoutSpaces = [](std::string s) {
        s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
        return s;
    };
    for (const auto& text : texts) {
        // Steps of 13 move the breaks to many different places: 40, 53, 66 and so on up to 391.
        for (int box = 40; box <= 400; box += 13) {
            const TextLayout laid = fonts.layout(text, "Arial", 24, box);
            std::string joined;
            for (size_t i = 0; i < laid.lines.size(); ++i) {
                joined += laid.lines[i];
                // Measured whole in the same font file the paragraph was set in.
                const int exact = fonts.layout(laid.lines[i], laid.fontFile, 24).width;
                // The width kept while breaking lines must equal that of the finished line
                // measured afresh, or alignment would be off.
                EXPECT_EQ(laid.lineWidths[i], exact) << text << " box " << box << " line " << i;
                // size() counts bytes, and a UTF-8 character takes at most 4, so more than 4 bytes
                // means at least two characters, which could have been split.
                if (laid.lines[i].size() > 4) { // a lone character wider than the box stands alone
                    EXPECT_LE(exact, box) << text << " box " << box << " line \"" << laid.lines[i] << "\"";
                }
            }
            EXPECT_EQ(withoutSpaces(joined), withoutSpaces(text)) << "box " << box;
        }
    }
}

TEST_F(FontTest, DamagedUtf8StillLaysOut)
{
    // \xff and \xfe never occur in valid UTF-8, and \xc3 starts a two-byte character that is cut
    // off here. The line must come out wider than "ok", so the bad bytes leave something visible.
    const TextLayout laid = fonts.layout(std::string("ok\xff\xfe\xc3"), "Arial", 20, 0);
    ASSERT_EQ(laid.lines.size(), 1u);
    EXPECT_GT(laid.width, fonts.layout("ok", "Arial", 20).width);
}

TEST_F(FontTest, RenderedTextSitsWhereTheAlignmentPutsIt)
{
    const int w = 200, h = 100;
    const TextLayout laid = fonts.layout("Hi", "Arial", 24);
    // left and top give the corner of the text's cell. Centring puts half of the spare room on
    // each side; right and bottom put all of it before the text.
    struct Case { TextHAlignment h; TextVAlignment v; int left; int top; } cases[] = {
        {TextHAlignment::Left, TextVAlignment::Top, 0, 0},
        {TextHAlignment::Center, TextVAlignment::Center, (w - laid.width) / 2, (h - laid.height) / 2},
        {TextHAlignment::Right, TextVAlignment::Bottom, w - laid.width, h - laid.height},
    };
    for (const auto& c : cases) {
        const Image image = fonts.render("Hi", "Arial", 24, w, h, c.h, c.v);
        ASSERT_EQ(image.getWidth(), w);
        ASSERT_EQ(image.getHeight(), h);
        const auto box = inkBox(image);
        // Glyphs carry a little side bearing; the ink lies within the line's cell.
        EXPECT_GE(box[0], c.left) << int(c.h);
        EXPECT_LE(box[0], c.left + 6) << int(c.h);
        EXPECT_LE(box[2], c.left + laid.width) << int(c.h);
        EXPECT_GE(box[1], c.top) << int(c.v);
        EXPECT_LE(box[3], c.top + laid.height) << int(c.v);
    }
}

TEST_F(FontTest, TextWithoutABoxGetsItsOwnSizeAndEmptyTextNoPicture)
{
    const TextLayout laid = fonts.layout("Score 12", "Arial", 22);
    const Image image = fonts.render("Score 12", "Arial", 22, 0, 0, TextHAlignment::Left, TextVAlignment::Top);
    // With a box of 0 x 0 the image takes exactly the size that layout reports for the same text.
    EXPECT_EQ(image.getWidth(), laid.width);
    EXPECT_EQ(image.getHeight(), laid.height);
    // Empty text gives an empty image and a null texture, so callers must check for null before
    // using the result.
    EXPECT_TRUE(fonts.render("", "Arial", 22, 0, 0, TextHAlignment::Left, TextVAlignment::Top).empty());
    EXPECT_EQ(fonts.renderToTexture("", "Arial", 22, 0, 0, TextHAlignment::Left, TextVAlignment::Top), nullptr);
}

TEST_F(FontTest, RenderedTextIsCachedByItsWholeKey)
{
    // Starts from an empty cache, since the count below would otherwise include texts from other
    // tests.
    fonts.clearTextCache();
    Texture2D* a = fonts.renderToTexture("Gold", "Arial", 20, 0, 0, TextHAlignment::Left, TextVAlignment::Top);
    Texture2D* b = fonts.renderToTexture("Gold", "Arial", 20, 0, 0, TextHAlignment::Left, TextVAlignment::Top);
    // Alignment is part of the key even without a box, where it makes no visible difference; size
    // is part of it as well.
    Texture2D* c = fonts.renderToTexture("Gold", "Arial", 20, 0, 0, TextHAlignment::Center, TextVAlignment::Top);
    Texture2D* d = fonts.renderToTexture("Gold", "Arial", 21, 0, 0, TextHAlignment::Left, TextVAlignment::Top);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(a, d);
    // Four requests leave three entries, because the second repeats the first one's key.
    EXPECT_EQ(fonts.getCachedTextCount(), 3u);
    fonts.clearTextCache();
    // Lets go of objects still waiting in the pool here, so they do not linger into a later test.
    AutoreleasePool::getInstance().drain();
}

} // namespace
