/*
 * Checks how sprite sheets are read into SpriteFrameCache, and how frames are then timed and
 * cached as animations. Most tests build a property list as text with the sheet helper and feed it
 * to the cache, either from memory with a ready texture or as a file in a scratch folder that
 * serves as the resource root. The frame, animation and texture caches are shared by the whole
 * process, so the fixture empties them after each test, and tests that load several sheets in a
 * loop clear the frames between passes where a leftover could hide a failure.
 */
#include "ResTestSupport.h"

#include "engine/Animation.h"
#include "engine/AnimationCache.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Wraps frame entries in a complete sheet document. The frames argument is raw XML, a key and a
// dict for each frame, and goes in unescaped. With an empty texture name the textureFileName key
// is left out altogether, which is how the test of the default texture name gets its sheet.
std::string sheet(const std::string& frames, int format, const std::string& texture = "")
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n<key>frames</key><dict>" +
                       frames + "</dict>\n<key>metadata</key><dict><key>format</key><integer>" +
                       std::to_string(format) + "</integer>";
    if (!texture.empty())
        text += "<key>textureFileName</key><string>" + texture + "</string>";
    return text + "</dict></dict></plist>\n";
}

// One rotated frame at (2, 4) with size 10 x 20. It fits the 32 x 32 pictures used below whichever
// way round it lies, since its far edges reach at most 24.
const char* kFormat2Frame =
    "<key>run_1.png</key><dict><key>frame</key><string>{{2,4},{10,20}}</string>"
    "<key>offset</key><string>{1,-2}</string><key>rotated</key><true/>"
    "<key>sourceColorRect</key><string>{{0,0},{10,20}}</string>"
    "<key>sourceSize</key><string>{12,24}</string></dict>";

class SpriteFrameCacheTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        SpriteFrameCache::getInstance().removeSpriteFrames();
        AnimationCache::getInstance().removeAllAnimations();
        TextureCache::getInstance().removeAllTextures();
        AutoreleasePool::getInstance().drain();
        // The override is static and outlives the fixture, so the factor of 2 set by one test must
        // not reach the next.
        Texture2D::setContentScaleFactorOverride(0);
    }
    // Creating it makes the folder the resource root, so relative names such as "blast.plist"
    // resolve inside it. As a member it is removed only after TearDown has emptied the caches.
    restest::ScratchDir dir{"frames"};
};

TEST_F(SpriteFrameCacheTest, ReadsEachSheetFormat)
{
    // The same kind of frame as each of the four formats spells it, with the values expected after
    // reading. Format 0 gives an original height of -11 and 11 is expected, so the sign must be
    // dropped. Format 2 reuses the shared frame under the name f.png.
    struct Case {
        int format;
        std::string frame;
        Rect rect;
        bool rotated;
        Vec2 offset;
        Size original;
    } cases[] = {
        {0, "<key>f.png</key><dict><key>x</key><real>1</real><key>y</key><real>2</real><key>width</key><real>8</real>"
            "<key>height</key><real>9</real><key>offsetX</key><real>0.5</real><key>offsetY</key><real>-1</real>"
            "<key>originalWidth</key><integer>10</integer><key>originalHeight</key><integer>-11</integer></dict>",
         Rect(1, 2, 8, 9), false, Vec2(0.5f, -1), Size(10, 11)},
        {1, "<key>f.png</key><dict><key>frame</key><string>{{3,4},{5,6}}</string><key>offset</key><string>{0,0}</string>"
            "<key>sourceSize</key><string>{5,6}</string></dict>",
         Rect(3, 4, 5, 6), false, Vec2(), Size(5, 6)},
        {2, std::string(kFormat2Frame).replace(std::string(kFormat2Frame).find("run_1.png"), 9, "f.png"),
         Rect(2, 4, 10, 20), true, Vec2(1, -2), Size(12, 24)},
        {3, "<key>f.png</key><dict><key>textureRect</key><string>{{0, 0}, {7, 7}}</string>"
            "<key>spriteOffset</key><string>{1, 1}</string><key>spriteSourceSize</key><string>{9, 9}</string>"
            "<key>textureRotated</key><false/><key>aliases</key><array><string>g.png</string></array></dict>",
         Rect(0, 0, 7, 7), false, Vec2(1, 1), Size(9, 9)},
    };
    RefPtr<Texture2D> texture = Texture2D::create(64, 64, std::vector<uint8_t>(64 * 64 * 4));
    for (const auto& c : cases) {
        // Each case names its frame f.png, so without this a format that failed to load could pass
        // on the frame left by the one before.
        SpriteFrameCache::getInstance().removeSpriteFrames();
        const std::string text = sheet(c.frame, c.format);
        // Format 3 also yields 1, although it makes a second name available: aliases are not
        // counted as frames.
        EXPECT_EQ(SpriteFrameCache::getInstance().addSpriteFramesWithData(text.data(), text.size(), texture.get(), "t"), 1u)
            << "format " << c.format;
        SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName("f.png");
        ASSERT_NE(frame, nullptr) << "format " << c.format;
        EXPECT_EQ(frame->getRectInPixels(), c.rect) << "format " << c.format;
        EXPECT_EQ(frame->isRotated(), c.rotated) << "format " << c.format;
        EXPECT_EQ(frame->getOffsetInPixels(), c.offset) << "format " << c.format;
        EXPECT_EQ(frame->getOriginalSizeInPixels(), c.original) << "format " << c.format;
        EXPECT_EQ(frame->getTexture(), texture.get());
    }
    // The loop clears the cache only at the start of a pass, so the frames of format 3, the last
    // case, are still there.
    EXPECT_NE(SpriteFrameCache::getInstance().getSpriteFrameByName("g.png"), nullptr) << "format 3 alias";
}

TEST_F(SpriteFrameCacheTest, LoadsASheetFileWithItsTextureOnce)
{
    ASSERT_TRUE(restest::writePng(dir.file("Image/Animation/run.png"), 32, 32));
    // The texture is named relative to the sheet, so "run.png" must resolve to
    // Image/Animation/run.png and not to the resource root.
    dir.write("Image/Animation/run.plist", sheet(kFormat2Frame, 2, "run.png"));
    auto& cache = SpriteFrameCache::getInstance();
    EXPECT_EQ(cache.addSpriteFramesWithFile("Image/Animation/run.plist"), 1u);
    EXPECT_TRUE(cache.isSheetLoaded("Image/Animation/run.plist"));
    // A sheet that is already loaded adds nothing and returns 0.
    EXPECT_EQ(cache.addSpriteFramesWithFile("Image/Animation/run.plist"), 0u) << "read twice";
    SpriteFrame* frame = cache.spriteFrameByName("run_1.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getTexture()->getPath(), dir.file("Image/Animation/run.png"));
    // Set after loading on purpose: the frame keeps pixels and converts when asked. With a factor
    // of 2 the pixel rectangle (2, 4, 10, 20) reads as (1, 2, 5, 10), and the original size 12 x
    // 24 as 6 x 12.
    Texture2D::setContentScaleFactorOverride(2);
    EXPECT_EQ(frame->getRect(), Rect(1, 2, 5, 10));
    EXPECT_EQ(frame->getOriginalSize(), Size(6, 12));
}

TEST_F(SpriteFrameCacheTest, TextureDefaultsToTheSheetNameWithPng)
{
    ASSERT_TRUE(restest::writePng(dir.file("blast.png"), 32, 32));
    // Names no texture, so the cache has to derive blast.png from blast.plist.
    dir.write("blast.plist", sheet(kFormat2Frame, 2));
    EXPECT_EQ(SpriteFrameCache::getInstance().addSpriteFramesWithFile("blast.plist"), 1u);
}

TEST_F(SpriteFrameCacheTest, TextureNamesLeavingTheSheetsFolderAreRefused)
{
    // The picture really exists outside the pack folder, so the refusal cannot come from a missing
    // file.
    ASSERT_TRUE(restest::writePng(dir.file("secret.png"), 32, 32));
    ASSERT_TRUE(restest::writePng(dir.file("pack/star.png"), 32, 32));
    // Two ways out of the folder: climbing with ".." and giving an absolute path.
    for (const std::string& texture : {std::string("../secret.png"), dir.file("secret.png")}) {
        // Also makes the cache forget that the sheet was loaded; otherwise the second pass would
        // return 0 instead of 1.
        SpriteFrameCache::getInstance().removeSpriteFrames();
        dir.write("pack/star.plist", sheet(kFormat2Frame, 2, texture));
        Log::startCapture();
        EXPECT_EQ(SpriteFrameCache::getInstance().addSpriteFramesWithFile("pack/star.plist"), 1u) << texture;
        EXPECT_NE(Log::stopCapture().find("leaves the sheet's folder"), std::string::npos) << texture;
        // A refused name does not fail the sheet. It falls back to the picture named after the
        // sheet, here pack/star.png.
        EXPECT_EQ(SpriteFrameCache::getInstance().spriteFrameByName("run_1.png")->getTexture()->getPath(),
                  dir.file("pack/star.png"))
            << texture;
    }
}

TEST_F(SpriteFrameCacheTest, BadFramesAreSkippedAndLogged)
{
    RefPtr<Texture2D> texture = Texture2D::create(16, 16, std::vector<uint8_t>(16 * 16 * 4));
    // One good frame among five bad ones, for a 16 x 16 texture. outside.png ends at 10 + 8 = 18,
    // turned.png has a side of 20 that fits in neither direction, garbled.png has a letter for a
    // number, short.png lacks the nested pairs, and notadict.png holds a string where a dict
    // belongs.
    const std::string frames =
        "<key>good.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string><key>offset</key><string>{0,0}</string>"
        "<key>sourceSize</key><string>{4,4}</string></dict>"
        "<key>outside.png</key><dict><key>frame</key><string>{{10,10},{8,8}}</string><key>offset</key><string>{0,0}</string>"
        "<key>sourceSize</key><string>{8,8}</string></dict>"
        "<key>turned.png</key><dict><key>frame</key><string>{{0,0},{4,20}}</string><key>rotated</key><true/>"
        "<key>offset</key><string>{0,0}</string><key>sourceSize</key><string>{4,20}</string></dict>"
        "<key>garbled.png</key><dict><key>frame</key><string>{{0,x},{4,4}}</string><key>offset</key><string>{0,0}</string>"
        "<key>sourceSize</key><string>{4,4}</string></dict>"
        "<key>short.png</key><dict><key>frame</key><string>{0,0,4}</string></dict>"
        "<key>notadict.png</key><string>hello</string>";
    const std::string text = sheet(frames, 2);
    Log::startCapture();
    EXPECT_EQ(SpriteFrameCache::getInstance().addSpriteFramesWithData(text.data(), text.size(), texture.get(), "sheet.plist"), 1u);
    const std::string log = Log::stopCapture();
    // A skipped frame must be named in the log and must be absent from the cache.
    for (const char* name : {"outside.png", "turned.png", "garbled.png", "short.png", "notadict.png"}) {
        EXPECT_NE(log.find(name), std::string::npos) << name;
        EXPECT_FALSE(SpriteFrameCache::getInstance().hasSpriteFrame(name)) << name;
    }
    EXPECT_TRUE(SpriteFrameCache::getInstance().hasSpriteFrame("good.png"));
}

TEST_F(SpriteFrameCacheTest, BrokenDocumentsLoadNothing)
{
    // In order: no text, no XML, a key without a value, an array as the root, an array for the
    // frames, an unknown format number, a number too large for a double, and an unknown element.
    const std::string cases[] = {
        "", "not xml", "<plist><dict><key>frames</key></dict></plist>", "<plist><array/></plist>",
        "<plist><dict><key>frames</key><array/></dict></plist>",
        "<plist><dict><key>frames</key><dict/><key>metadata</key><dict><key>format</key><integer>9</integer></dict></dict></plist>",
        "<plist><dict><key>frames</key><dict><key>a</key><dict><key>x</key><real>1e999</real></dict></dict></dict></plist>",
        "<plist><dict><key>frames</key><dict><key>a</key><blob/></dict></dict></plist>",
    };
    Log::setStderrEnabled(false);
    for (const auto& text : cases)
        EXPECT_EQ(SpriteFrameCache::getInstance().addSpriteFramesWithData(text.data(), text.size(), nullptr, "t"), 0u) << text;
    Log::setStderrEnabled(true);
    // Checked after all the cases, so a document that returned 0 but still left a frame behind is
    // caught as well.
    EXPECT_EQ(SpriteFrameCache::getInstance().size(), 0u);
}

TEST_F(SpriteFrameCacheTest, DeepNestingIsRefused)
{
    std::string text = "<plist>";
    // Every array is closed again below, so the document is well formed and its depth is the only
    // ground for refusing it.
    for (int i = 0; i < 60; ++i)
        text += "<array>";
    for (int i = 0; i < 60; ++i)
        text += "</array>";
    text += "</plist>";
    Log::startCapture();
    EXPECT_FALSE(PropertyList::parse(text.data(), text.size(), "deep"));
    EXPECT_NE(Log::stopCapture().find("deep"), std::string::npos);
}

TEST_F(SpriteFrameCacheTest, ParsesPointsAndRectsStrictly)
{
    EXPECT_EQ(SpriteFrameCache::parsePoint("{3,-4.5}"), Vec2(3, -4.5f));
    EXPECT_EQ(SpriteFrameCache::parseRect("{{1,2},{3,4}}"), Rect(1, 2, 3, 4));
    // Exactly two numbers are accepted, and the text must end with the closing brace: "{1,2}junk"
    // fails although it starts with a valid point.
    for (const char* bad : {"", "{}", "{1}", "{1,2,3}", "{a,b}", "{1,,2}", "{1,2}junk"})
        EXPECT_FALSE(SpriteFrameCache::parsePoint(bad)) << bad;
    // The first holds the right four numbers but lacks the inner braces; the others have a pair
    // that is too short and a pair too many.
    for (const char* bad : {"{1,2,3,4}", "{{1,2},{3}}", "{{1,2},{3,4},{5,6}}"})
        EXPECT_FALSE(SpriteFrameCache::parseRect(bad)) << bad;
}

TEST_F(SpriteFrameCacheTest, AnimationTimingAndCache)
{
    RefPtr<Texture2D> texture = Texture2D::create(8, 8, std::vector<uint8_t>(8 * 8 * 4));
    SpriteFrame* a = SpriteFrame::create(texture.get(), Rect(0, 0, 4, 4));
    SpriteFrame* b = SpriteFrame::create(texture.get(), Rect(4, 0, 4, 4));
    // The null frame is dropped, which leaves two frames of one unit each, at 0.1 seconds a unit.
    Animation* animation = Animation::createWithSpriteFrames({a, nullptr, b}, 0.1f, 3);
    ASSERT_EQ(animation->getFrameCount(), 2u);
    // Shows the first frame again for two units, so the total is 1 + 1 + 2 = 4 units, or 0.4
    // seconds.
    animation->addSpriteFrame(a, 2);
    EXPECT_FLOAT_EQ(animation->getTotalDelayUnits(), 4);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.4f);
    EXPECT_EQ(animation->getLoops(), 3u);
    // The first frame runs to 0.1 seconds, the second to 0.2 and the repeated first to 0.4. The
    // samples keep clear of those edges, where float rounding could pick either side. A time of 9
    // is past even three loops, 1.2 seconds, and gives the last frame rather than wrapping round.
    struct Case { float t; SpriteFrame* frame; } cases[] = {{0, a}, {0.05f, a}, {0.15f, b}, {0.25f, a}, {0.39f, a}, {9, a}};
    for (const auto& c : cases)
        EXPECT_EQ(animation->frameAtTime(c.t), c.frame) << "t=" << c.t;
    EXPECT_EQ(Animation::create()->frameAtTime(0), nullptr);

    AnimationCache::getInstance().addAnimation(animation, "loading");
    // Drops the references the pool holds from the create calls, so the lookup below finds the
    // animation only if the cache keeps its own.
    AutoreleasePool::getInstance().drain();
    ASSERT_EQ(AnimationCache::getInstance().animationByName("loading"), animation);
    EXPECT_EQ(AnimationCache::getInstance().animationByName("absent"), nullptr);
    AnimationCache::getInstance().removeAnimation("loading");
    EXPECT_EQ(AnimationCache::getInstance().size(), 0u);
}

} // namespace
