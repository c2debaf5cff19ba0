/*
 * Checks how two kinds of label find their size and what they draw. Text labels are compared with
 * FontManager's own layout of the same string, so the expected numbers follow whatever font is
 * loaded. Bitmap labels use a tiny font written into the scratch folder, so their sizes can be
 * worked out by hand. Both are drawn alone through drawCalls where the number or colour of calls
 * matters.
 */
#include "NodesFixture.h"

#include "engine/BMFont.h"
#include "engine/FontManager.h"
#include "engine/LabelBMFont.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"

using namespace engine;
using nodestest::near;

namespace {

class LabelTest : public nodestest::NodesTest {};

TEST_F(LabelTest, SizeIsTheMeasuredTextInUnits)
{
    const TextLayout measured = FontManager::getInstance().layout("Waiting", "Arial", 30);
    LabelTTF* label = LabelTTF::create("Waiting", "Arial", 30);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(float(measured.width), float(measured.height)));
    EXPECT_EQ(label->getLineCount(), 1u);

    // At a content scale factor of 2 the text is set at 60 pixels and measures half that in units.
    director().setContentScaleFactor(2);
    const TextLayout big = FontManager::getInstance().layout("Waiting", "Arial", 60);
    LabelTTF* sharp = LabelTTF::create("Waiting", "Arial", 30);
    EXPECT_FLOAT_EQ(sharp->getContentSize().width, big.width / 2.0f);
    EXPECT_FLOAT_EQ(sharp->getContentSize().height, big.height / 2.0f);
}

TEST_F(LabelTest, SetStringMeasuresAgain)
{
    LabelTTF* label = LabelTTF::create("1", "Verdana-Bold", 24);
    const float narrow = label->getContentSize().width;
    label->setString("12345");
    // Only a loose bound, three widths for five digits, because real glyph widths depend on the
    // font.
    EXPECT_GT(label->getContentSize().width, narrow * 3);
    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    // Empty text leaves the label without a texture, so callers of getTexture must expect null.
    EXPECT_EQ(label->getTexture(), nullptr);
    EXPECT_TRUE(drawCalls(label).empty());
}

TEST_F(LabelTest, ABoxFixesTheSizeAndWrapsTheText)
{
    const std::string text = "The quick brown fox jumps over the lazy dog again and again";
    LabelTTF* label = LabelTTF::create(text, "Arial", 30, Size(520, 230), TextHAlignment::Center, TextVAlignment::Center);
    EXPECT_EQ(label->getContentSize(), Size(520, 230));
    EXPECT_GE(label->getLineCount(), 2u);
    ASSERT_NE(label->getTexture(), nullptr);
    // The texture covers the whole box, not just the lines of text inside it.
    EXPECT_EQ(label->getTexture()->getPixelWidth(), 520);
    EXPECT_EQ(label->getTexture()->getPixelHeight(), 230);
    // A box with only a width grows as tall as its lines.
    label->setDimensions(Size(150, 0));
    EXPECT_EQ(label->getContentSize().width, 150);
    EXPECT_GT(label->getContentSize().height, 3 * 30);
}

TEST_F(LabelTest, ChineseTextMeasuresNonZeroInEveryFontName)
{
    for (const char* font : {"Arial", "Verdana_Bold", "迷你简卡通", "NoSuchFont"}) {
        LabelTTF* label = LabelTTF::create("检查版本更新...", font, 28);
        // Six Chinese characters at size 28 should span about 168 units; asking for more than 140
        // catches glyphs that are missing or have no width.
        EXPECT_GT(label->getContentSize().width, 28 * 5) << font;
        EXPECT_GT(label->getContentSize().height, 20) << font;
    }
}

TEST_F(LabelTest, TextIsTintedByTheLabelColour)
{
    LabelTTF* label = LabelTTF::create("Q.0", "Arial", 32);
    label->setColor(Color3B(0, 103, 195));
    const auto calls = drawCalls(label);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].color, Color4B(0, 103, 195, 255));
}

// Character codes 48 and 49 are "0" and "1". The kerning pair applies only to a "1" followed by a
// "0".
const char* kDigits =
    "common lineHeight=30 base=24 scaleW=64 scaleH=32 pages=1\n"
    "page id=0 file=\"digits.png\"\n"
    "char id=48 x=0 y=0 width=10 height=20 xoffset=1 yoffset=4 xadvance=12 page=0\n"
    "char id=49 x=10 y=0 width=6 height=20 xoffset=0 yoffset=4 xadvance=8 page=0\n"
    "kerning first=49 second=48 amount=-1\n";

TEST_F(LabelTest, BitmapFontLaysOutGlyphsByAdvanceAndKerning)
{
    BMFont::clearCache();
    dir.write("Data/strings/digits.fnt", kDigits);
    picture("Data/strings/digits.png", 64, 32);
    LabelBMFont* label = LabelBMFont::create("100", "Data/strings/digits.fnt");
    ASSERT_NE(label, nullptr);
    // 8 for "1", then kerning -1, 12 and 12.
    EXPECT_EQ(label->getContentSize(), Size(8 - 1 + 12 + 12, 30));
    const auto& glyphs = label->getPlacedGlyphs();
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_EQ(glyphs[0].quad, Rect(0, 30 - 4 - 20, 6, 20));
    // The pen stands at 8 after the "1", kerning pulls it back 1, and the xoffset of "0" adds 1.
    EXPECT_EQ(glyphs[1].quad.origin.x, 8 - 1 + 1);
    EXPECT_EQ(glyphs[2].textureRectPixels, Rect(0, 0, 10, 20));
    EXPECT_EQ(drawCalls(label).size(), 3u);

    label->setString("1\n00");
    // The wider line "00" gives 24 and two lines give 60. Kerning carried over the line break
    // would make it 23.
    EXPECT_EQ(label->getContentSize(), Size(24, 60));
    label->setString("1x"); // no glyph for x
    EXPECT_EQ(label->getPlacedGlyphs().size(), 1u);

    director().setContentScaleFactor(2);
    label->setString("0");
    // The advance of 12 and line height of 30 are pixels, halved at factor 2.
    EXPECT_EQ(label->getContentSize(), Size(6, 15));
    BMFont::clearCache();
}

TEST_F(LabelTest, BitmapFontThatCannotLoadGivesNull)
{
    Log::setStderrEnabled(false);
    EXPECT_EQ(LabelBMFont::create("1", "Data/strings/none.fnt"), nullptr);
    // The switch is static, so it must be turned on again for later tests.
    Log::setStderrEnabled(true);
}

} // namespace
