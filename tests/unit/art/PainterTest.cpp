// Checks the drawing itself: the words a picture carries are drawn inside it (not clipped), no file
// name is drawn unless debug labels are asked for, character art holds no words (a flipped sprite
// then shows nothing mirrored), and the palette's named figures exist for every "art" the manifests use.
#include "Manifest.h"
#include "Painter.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kSource = SHELVIO_SOURCE_DIR;
const char* kWordFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
const char* kDigitFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* kEmojiFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

struct InkBox {
    int left = 1 << 30;
    int top = 1 << 30;
    int right = -1;
    int bottom = -1;
    bool empty() const { return right < 0; }
};

Uint32 pixel(const SDL_Surface* s, int x, int y)
{
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x];
}

// The box of every pixel that differs between two pictures of one size.
InkBox differences(const SDL_Surface* a, const SDL_Surface* b)
{
    InkBox box;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x)
            if (pixel(a, x, y) != pixel(b, x, y)) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

bool samePixels(const SDL_Surface* a, const SDL_Surface* b)
{
    return differences(a, b).empty();
}

// How far a picture is from its mirror image: the mean difference of the colour channels of opaque
// pixels against the pixel across the middle, 0 (symmetric) to 255.
double mirrorDifference(const SDL_Surface* s)
{
    double sum = 0;
    long count = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w / 2; ++x) {
            Uint8 r1, g1, b1, a1, r2, g2, b2, a2;
            SDL_GetRGBA(pixel(s, x, y), s->format, &r1, &g1, &b1, &a1);
            SDL_GetRGBA(pixel(s, s->w - 1 - x, y), s->format, &r2, &g2, &b2, &a2);
            if (a1 < 128 && a2 < 128)
                continue;
            sum += (std::abs(r1 - r2) + std::abs(g1 - g2) + std::abs(b1 - b2) + std::abs(a1 - a2)) / 4.0;
            ++count;
        }
    return count ? sum / count : 0;
}

const artgen::Manifest& manifest()
{
    static const artgen::Manifest loaded = [] {
        artgen::Manifest m;
        EXPECT_TRUE(m.loadFolder(kSource + "/tools/artgen/manifest"));
        return m;
    }();
    return loaded;
}

// Every plain picture of the manifests, the layouts' ones included.
std::vector<artgen::PictureEntry> allPictures()
{
    std::vector<artgen::PictureEntry> out = manifest().pictures();
    for (const artgen::LayoutEntry& l : manifest().layouts())
        out.insert(out.end(), l.pictures.begin(), l.pictures.end());
    return out;
}

class PainterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(painter.open(kWordFont, kDigitFont, kEmojiFont));
    }

    SurfacePtr paint(const artgen::PictureEntry& entry, bool words = true) const
    {
        return SurfacePtr(painter.paint(entry, words), SDL_FreeSurface);
    }

    artgen::Painter painter;
};

artgen::PictureEntry entry(const std::string& path, int w, int h, const std::string& shape, const std::string& text = "")
{
    artgen::PictureEntry e;
    e.path = path;
    e.width = w;
    e.height = h;
    e.shape = shape;
    e.text = text;
    e.label = "a debug name";
    e.labelAt = "corner";
    return e;
}

} // namespace

TEST_F(PainterTest, EveryPicturesWordsAreDrawnInsideItsWordBox)
{
    // The difference between the picture with and without its words is the words' ink: it must exist
    // and lie inside the word box, which lies inside the picture (clipped words touch the edge).
    int checked = 0;
    for (const artgen::PictureEntry& e : allPictures()) {
        if (e.text.empty())
            continue;
        const SurfacePtr with = paint(e);
        const SurfacePtr without = paint(e, false);
        ASSERT_TRUE(with && without) << e.path;
        const InkBox ink = differences(with.get(), without.get());
        ASSERT_FALSE(ink.empty()) << e.path << ": no words drawn";
        const artgen::Box box = artgen::Painter::wordBox(e);
        EXPECT_GE(box.x, 0) << e.path;
        EXPECT_GE(box.y, 0) << e.path;
        EXPECT_LE(box.x + box.w, e.width) << e.path;
        EXPECT_LE(box.y + box.h, e.height) << e.path;
        EXPECT_GE(ink.left, int(box.x) - 1) << e.path;
        EXPECT_GE(ink.top, int(box.y) - 1) << e.path;
        EXPECT_LE(ink.right, int(box.x + box.w) + 1) << e.path;
        EXPECT_LE(ink.bottom, int(box.y + box.h) + 1) << e.path;
        EXPECT_GT(ink.left, 0) << e.path;
        EXPECT_GT(ink.top, 0) << e.path;
        EXPECT_LT(ink.right, e.width - 1) << e.path;
        EXPECT_LT(ink.bottom, e.height - 1) << e.path;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST_F(PainterTest, LongWordsShrinkOrWrapRatherThanSpill)
{
    // A fixture the manifests do not hold: far too many words for a small button and a title.
    const artgen::PictureEntry cases[] = {
        entry("Image/PublicUI/long.png", 120, 44, "button", "这是一句非常非常长的按钮文字"),
        entry("Image/PublicUI/title.png", 200, 50, "icon", "WWWWWWWWWWWWWWWWWWWWWWWW"),
        entry("Image/PublicUI/tall.png", 60, 100, "icon", "道具"),
    };
    for (const artgen::PictureEntry& e : cases) {
        const InkBox ink = differences(paint(e).get(), paint(e, false).get());
        ASSERT_FALSE(ink.empty()) << e.path;
        EXPECT_GT(ink.left, 0) << e.path;
        EXPECT_GT(ink.top, 0) << e.path;
        EXPECT_LT(ink.right, e.width - 1) << e.path;
        EXPECT_LT(ink.bottom, e.height - 1) << e.path;
    }
}

TEST_F(PainterTest, FileNamesAreDrawnOnlyWithDebugLabels)
{
    // By default the label (the file name) changes nothing on any picture of the manifests.
    for (artgen::PictureEntry e : allPictures()) {
        const SurfacePtr named = paint(e);
        e.label = "Zz" + e.label + "Qq";
        const SurfacePtr renamed = paint(e);
        ASSERT_TRUE(named && renamed) << e.path;
        EXPECT_TRUE(samePixels(named.get(), renamed.get())) << e.path << ": the label is drawn";
    }
    // With debug labels it is drawn.
    painter.setLabels(true);
    artgen::PictureEntry e = entry("Image/PublicUI/Close.png", 120, 80, "button");
    const SurfacePtr withName = paint(e);
    e.label.clear();
    EXPECT_FALSE(samePixels(withName.get(), paint(e).get()));
}

TEST_F(PainterTest, CharacterArtHoldsNoWordsAndReadsTheSameFlipped)
{
    // The hostess and the shop manager are shown flipped: their art carries no words, is drawn
    // facing the player (left-right symmetric), and a name drawn on it would break that symmetry.
    std::vector<artgen::PictureEntry> characters;
    for (const artgen::PictureEntry& e : allPictures())
        if (e.art == "hostess" || e.art == "shopman")
            characters.push_back(e);
    ASSERT_GE(characters.size(), 2u);
    for (const artgen::PictureEntry& e : characters) {
        EXPECT_TRUE(e.text.empty()) << e.path;
        const SurfacePtr art = paint(e);
        EXPECT_LT(mirrorDifference(art.get()), 6.0) << e.path;
        // The check itself: the same figure with its name written on it is far from symmetric.
        artgen::PictureEntry named = e;
        named.text = "hostess";
        EXPECT_GT(mirrorDifference(paint(named).get()), mirrorDifference(art.get()) + 3.0) << e.path;
    }
}

TEST_F(PainterTest, EveryArtTheManifestsNameIsADrawing)
{
    for (const artgen::PictureEntry& e : allPictures())
        if (!e.art.empty())
            EXPECT_TRUE(artgen::Painter::knowsArt(e.art)) << e.path << ": " << e.art;
    for (const artgen::NumberedEntry& n : manifest().numbered())
        if (!n.art.empty())
            EXPECT_TRUE(artgen::Painter::knowsArt(n.art)) << n.pattern << ": " << n.art;
}

TEST_F(PainterTest, WordsAreTheOnesTheScreensNeed)
{
    // The pictures that stand for a word, with the word they must show; pictures the screens write
    // a label over carry none (the word would be there twice).
    struct Case {
        const char* path;
        const char* text;
    };
    const Case cases[] = {
        {"Image/TopLayer/StartGame.png", "开始游戏"},
        {"Image/Animation/WIN_LOST_UI_1/return.png", "返回"},
        {"Image/Animation/WIN_LOST_UI_1/reset.png", "再来一次"},
        {"Image/Animation/WIN_LOST_UI_1/Next.png", "下一关"},
        {"Image/Animation/WIN_LOST_UI_1/viewItem_but.png", "查看物品"},
        {"Image/PublicUI/allget.png", "全部领取"},
        {"Image/PveLayer/buf_ru.png", ""},
        {"Image/PublicUI/CommonIcon_Ok.png", ""},
        {"Image/PublicUI/CommonIcon_Cancel.png", ""},
        {"Image/BackPack/C_composite.png", ""},
        {"Image/PveLayer/CP_AnswerBG_N.png", ""},
        {"Image/PublicUI/RookieWaitter.png", ""},
    };
    const auto pictures = allPictures();
    for (const Case& c : cases) {
        const auto found = std::find_if(pictures.begin(), pictures.end(),
                                        [&](const artgen::PictureEntry& e) { return e.path == c.path; });
        ASSERT_NE(found, pictures.end()) << c.path;
        EXPECT_EQ(found->text, c.text) << c.path;
    }
}
