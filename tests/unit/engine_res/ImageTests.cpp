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
    // A 1 x 1 GIF screen whose one image, after a graphic control block, is 50000 x 50000.
    const std::string gifImage = std::string("GIF89a\x01\0\x01\0\0\0\0", 13)
        + std::string("\x21\xF9\x04\0\0\0\0\0", 8) + std::string("\x2C\0\0\0\0\x50\xC3\x50\xC3\0", 10)
        + std::string("\x02\x02\x44\x01\0;", 6);
    std::string zeroPng = encoded(dir, "png");
    zeroPng.replace(16, 4, std::string(4, '\0'));
    for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"png", png}, {"gif", gif},
                                      {"gif-image", gifImage}, {"zero", zeroPng}}) {
        Log::startCapture();
        Image image;
        EXPECT_FALSE(image.loadFromMemory(bytes.data(), bytes.size(), name)) << name;
        EXPECT_NE(Log::stopCapture().find("announces an unusable size"), std::string::npos) << name;
        EXPECT_TRUE(image.empty());
    }
}

// Pictures come from the server and from downloaded packs: formats other than the four whose
// headers are checked never reach a decoder, even ones SDL_image could decode, and bytes that open
// like one of the four reach only that format's decoder.
TEST(ImageTest, OtherFormatsAreRefusedUndecoded)
{
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"><rect width=\"4\" height=\"4\"/></svg>";
    const std::string refused = "is not a PNG, JPEG, GIF or BMP picture";
    struct Case {
        const char* name;
        std::string bytes;
        std::string logged;
    };
    const Case cases[] = {
        {"svg", svg, refused},
        {"xpm", "/* XPM */\nstatic char *p[] = {\"2 1 1 1\", \"a c #FF0000\", \"aa\"};\n", refused},
        // An uncompressed true-colour TGA of one red pixel.
        {"tga", std::string("\0\0\2\0\0\0\0\0\0\0\0\0\1\0\1\0\x20\x08", 18) + std::string("\0\0\xff\xff", 4), refused},
        // Opens like a GIF of 260 x 260 pixels but holds an SVG picture: the GIF decoder refuses it.
        {"gif-svg", "GIF8xx\x04\x01\x04\x01" + svg, "cannot decode gif-svg"},
    };
    for (const Case& c : cases) {
        Log::startCapture();
        Image image;
        EXPECT_FALSE(image.loadFromMemory(c.bytes.data(), c.bytes.size(), c.name)) << c.name;
        EXPECT_NE(Log::stopCapture().find(c.logged), std::string::npos) << c.name;
        EXPECT_TRUE(image.empty()) << c.name;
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
