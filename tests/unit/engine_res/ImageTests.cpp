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
    // A JPEG frame header of 50000 x 50000 behind stray bytes, which the decoder skips.
    std::string jpegStray = encoded(dir, "jpg");
    const size_t frame = jpegStray.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    jpegStray.replace(frame + 5, 4, "\xC3\x50\xC3\x50");
    jpegStray.insert(frame, "stray");
    std::string zeroPng = encoded(dir, "png");
    zeroPng.replace(16, 4, std::string(4, '\0'));
    for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"png", png}, {"jpeg-stray", jpegStray},
                                      {"zero", zeroPng}}) {
        Log::startCapture();
        Image image;
        EXPECT_FALSE(image.loadFromMemory(bytes.data(), bytes.size(), name)) << name;
        EXPECT_NE(Log::stopCapture().find("announces an unusable size"), std::string::npos) << name;
        EXPECT_TRUE(image.empty());
    }
}

// A GIF's size is the larger of its screen and its first image, found past extension blocks and
// stray bytes as a decoder finds it.
TEST(ImageTest, GifSizeCountsTheFirstImage)
{
    const std::string screen1x1 = std::string("GIF89a\x01\0\x01\0\0\0\0", 13);
    const std::string image = std::string("\x2C\0\0\0\0\x50\xC3\x40\x9C\0", 10) + std::string("\x02\x02\x44\x01\0;", 6);
    const std::string control = std::string("\x21\xF9\x04\0\0\0\0\0", 8);
    struct Case {
        const char* name;
        std::string bytes;
        long long width, height;
    };
    const Case cases[] = {
        {"screen only", std::string("GIF89a\xff\xff\x02\0\0\0\0", 13), 65535, 2},
        {"after a control block", screen1x1 + control + image, 50000, 40000},
        {"after stray bytes", screen1x1 + "stray" + control + image, 50000, 40000},
        {"cut in the descriptor", screen1x1 + control + image.substr(0, 6), 1, 1},
    };
    for (const Case& c : cases) {
        long long w = 0, h = 0;
        ASSERT_TRUE(Image::probeSize(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), w, h)) << c.name;
        EXPECT_EQ(w, c.width) << c.name;
        EXPECT_EQ(h, c.height) << c.name;
    }
}

// Pictures come from the server and from downloaded packs: only PNG, JPEG and BMP reach a decoder.
// Other formats are refused even where SDL_image could decode them; GIF too, since its GIF decoder
// crashes on some damaged files.
TEST(ImageTest, OtherFormatsAreRefusedUndecoded)
{
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"><rect width=\"4\" height=\"4\"/></svg>";
    const std::string refused = "is not a PNG, JPEG or BMP picture";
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
        // A whole 1 x 1 GIF with a two-colour table.
        {"gif", std::string("GIF89a\x01\0\x01\0\x80\0\0\0\0\0\xff\xff\xff\x2C\0\0\0\0\x01\0\x01\0\0\x02\x02\x44\x01\0;", 35), refused},
        // Opens like a GIF and holds an SVG picture.
        {"gif-svg", "GIF8xx\x04\x01\x04\x01" + svg, refused},
        // A JPEG start and end with no frame header between: no size to check, so no decoding.
        {"jpeg-empty", "\xFF\xD8\xFF\xD9\0\0", "announces no readable size"},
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
