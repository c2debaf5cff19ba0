#include "engine/Image.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace engine {

namespace {

// Whether a picture of this size may be decoded and kept: not empty and within the engine's bounds.
bool isUsableSize(long long width, long long height)
{
    return width > 0 && height > 0 && width <= Image::kMaxSide && height <= Image::kMaxSide &&
           width * height <= Image::kMaxPixels;
}

void initDecoders()
{
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

uint32_t bigEndian(const uint8_t* p, int bytes)
{
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | p[i];
    return value;
}

uint32_t littleEndian(const uint8_t* p, int bytes)
{
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}

bool probeJpeg(const uint8_t* data, size_t size, long long& width, long long& height)
{
    size_t pos = 2;
    while (pos + 4 <= size) {
        if (data[pos] != 0xFF) { // the decoder skips stray bytes between segments, and so does this
            ++pos;
            continue;
        }
        const uint8_t marker = data[pos + 1];
        if (marker == 0xFF) { // fill byte
            ++pos;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9)) { // markers without a length
            pos += 2;
            continue;
        }
        const size_t length = bigEndian(data + pos + 2, 2);
        if (length < 2)
            return false;
        const bool frameHeader = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frameHeader) {
            if (pos + 9 > size)
                return false;
            height = bigEndian(data + pos + 5, 2);
            width = bigEndian(data + pos + 7, 2);
            return true;
        }
        pos += 2 + length;
    }
    return false;
}

using Decoder = SDL_Surface* (*)(SDL_RWops*);

// SDL_image's own decoder of a PNG, JPEG or BMP picture, or null for any other bytes. Each is called
// directly: SDL_image's general loaders pick the format from the bytes whatever type they are told,
// so "GIF8" followed by "<svg" would reach the SVG decoder. GIF is not decoded: the GIF decoder of
// the SDL_image this runs on frees a wild pointer on some damaged files, and no picture of the game
// is a GIF.
Decoder decoderFor(const uint8_t* data, size_t size)
{
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 8 && std::memcmp(data, kPng, 8) == 0)
        return IMG_LoadPNG_RW;
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8)
        return IMG_LoadJPG_RW;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M')
        return IMG_LoadBMP_RW;
    return nullptr;
}

// A GIF announces a screen size, and each image in it a size of its own, which is what the decoder
// takes memory for: the larger of the screen and the first image counts. The first image is found
// as the decoder finds it: extension blocks are skipped, and so is any other byte before the first
// image descriptor (','); without one the screen size stands.
void probeGif(const uint8_t* data, size_t size, long long& width, long long& height)
{
    width = littleEndian(data + 6, 2);
    height = littleEndian(data + 8, 2);
    size_t pos = 13;
    if (data[10] & 0x80)
        pos += 3 * (size_t(2) << (data[10] & 0x07)); // global colour table
    while (pos < size && data[pos] != ';') { // ';' ends the stream
        if (data[pos] == ',') { // image descriptor: left, top, width, height
            if (pos + 9 > size)
                return;
            width = std::max<long long>(width, littleEndian(data + pos + 5, 2));
            height = std::max<long long>(height, littleEndian(data + pos + 7, 2));
            return;
        }
        if (data[pos] != '!') {
            ++pos;
            continue;
        }
        pos += 2; // '!' and the extension's label, then its sub-blocks up to the empty one
        while (pos < size && data[pos] != 0)
            pos += 1 + data[pos];
        ++pos;
    }
}

} // namespace

bool Image::probeSize(const uint8_t* data, size_t size, long long& width, long long& height)
{
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 24 && std::memcmp(data, kPng, 8) == 0 && std::memcmp(data + 12, "IHDR", 4) == 0) {
        width = bigEndian(data + 16, 4);
        height = bigEndian(data + 20, 4);
        return true;
    }
    if (size >= 4 && data[0] == 0xFF && data[1] == 0xD8)
        return probeJpeg(data, size, width, height);
    if (size >= 13 && std::memcmp(data, "GIF8", 4) == 0) {
        probeGif(data, size, width, height);
        return true;
    }
    if (size >= 26 && data[0] == 'B' && data[1] == 'M') {
        width = static_cast<int32_t>(littleEndian(data + 18, 4));
        height = static_cast<int32_t>(littleEndian(data + 22, 4));
        if (height < 0)
            height = -height; // top-down bitmaps store a negative height
        return true;
    }
    return false;
}

Image::Image(int width, int height, std::vector<uint8_t> rgba)
    : m_width(width), m_height(height), m_pixels(std::move(rgba))
{
    if (width < 0 || height < 0 || m_pixels.size() != static_cast<size_t>(width) * height * 4) {
        logError("Image: %dx%d does not match %zu bytes of pixels", width, height, m_pixels.size());
        m_width = m_height = 0;
        m_pixels.clear();
    }
}

bool Image::loadFromFile(const std::string& fullPath)
{
    auto bytes = FileUtils::readFile(fullPath);
    if (!bytes) {
        logError("Image: cannot read %s", fullPath.c_str());
        m_width = m_height = 0;
        m_pixels.clear();
        return false;
    }
    return loadFromMemory(bytes->data(), bytes->size(), fullPath);
}

bool Image::loadFromMemory(const void* data, size_t size, const std::string& origin)
{
    m_width = m_height = 0;
    m_pixels.clear();
    if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) {
        logError("Image: no picture bytes in %s", origin.c_str());
        return false;
    }
    // Only formats whose size is checked below reach a decoder: SDL_image would otherwise guess among
    // every format it knows (SVG, XCF, TGA, ...), whose decoders take memory before any check here.
    const Decoder decoder = decoderFor(static_cast<const uint8_t*>(data), size);
    if (!decoder) {
        logError("Image: %s is not a PNG, JPEG or BMP picture; not decoded", origin.c_str());
        return false;
    }
    long long announcedWidth = 0, announcedHeight = 0;
    // The size read from the header is checked before decoding, so a bomb is never expanded; a
    // picture whose size cannot be read is not decoded at all.
    if (!probeSize(static_cast<const uint8_t*>(data), size, announcedWidth, announcedHeight)) {
        logError("Image: %s announces no readable size; not decoded", origin.c_str());
        return false;
    }
    if (!isUsableSize(announcedWidth, announcedHeight)) {
        logError("Image: %s announces an unusable size %lldx%lld; not decoded", origin.c_str(), announcedWidth,
                 announcedHeight);
        return false;
    }
    initDecoders();
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    SDL_Surface* decoded = rw ? decoder(rw) : nullptr;
    if (rw)
        SDL_RWclose(rw);
    if (!decoded) {
        logError("Image: cannot decode %s: %s", origin.c_str(), IMG_GetError());
        return false;
    }
    if (!isUsableSize(decoded->w, decoded->h)) {
        logError("Image: %s has unusable size %dx%d", origin.c_str(), decoded->w, decoded->h);
        SDL_FreeSurface(decoded);
        return false;
    }
    // RGBA32 names the byte order R, G, B, A in memory whatever the machine's endianness.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) {
        logError("Image: cannot convert %s to RGBA: %s", origin.c_str(), SDL_GetError());
        return false;
    }
    m_width = rgba->w;
    m_height = rgba->h;
    m_pixels.resize(static_cast<size_t>(m_width) * m_height * 4);
    SDL_LockSurface(rgba);
    const size_t rowBytes = static_cast<size_t>(m_width) * 4;
    for (int y = 0; y < m_height; ++y)
        std::memcpy(m_pixels.data() + y * rowBytes, static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    rowBytes);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

} // namespace engine
