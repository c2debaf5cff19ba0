// A picture ready for drawing: RGBA8 pixels kept in memory, their size in pixels, and the slot a
// renderer uses for its own copy (a GPU texture or an SDL texture).
//
// The size in units is the pixel size divided by the director's content scale factor. Renderers
// compare `getVersion()` with the version they uploaded and upload again when the pixels changed
// (render targets, text); the director compares versions to tell whether a frame changed. When a texture that still holds a backend handle dies, the releaser set
// with `setBackendReleaser` is called with it first. Frame-loop only.
#pragma once

#include "engine/Image.h"
#include "engine/Ref.h"
#include "engine/Types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Texture2D : public Ref {
public:
    // Autoreleased; null (logged) when the pixel buffer does not match the size.
    static Texture2D* create(int pixelWidth, int pixelHeight, std::vector<uint8_t> rgba);
    static Texture2D* createWithImage(Image image);
    ~Texture2D() override;

    int getPixelWidth() const { return m_pixelWidth; }
    int getPixelHeight() const { return m_pixelHeight; }
    Size getContentSizeInPixels() const { return Size(float(m_pixelWidth), float(m_pixelHeight)); }
    Size getContentSize() const; // in units

    const std::vector<uint8_t>& getPixels() const { return m_pixels; }
    // Replaces every pixel (same or new size) and bumps the version. False when the buffer does not
    // match the size; the texture is then unchanged.
    bool updatePixels(int pixelWidth, int pixelHeight, std::vector<uint8_t> rgba);
    // For writers that changed the pixels in place through `getMutablePixels`.
    std::vector<uint8_t>& getMutablePixels() { return m_pixels; }
    void markPixelsChanged() { m_version = nextVersion(); }
    // Changes whenever the pixels do. Versions are never reused, not even by another texture, so a
    // texture and version seen once name the same pixels for the whole run.
    uint64_t getVersion() const { return m_version; }

    // Smooth (linear) sampling when true, nearest-pixel when false.
    void setAntiAliasTexParameters() { m_antialias = true; }
    void setAliasTexParameters() { m_antialias = false; }
    bool isAntialiased() const { return m_antialias; }

    // Where the picture came from (full path or cache key); empty for made-up pictures.
    const std::string& getPath() const { return m_path; }
    void setPath(const std::string& path) { m_path = path; }

    // The renderer's own copy; the engine never looks inside.
    void* getBackendHandle() const { return m_backendHandle; }
    void setBackendHandle(void* handle, uint64_t uploadedVersion)
    {
        m_backendHandle = handle;
        m_backendVersion = uploadedVersion;
    }
    uint64_t getBackendVersion() const { return m_backendVersion; }
    // The renderer that makes handles sets this, and sets it back to null before it goes away, so
    // textures that outlive it (caches are torn down late at exit) do not call into freed memory.
    static void setBackendReleaser(std::function<void(Texture2D&)> releaser);

    // The factor between pixels and units. The director's value unless a test sets its own.
    static float getContentScaleFactor();
    static void setContentScaleFactorOverride(float factor); // 0 returns to the director's value

private:
    Texture2D() = default;
    static uint64_t nextVersion();

    int m_pixelWidth = 0;
    int m_pixelHeight = 0;
    std::vector<uint8_t> m_pixels;
    uint64_t m_version = nextVersion();
    bool m_antialias = true;
    std::string m_path;
    void* m_backendHandle = nullptr; // owned by the renderer that made it
    uint64_t m_backendVersion = 0;
};

} // namespace engine
