/*
 * Keeps a picture's RGBA pixels in memory, along with a version that changes on each accepted
 * update and a handle for the rendering backend. The backend installs one shared releaser, which
 * the destructor calls for textures that have a handle.
 */
#include "engine/Texture2D.h"

#include "engine/Director.h"
#include "engine/Log.h"

#include <atomic>

namespace engine {

namespace {

// Never destroyed: textures held by other singletons die during exit, after ordinary statics.
std::function<void(Texture2D&)>& backendReleaser()
{
    static auto* releaser = new std::function<void(Texture2D&)>();
    return *releaser;
}

// Zero or less means no override.
float g_scaleOverride = 0;

bool matches(int width, int height, const std::vector<uint8_t>& rgba)
{
    // Four bytes per pixel, so 2x3 needs 24. The cast comes first so that the product is computed
    // in size_t, not int.
    return width > 0 && height > 0 && width <= Image::kMaxSide && height <= Image::kMaxSide &&
           rgba.size() == static_cast<size_t>(width) * height * 4;
}

} // namespace

Texture2D* Texture2D::create(int pixelWidth, int pixelHeight, std::vector<uint8_t> rgba)
{
    if (!matches(pixelWidth, pixelHeight, rgba)) {
        logError("Texture2D: %dx%d does not match %zu bytes of pixels", pixelWidth, pixelHeight, rgba.size());
        return nullptr;
    }
    auto* texture = new Texture2D();
    texture->m_pixelWidth = pixelWidth;
    texture->m_pixelHeight = pixelHeight;
    texture->m_pixels = std::move(rgba);
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createWithImage(Image image)
{
    // The size is read first because argument evaluation order is unspecified and takePixels may
    // change the image.
    const int width = image.getWidth();
    const int height = image.getHeight();
    return create(width, height, image.takePixels());
}

Texture2D::~Texture2D()
{
    if (m_backendHandle && backendReleaser())
        backendReleaser()(*this);
}

// Size in points: 200 pixels at factor 2 give 100.
Size Texture2D::getContentSize() const
{
    const float factor = getContentScaleFactor();
    return Size(m_pixelWidth / factor, m_pixelHeight / factor);
}

// A mismatch leaves the old pixels, size and version in place.
bool Texture2D::updatePixels(int pixelWidth, int pixelHeight, std::vector<uint8_t> rgba)
{
    if (!matches(pixelWidth, pixelHeight, rgba)) {
        logError("Texture2D: update %dx%d does not match %zu bytes", pixelWidth, pixelHeight, rgba.size());
        return false;
    }
    m_pixelWidth = pixelWidth;
    m_pixelHeight = pixelHeight;
    m_pixels = std::move(rgba);
    m_version = nextVersion();
    return true;
}

uint64_t Texture2D::nextVersion()
{
    // Textures may be made on worker threads.
    static std::atomic<uint64_t> last{0};
    // Numbers start at 1.
    return ++last;
}

void Texture2D::setBackendReleaser(std::function<void(Texture2D&)> releaser)
{
    backendReleaser() = std::move(releaser);
}

void Texture2D::setContentScaleFactorOverride(float factor)
{
    g_scaleOverride = factor;
}

float Texture2D::getContentScaleFactor()
{
    if (g_scaleOverride > 0)
        return g_scaleOverride;
    const float factor = Director::getInstance().getContentScaleFactor();
    // Falling back to 1 keeps getContentSize from dividing by zero.
    return factor > 0 ? factor : 1.0f;
}

} // namespace engine
