// The engine's own loaders read the generated art: every frame sheet adds all its frames with the
// texture beside it, every picture decodes to its declared size, and the bitmap font parses with a
// glyph for each of its characters.
#include "GeneratedArtFixture.h"

#include "engine/BMFont.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

#include <gtest/gtest.h>

namespace {

class EngineLoadsArt : public arttest::GeneratedArtTest {};

} // namespace

TEST_F(EngineLoadsArt, FrameSheetsAddEveryFrame)
{
    auto& cache = engine::SpriteFrameCache::getInstance();
    for (const artgen::SheetEntry& sheet : m_manifest.sheets()) {
        EXPECT_EQ(cache.addSpriteFramesWithFile(sheet.plist), sheet.frames.size()) << sheet.plist;
        for (const std::string& frame : sheet.frames)
            EXPECT_TRUE(cache.hasSpriteFrame(frame)) << sheet.plist << ": " << frame;
    }
}

TEST_F(EngineLoadsArt, PicturesDecodeAtTheirSize)
{
    auto& textures = engine::TextureCache::getInstance();
    for (const artgen::PictureEntry& picture : m_manifest.pictures()) {
        engine::Texture2D* texture = textures.addImage(picture.path);
        ASSERT_NE(texture, nullptr) << picture.path;
        EXPECT_EQ(texture->getPixelWidth(), picture.width) << picture.path;
        EXPECT_EQ(texture->getPixelHeight(), picture.height) << picture.path;
        textures.removeTexture(texture);
    }
}

TEST_F(EngineLoadsArt, BitmapFontsHoldTheirCharacters)
{
    for (const artgen::FontEntry& font : m_manifest.fonts()) {
        auto loaded = engine::BMFont::load(font.fnt);
        ASSERT_NE(loaded, nullptr) << font.fnt;
        EXPECT_EQ(loaded->getPages().size(), 1u);
        for (char c : font.chars)
            EXPECT_NE(loaded->glyph(static_cast<unsigned char>(c)), nullptr) << font.fnt << ": " << c;
    }
}
