// Every sprite sheet and bitmap font the build ships must load with our parsers, without a single
// complaint in the log: a mismatch between the art generator and the engine shows here first.
#include "ResTestSupport.h"

#include "engine/BMFont.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;

namespace {

// Lists the regular files with this extension, dot included, under the Resources folders of the
// build tree and the source tree. The result is empty if neither folder exists, and its order is
// whatever the directory walk gives.
std::vector<std::string> shipped(const std::string& extension)
{
    std::vector<std::string> files;
    for (const std::string& root : {std::string(SHELVIO_BINARY_DIR) + "/Resources", std::string(SHELVIO_SOURCE_DIR) + "/Resources"}) {
        std::error_code ec;
        // With an error code, a missing folder yields false instead of an exception.
        if (!std::filesystem::is_directory(root, ec))
            continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root, ec))
            if (entry.is_regular_file() && entry.path().extension() == extension)
                files.push_back(entry.path().string());
    }
    return files;
}

TEST(ShippedResourcesTest, EverySpriteSheetLoads)
{
    const auto sheets = shipped(".plist");
    // A build without generated art skips the test instead of failing it.
    if (sheets.empty())
        GTEST_SKIP() << "no sprite sheets in this build";
    for (const auto& sheet : sheets) {
        // Capturing around one load at a time ties each complaint to its sheet.
        Log::startCapture();
        const size_t frames = SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
        const std::string log = Log::stopCapture();
        EXPECT_GT(frames, 0u) << sheet;
        EXPECT_EQ(log.find("SpriteFrameCache"), std::string::npos) << sheet << ":\n" << log;
    }
    // These caches outlive the test, so they are emptied for the ones that follow.
    SpriteFrameCache::getInstance().removeSpriteFrames();
    TextureCache::getInstance().removeAllTextures();
    AutoreleasePool::getInstance().drain();
}

TEST(ShippedResourcesTest, EveryBitmapFontLoadsWithItsPages)
{
    const auto fonts = shipped(".fnt");
    if (fonts.empty())
        GTEST_SKIP() << "no bitmap fonts in this build";
    for (const auto& file : fonts) {
        Log::startCapture();
        auto font = BMFont::load(file);
        const std::string log = Log::stopCapture();
        // Stops the test here on failure, because the checks below dereference the font.
        ASSERT_TRUE(font) << file << ":\n" << log;
        EXPECT_EQ(log.find("BMFont"), std::string::npos) << file << ":\n" << log;
        EXPECT_GT(font->glyphCount(), 0u) << file;
        // Looks only for the page files on disk; their pixels are not decoded here.
        for (const auto& page : font->getPages())
            EXPECT_TRUE(FileUtils::fileExists(page)) << file << " page " << page;
        // The balance labels show digits.
        for (char digit = '0'; digit <= '9'; ++digit)
            EXPECT_NE(font->glyph(uint32_t(digit)), nullptr) << file << " lacks " << digit;
    }
    BMFont::clearCache();
}

} // namespace
