// The renderer on SDL2's 2D renderer: textured quads, solid rectangles and triangle lists through
// SDL_RenderGeometry (so rotation and scale come for free), colour and opacity as vertex colour,
// blend functions mapped to SDL blend modes, scissor rectangles as clip rectangles, render targets
// as SDL target textures whose pixels are read back into their Texture2D when popped.
//
// It draws either into a window's renderer or into an offscreen RGBA surface through SDL's software
// renderer (headless runs and pixel tests; nothing opens a window). It owns the SDL_Renderer and, in
// offscreen mode, the surface; the window belongs to the caller. Each Texture2D it draws gets an SDL
// texture in its backend slot, uploaded again when the texture's version changes and destroyed when
// the texture dies or the renderer goes. Only one SdlRenderer should draw a given texture.
// Frame-loop only.
#pragma once

#include "engine/Renderer.h"

#include <SDL.h>

#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

class SdlRenderer : public Renderer {
public:
    // An offscreen software target of the frame size; null (logged) when SDL cannot make it.
    static std::unique_ptr<SdlRenderer> createOffscreen(int widthPixels, int heightPixels);
    // A renderer for a window; the window must outlive the renderer. Null (logged) on failure.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window, int frameWidth, int frameHeight);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void beginFrame(const RenderView& view) override;
    void endFrame() override;
    bool beginFrameKeepingPixels(const RenderView& view) override;
    void beginPart(const Rect& framePixels) override;
    void drawTexturedQuad(Texture2D* texture, const Rect& textureRectPixels, const Size& quadSize,
                          const AffineTransform& toWorld, const Color4B& color, const BlendFunc& blend,
                          bool flipX, bool flipY) override;
    void drawSolidRect(const Rect& rect, const AffineTransform& toWorld, const Color4B& color,
                       const BlendFunc& blend) override;
    void drawTriangles(Texture2D* texture, const RenderVertex* vertices, size_t count,
                       const BlendFunc& blend) override;
    void clear(const Color4B& color) override;
    int getMaxTextureSize() const override;
    // The last frame stays in the offscreen surface or the window's frame texture, and on the
    // window, until the window loses it (lostLastFrame).
    bool keepsLastFrame() const override { return true; }
    bool showsLastFrame() const override { return m_frameKept; }
    // SDL's software renderer cuts a clipped scaled copy's source in whole texels.
    bool resamplesClippedScaledCopies() const override { return m_software; }
    // The window's picture is gone (uncovered, resized, the device reset): the next frame is drawn.
    void lostLastFrame() { m_frameKept = false; }

    // The last drawn frame as tightly packed RGBA rows, top row first.
    std::vector<uint8_t> readFramePixels() const;
    // Writes the frame as a PNG; false (logged) when it cannot.
    [[nodiscard]] bool saveScreenshot(const std::string& path) const;

    int getFrameWidth() const { return m_frameWidth; }
    int getFrameHeight() const { return m_frameHeight; }
    SDL_Renderer* getSdlRenderer() const { return m_renderer; }
    bool isOffscreen() const { return m_surface != nullptr; }

    // The SDL blend mode used for a blend function (exposed for tests); the closest built-in mode
    // when the renderer cannot do the exact one.
    SDL_BlendMode blendModeFor(const BlendFunc& blend) const;
    SDL_BlendMode additiveMode() const;
    bool isSupported(SDL_BlendMode mode) const;

protected:
    void applyScissor(const std::optional<Rect>& worldRect) override;
    void applyRenderTarget(Texture2D* target) override;

private:
    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface, int frameWidth, int frameHeight);

    SDL_Texture* textureFor(Texture2D* texture);
    SDL_Texture* targetTextureFor(Texture2D* target);
    void readBackTarget(Texture2D* target);
    void forget(Texture2D& texture);
    // World units (y up) to pixels of the current target (y down).
    SDL_FPoint toPixels(const Vec2& world) const;
    void copyQuad(SDL_Texture* texture, const Rect& textureRect, const Size& quadSize, const AffineTransform& toWorld,
                  const SDL_Color& color, const BlendFunc& blend, bool flipX, bool flipY);
    void drawGeometry(SDL_Texture* texture, const SDL_Vertex* vertices, int count, const int* indices,
                      int indexCount, const BlendFunc& blend);

    SDL_Renderer* m_renderer = nullptr;
    SDL_Surface* m_surface = nullptr;      // offscreen mode only
    SDL_Texture* m_frameTexture = nullptr; // window mode only: the frame, copied to the window
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    bool m_software = false;  // SDL's software renderer draws
    bool m_frameKept = false; // a whole frame has been drawn and still shows
    std::optional<SDL_Rect> m_part; // the part of the frame being drawn again, if only a part
    Texture2D* m_currentTarget = nullptr; // not owned; the base class keeps the stack
    std::unordered_map<Texture2D*, SDL_Texture*> m_textures; // textures we uploaded
    std::unordered_map<SDL_BlendMode, bool> m_blendSupport;   // custom modes tried once
};

} // namespace engine
