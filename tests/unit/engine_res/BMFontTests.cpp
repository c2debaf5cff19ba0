/*
 * Feeds BMFont text descriptions to the parser and checks the metrics, glyphs and kerning that
 * come out. Damage is handled at two levels: a bad glyph line is logged and skipped, while a file
 * without a usable line height or page gives no font at all. Loading from disk adds two steps to
 * parsing: page names are resolved beside the font file, and the result is cached by path.
 */
#include "ResTestSupport.h"

#include "engine/BMFont.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// The lines end in \r\n, so the carriage return must not become part of the last value on a line.
// The negative offset and kerning amount check that signs are kept.
const char* kDigits =
    "info face=\"Shuzu Digits\" size=32 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1\r\n"
    "common lineHeight=37 base=29 scaleW=128 scaleH=64 pages=1 packed=0\r\n"
    "page id=0 file=\"shuzu3.png\"\r\n"
    "chars count=2\r\n"
    "char id=48   x=0     y=0     width=20    height=30    xoffset=1     yoffset=2     xadvance=22    page=0  chnl=15\r\n"
    "char id=49   x=21    y=0     width=12    height=30    xoffset=-1    yoffset=2     xadvance=14    page=0  chnl=15\r\n"
    "kernings count=1\r\n"
    "kerning first=48  second=49  amount=-2\r\n";

TEST(BMFontTest, ParsesTheTextFormat)
{
    auto font = BMFont::parse(kDigits, "digits.fnt");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->getFace(), "Shuzu Digits");
    EXPECT_EQ(font->getSize(), 32);
    EXPECT_EQ(font->getLineHeight(), 37);
    EXPECT_EQ(font->getBase(), 29);
    EXPECT_EQ(font->getScaleW(), 128);
    ASSERT_EQ(font->getPages(), std::vector<std::string>{"shuzu3.png"});
    const BMFont::Glyph* one = font->glyph('1');
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->rect, Rect(21, 0, 12, 30));
    EXPECT_EQ(one->xOffset, -1);
    EXPECT_EQ(one->yOffset, 2);
    EXPECT_EQ(one->xAdvance, 14);
    // A character the file does not list gives null, not a substitute glyph.
    EXPECT_EQ(font->glyph('2'), nullptr);
    EXPECT_EQ(font->kerning('0', '1'), -2);
    // Kerning belongs to an ordered pair: only '0' followed by '1' is listed, so the reverse gives
    // 0.
    EXPECT_EQ(font->kerning('1', '0'), 0);
}

TEST(BMFontTest, BadGlyphsAreSkippedWithTheirLine)
{
    const std::string text = std::string("common lineHeight=10 base=8 scaleW=32 scaleH=32 pages=1\n"
                                         "page id=0 file=\"a.png\"\n"
                                         "char id=65 x=0 y=0 width=8 height=8 xadvance=9\n"
                                         "char id=66 x=30 y=0 width=8 height=8 xadvance=9\n"       // outside
                                         "char id=67 x=0 y=0 width=8 height=8 xadvance=9 page=3\n" // no page 3
                                         "char id=68 x=zero y=0 width=8 height=8\n"
                                         "char id=99999999 x=0 y=0 width=1 height=1\n"
                                         "char x=0 y=0 width=1 height=1\n");
    Log::startCapture();
    auto font = BMFont::parse(text, "glyphs.fnt");
    const std::string log = Log::stopCapture();
    ASSERT_TRUE(font);
    EXPECT_EQ(font->glyphCount(), 1u);
    EXPECT_NE(font->glyph('A'), nullptr);
    // Lines are counted from 1, and each message must name the file and the line so that the fault
    // can be found.
    for (const char* where : {"line 4", "line 5", "line 6", "line 7", "line 8"})
        EXPECT_NE(log.find(std::string("glyphs.fnt ") + where), std::string::npos) << where;
}

TEST(BMFontTest, UnusableFilesAreRefused)
{
    // Each text lacks or spoils something the font cannot do without, so the whole file is
    // refused. Page names must stay inside the font's folder, and a page id must fit the declared
    // count: 99 does not with pages=1.
    const std::string cases[] = {
        "",
        "info face=x size=3\n",
        "common lineHeight=10 pages=1\n",                                      // no page
        "common lineHeight=0 pages=1\npage id=0 file=\"a.png\"\n",             // no line height
        "common lineHeight=10 pages=1\npage id=0 file=\"/etc/passwd\"\n",      // absolute
        "common lineHeight=10 pages=1\npage id=0 file=\"../../secret.png\"\n", // leaves the folder
        "common lineHeight=10 pages=1\npage id=99 file=\"a.png\"\n",
        "common lineHeight=10 pages=1\npage id=0 file=\"a.png\n",              // unclosed quote
        "common lineHeight=abc pages=1\npage id=0 file=\"a.png\"\n",
    };
    Log::setStderrEnabled(false);
    for (const auto& text : cases)
        EXPECT_FALSE(BMFont::parse(text, "bad.fnt")) << text;
    Log::setStderrEnabled(true);
}

TEST(BMFontTest, LoadResolvesPagesBesideTheFileAndCaches)
{
    restest::ScratchDir dir("bmfont");
    dir.write("Data/strings/shuzu3.fnt", kDigits);
    // The cache outlives a single test, so it is emptied first to make the load below read this
    // file.
    BMFont::clearCache();
    auto font = BMFont::load("Data/strings/shuzu3.fnt");
    ASSERT_TRUE(font);
    // Only the .fnt file was written, so loading resolves the page's path without needing the
    // picture to exist.
    EXPECT_EQ(font->getPages()[0], dir.file("Data/strings/shuzu3.png"));
    // Compares pointers: the second load must return the same font, not an equal copy.
    EXPECT_EQ(BMFont::load("Data/strings/shuzu3.fnt"), font);
    Log::setStderrEnabled(false);
    EXPECT_EQ(BMFont::load("Data/strings/absent.fnt"), nullptr);
    Log::setStderrEnabled(true);
    BMFont::clearCache();
}

} // namespace
