// A decoded picture in memory: width, height and tightly packed RGBA8 rows, top row first.
// Decoding goes through SDL_image for PNG, JPEG and BMP, told apart by their first bytes; any other
// bytes (GIF too) are refused undecoded. Plain data: any thread may decode into its own Image;
// nothing is shared.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Image {
public:
    // Pictures larger than this on either side, or with more pixels in all, are refused as damaged
    // or hostile input. PNG, JPEG and BMP headers are checked before anything is decoded, so a
    // small file that announces a huge picture costs nothing.
    static constexpr int kMaxSide = 8192;
    static constexpr long long kMaxPixels = 32LL * 1024 * 1024;

    Image() = default;
    Image(int width, int height, std::vector<uint8_t> rgba);

    // Decodes a file by full path or bytes in memory. On failure logs why (with `origin` naming the
    // source) and leaves the image empty.
    [[nodiscard]] bool loadFromFile(const std::string& fullPath);
    [[nodiscard]] bool loadFromMemory(const void* data, size_t size, const std::string& origin = "memory");

    // The size a PNG, JPEG, GIF or BMP header announces (for a GIF the larger of its screen and its
    // first image); false for other or truncated data.
    static bool probeSize(const uint8_t* data, size_t size, long long& width, long long& height);

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    bool empty() const { return m_width == 0 || m_height == 0; }
    const std::vector<uint8_t>& getPixels() const { return m_pixels; }
    std::vector<uint8_t>& getPixels() { return m_pixels; }
    std::vector<uint8_t> takePixels() { m_width = m_height = 0; return std::move(m_pixels); }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_pixels;
};

} // namespace engine
