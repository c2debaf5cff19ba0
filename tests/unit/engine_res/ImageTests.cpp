#include "ResTestSupport.h"

#include "engine/Image.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

std::string bytesOf(const std::string& path)
{
    auto bytes = FileUtils::readFile(path);
    return bytes ? *bytes : std::string();
}

// Writes the same 6 x 4 picture in each format SDL can save, and reads the bytes back.
std::string encoded(const restest::ScratchDir& dir, const std::string& format)
{
    const std::string png = dir.file("p.png");
    EXPECT_TRUE(restest::writePng(png, 6, 4));
    if (format == "png")
        return bytesOf(png);
    SDL_Surface* surface = IMG_Load(png.c_str());
    const std::string path = dir.file("p." + format);
    if (format == "jpg")
        IMG_SaveJPG(surface, path.c_str(), 90);
    else
        SDL_SaveBMP(surface, path.c_str());
    SDL_FreeSurface(surface);
    return bytesOf(path);
}

TEST(ImageTest, DecodesEveryShippedFormatFromMemory)
{
    restest::ScratchDir dir("image");
    for (const char* format : {"png", "jpg", "bmp"}) {
        const std::string bytes = encoded(dir, format);
        ASSERT_FALSE(bytes.empty()) << format;
        long long w = 0, h = 0;
        EXPECT_TRUE(Image::probeSize(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), w, h)) << format;
        EXPECT_EQ(w, 6) << format;
        EXPECT_EQ(h, 4) << format;
        Image image;
        ASSERT_TRUE(image.loadFromMemory(bytes.data(), bytes.size(), format)) << format;
        EXPECT_EQ(image.getWidth(), 6);
        EXPECT_EQ(image.getHeight(), 4);
        EXPECT_EQ(image.getPixels().size(), 6u * 4u * 4u);
    }
}

TEST(ImageTest, HugeAnnouncedSizesAreRefusedBeforeDecoding)
{
    restest::ScratchDir dir("image-huge");
    std::string png = encoded(dir, "png");
    // Rewrite the header to announce 50000 x 50000 pixels (about 10 GB once decoded).
    const uint8_t huge[4] = {0x00, 0x00, 0xC3, 0x50};
    png.replace(16, 4, reinterpret_cast<const char*>(huge), 4);
    png.replace(20, 4, reinterpret_cast<const char*>(huge), 4);
    std::string gif = "GIF89a";
    gif += std::string("\xff\xff\xff\xff", 4) + std::string(20, '\0');
    std::string zeroPng = encoded(dir, "png");
    zeroPng.replace(16, 4, std::string(4, '\0'));
    for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"png", png}, {"gif", gif}, {"zero", zeroPng}}) {
        Log::startCapture();
        Image image;
        EXPECT_FALSE(image.loadFromMemory(bytes.data(), bytes.size(), name)) << name;
        EXPECT_NE(Log::stopCapture().find("announces an unusable size"), std::string::npos) << name;
        EXPECT_TRUE(image.empty());
    }
}

TEST(ImageTest, GarbageAndTruncatedPicturesFailCleanly)
{
    restest::ScratchDir dir("image-bad");
    const std::string png = encoded(dir, "png");
    Log::setStderrEnabled(false);
    for (size_t cut : {size_t(0), size_t(7), size_t(30), png.size() / 2}) {
        Image image;
        EXPECT_FALSE(image.loadFromMemory(png.data(), cut, "cut")) << cut;
    }
    Image image;
    EXPECT_FALSE(image.loadFromMemory(nullptr, 10, "null"));
    EXPECT_FALSE(image.loadFromFile(dir.file("absent.png")));
    Log::setStderrEnabled(true);
}

} // namespace
