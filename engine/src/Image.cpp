#include "engine/Image.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <mutex>

namespace engine {

namespace {

void initDecoders()
{
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

} // namespace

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
    initDecoders();
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    SDL_Surface* decoded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!decoded) {
        logError("Image: cannot decode %s: %s", origin.c_str(), IMG_GetError());
        return false;
    }
    if (decoded->w <= 0 || decoded->h <= 0 || decoded->w > kMaxSide || decoded->h > kMaxSide) {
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
