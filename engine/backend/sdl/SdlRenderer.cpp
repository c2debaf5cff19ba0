#include "SdlRenderer.h"

#include "engine/Log.h"
#include "engine/Texture2D.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// The renderer that currently owns SDL textures in Texture2D slots; the releaser reaches it.
SdlRenderer* g_liveRenderer = nullptr;

SDL_Color toSdl(const Color4B& c)
{
    return SDL_Color{c.r, c.g, c.b, c.a};
}

SDL_BlendFactor factorFor(BlendFactor f)
{
    switch (f) {
    case BlendFactor::Zero: return SDL_BLENDFACTOR_ZERO;
    case BlendFactor::One: return SDL_BLENDFACTOR_ONE;
    case BlendFactor::SrcAlpha: return SDL_BLENDFACTOR_SRC_ALPHA;
    case BlendFactor::OneMinusSrcAlpha: return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DstAlpha: return SDL_BLENDFACTOR_DST_ALPHA;
    case BlendFactor::OneMinusDstAlpha: return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
    case BlendFactor::SrcColor: return SDL_BLENDFACTOR_SRC_COLOR;
    case BlendFactor::OneMinusSrcColor: return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
    case BlendFactor::DstColor: return SDL_BLENDFACTOR_DST_COLOR;
    case BlendFactor::OneMinusDstColor: return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
    }
    return SDL_BLENDFACTOR_ONE;
}

// The built-in mode closest to a blend function, for renderers without custom modes.
SDL_BlendMode builtinFor(const BlendFunc& blend)
{
    if (blend.dst == BlendFactor::Zero)
        return blend.src == BlendFactor::DstColor ? SDL_BLENDMODE_MOD : SDL_BLENDMODE_NONE;
    if (blend.dst == BlendFactor::One)
        return SDL_BLENDMODE_ADD;
    return SDL_BLENDMODE_BLEND;
}

} // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int widthPixels, int heightPixels)
{
    if (widthPixels <= 0 || heightPixels <= 0 || widthPixels > 16384 || heightPixels > 16384) {
        logError("SdlRenderer: refusing an offscreen target of %dx%d pixels", widthPixels, heightPixels);
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, widthPixels, heightPixels, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        logError("SdlRenderer: no offscreen surface: %s", SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        logError("SdlRenderer: no software renderer: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, surface, widthPixels, heightPixels));
}

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window, int frameWidth, int frameHeight)
{
    // SDL's software renderer draws into the window's surface, which SDL would otherwise show through
    // a second, 3D renderer: where there is no graphics card (a virtual display) that one is itself
    // drawn in software, on several threads, and costs more than all our drawing. The system's own
    // shared-memory surface shows it for a fraction of that. A hint in the environment still wins.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        logError("SdlRenderer: no renderer for the window: %s", SDL_GetError());
        return nullptr;
    }
    // The frame keeps its size in pixels in a target texture; at the end of a frame SDL scales it to
    // the window (and maps mouse points back to frame pixels through the logical size).
    SDL_RenderSetLogicalSize(renderer, frameWidth, frameHeight);
    SDL_Texture* frame = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, frameWidth, frameHeight);
    if (!frame) {
        logError("SdlRenderer: no %dx%d frame texture: %s", frameWidth, frameHeight, SDL_GetError());
        SDL_DestroyRenderer(renderer);
        return nullptr;
    }
    auto result = std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, nullptr, frameWidth, frameHeight));
    result->m_frameTexture = frame;
    return result;
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface, int frameWidth, int frameHeight)
    : m_renderer(renderer), m_surface(surface), m_frameWidth(frameWidth), m_frameHeight(frameHeight)
{
    g_liveRenderer = this;
    SDL_RendererInfo info;
    m_software = SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    Texture2D::setBackendReleaser([](Texture2D& texture) {
        if (g_liveRenderer)
            g_liveRenderer->forget(texture);
    });
}

SdlRenderer::~SdlRenderer()
{
    for (auto& [texture, sdlTexture] : m_textures) {
        texture->setBackendHandle(nullptr, 0);
        SDL_DestroyTexture(sdlTexture);
    }
    m_textures.clear();
    if (g_liveRenderer == this)
        g_liveRenderer = nullptr;
    if (m_frameTexture)
        SDL_DestroyTexture(m_frameTexture);
    SDL_DestroyRenderer(m_renderer);
    if (m_surface)
        SDL_FreeSurface(m_surface);
}

void SdlRenderer::forget(Texture2D& texture)
{
    auto found = m_textures.find(&texture);
    if (found == m_textures.end())
        return;
    SDL_DestroyTexture(found->second);
    m_textures.erase(found);
    texture.setBackendHandle(nullptr, 0);
}

void SdlRenderer::beginFrame(const RenderView& view)
{
    Renderer::beginFrame(view);
    m_frameKept = false;
    m_part.reset();
    m_currentTarget = nullptr;
    SDL_SetRenderTarget(m_renderer, m_frameTexture);
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
}

bool SdlRenderer::beginFrameKeepingPixels(const RenderView& view)
{
    // The parts are found in the view's pixels: they must be this target's.
    if (!m_frameKept || int(view.frameSizePixels.width) != m_frameWidth || int(view.frameSizePixels.height) != m_frameHeight)
        return false;
    Renderer::beginFrame(view);
    m_frameKept = false;
    m_currentTarget = nullptr;
    m_part.reset();
    SDL_SetRenderTarget(m_renderer, m_frameTexture);
    SDL_RenderSetClipRect(m_renderer, nullptr);
    return true;
}

void SdlRenderer::beginPart(const Rect& framePixels)
{
    m_part = SDL_Rect{int(framePixels.origin.x), int(framePixels.origin.y), int(framePixels.size.width),
                      int(framePixels.size.height)};
    SDL_RenderSetClipRect(m_renderer, &*m_part);
    // What beginFrame clears the frame to.
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderFillRect(m_renderer, &*m_part);
}

void SdlRenderer::endFrame()
{
    Renderer::endFrame();
    SDL_RenderFlush(m_renderer);
    m_frameKept = true;
    m_part.reset();
    if (!m_frameTexture)
        return;
    SDL_SetRenderTarget(m_renderer, nullptr);
    SDL_RenderSetClipRect(m_renderer, nullptr);
    // The frame covers a window of its own size; a window of another size may show bars round it.
    int windowWidth = 0;
    int windowHeight = 0;
    if (SDL_GetRendererOutputSize(m_renderer, &windowWidth, &windowHeight) != 0 || windowWidth != m_frameWidth
        || windowHeight != m_frameHeight) {
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
    }
    SDL_SetTextureBlendMode(m_frameTexture, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(m_renderer, m_frameTexture, nullptr, nullptr);
    SDL_RenderPresent(m_renderer);
    SDL_SetRenderTarget(m_renderer, m_frameTexture);
}

SDL_FPoint SdlRenderer::toPixels(const Vec2& world) const
{
    if (m_currentTarget) {
        // A render target spans its own size in units from its lower-left corner.
        const float scale = Texture2D::getContentScaleFactor();
        return SDL_FPoint{world.x * scale, float(m_currentTarget->getPixelHeight()) - world.y * scale};
    }
    const RenderView& view = getView();
    const float x = view.viewportPixels.origin.x + world.x * view.scaleX;
    const float y = view.viewportPixels.origin.y + world.y * view.scaleY;
    return SDL_FPoint{x, float(m_frameHeight) - y};
}

SDL_BlendMode SdlRenderer::blendModeFor(const BlendFunc& blend) const
{
    if (blend == BlendFunc::NORMAL)
        return SDL_BLENDMODE_BLEND;
    if (blend == BlendFunc::SRC_ALPHA_ONE)
        return additiveMode();
    if (blend == BlendFunc::DISABLED)
        return SDL_BLENDMODE_NONE;
    const SDL_BlendMode custom = SDL_ComposeCustomBlendMode(factorFor(blend.src), factorFor(blend.dst), SDL_BLENDOPERATION_ADD,
                                                            factorFor(blend.src == BlendFactor::One ? BlendFactor::One : blend.src),
                                                            factorFor(blend.dst), SDL_BLENDOPERATION_ADD);
    return isSupported(custom) ? custom : builtinFor(blend);
}

// (source alpha, one) adds colour weighted by the source's alpha, and its alpha adds up too, so
// copies drawn into a transparent render target (outlined text) leave a visible picture. SDL's
// built-in additive mode keeps the target's alpha, which would leave such a picture transparent;
// where the renderer has no custom modes (the software renderer), drawing into a target falls back
// to normal blending, which for overlapping copies of one colour looks the same.
SDL_BlendMode SdlRenderer::additiveMode() const
{
    const SDL_BlendMode custom =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
    if (isSupported(custom))
        return custom;
    return m_currentTarget ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_ADD;
}

bool SdlRenderer::isSupported(SDL_BlendMode mode) const
{
    auto& support = const_cast<SdlRenderer*>(this)->m_blendSupport;
    auto known = support.find(mode);
    if (known == support.end()) {
        // The software renderer knows only the built-in modes; ask once per mode.
        const bool ok = SDL_SetRenderDrawBlendMode(m_renderer, mode) == 0;
        known = support.emplace(mode, ok).first;
    }
    return known->second;
}

SDL_Texture* SdlRenderer::textureFor(Texture2D* texture)
{
    auto found = m_textures.find(texture);
    SDL_Texture* sdlTexture = found == m_textures.end() ? nullptr : found->second;
    if (sdlTexture && texture->getBackendVersion() == texture->getVersion())
        return sdlTexture;

    const int w = texture->getPixelWidth();
    const int h = texture->getPixelHeight();
    if (w <= 0 || h <= 0)
        return nullptr;
    int tw = 0;
    int th = 0;
    Uint32 format = 0;
    int access = 0;
    if (sdlTexture && (SDL_QueryTexture(sdlTexture, &format, &access, &tw, &th) != 0 || tw != w || th != h)) {
        SDL_DestroyTexture(sdlTexture);
        m_textures.erase(texture);
        sdlTexture = nullptr;
    }
    if (!sdlTexture) {
        sdlTexture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!sdlTexture) {
            logError("SdlRenderer: cannot make a %dx%d texture for %s: %s", w, h, texture->getPath().c_str(), SDL_GetError());
            return nullptr;
        }
        m_textures[texture] = sdlTexture;
    }
    SDL_UpdateTexture(sdlTexture, nullptr, texture->getPixels().data(), w * 4);
    SDL_SetTextureScaleMode(sdlTexture, texture->isAntialiased() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    texture->setBackendHandle(sdlTexture, texture->getVersion());
    return sdlTexture;
}

SDL_Texture* SdlRenderer::targetTextureFor(Texture2D* target)
{
    auto found = m_textures.find(target);
    SDL_Texture* sdlTexture = found == m_textures.end() ? nullptr : found->second;
    const int w = target->getPixelWidth();
    const int h = target->getPixelHeight();
    int access = 0;
    int tw = 0;
    int th = 0;
    if (sdlTexture && SDL_QueryTexture(sdlTexture, nullptr, &access, &tw, &th) == 0 && access == SDL_TEXTUREACCESS_TARGET
        && tw == w && th == h) {
        if (target->getBackendVersion() != target->getVersion())
            SDL_UpdateTexture(sdlTexture, nullptr, target->getPixels().data(), w * 4);
        return sdlTexture;
    }
    if (sdlTexture) {
        SDL_DestroyTexture(sdlTexture);
        m_textures.erase(target);
    }
    sdlTexture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!sdlTexture) {
        logError("SdlRenderer: cannot make a %dx%d render target: %s", w, h, SDL_GetError());
        return nullptr;
    }
    // Start from what the texture holds so that drawing adds to it.
    SDL_UpdateTexture(sdlTexture, nullptr, target->getPixels().data(), w * 4);
    m_textures[target] = sdlTexture;
    target->setBackendHandle(sdlTexture, target->getVersion());
    return sdlTexture;
}

void SdlRenderer::readBackTarget(Texture2D* target)
{
    const int w = target->getPixelWidth();
    const int h = target->getPixelHeight();
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
    if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) != 0) {
        logError("SdlRenderer: cannot read the render target back: %s", SDL_GetError());
        return;
    }
    if (target->updatePixels(w, h, std::move(pixels)))
        target->setBackendHandle(target->getBackendHandle(), target->getVersion());
}

void SdlRenderer::applyRenderTarget(Texture2D* target)
{
    // Leaving a target: its pixels go back into the Texture2D so every reader sees them.
    if (m_currentTarget && m_textures.count(m_currentTarget))
        readBackTarget(m_currentTarget);
    SDL_Texture* sdlTarget = target ? targetTextureFor(target) : nullptr;
    if (!sdlTarget) {
        m_currentTarget = nullptr;
        SDL_SetRenderTarget(m_renderer, m_frameTexture);
    } else {
        m_currentTarget = target;
        SDL_SetRenderTarget(m_renderer, sdlTarget);
    }
    // Switching targets resets SDL's clip rectangle; put the scissor in force back.
    if (isScissorEnabled())
        applyScissor(getScissorRect());
    else
        applyScissor(std::nullopt);
}

void SdlRenderer::applyScissor(const std::optional<Rect>& worldRect)
{
    // While a part of the frame is drawn again, nothing reaches past it.
    const SDL_Rect* part = m_part && !m_currentTarget ? &*m_part : nullptr;
    if (!worldRect) {
        SDL_RenderSetClipRect(m_renderer, part);
        return;
    }
    const SDL_FPoint a = toPixels(worldRect->origin);
    const SDL_FPoint b = toPixels(Vec2(worldRect->getMaxX(), worldRect->getMaxY()));
    const int x0 = int(std::lround(std::min(a.x, b.x)));
    const int y0 = int(std::lround(std::min(a.y, b.y)));
    const int x1 = int(std::lround(std::max(a.x, b.x)));
    const int y1 = int(std::lround(std::max(a.y, b.y)));
    // An empty scissor must clip everything; SDL treats an empty rectangle as "no clipping", so use
    // a one-pixel rectangle outside the target instead.
    SDL_Rect clip{x0, y0, x1 - x0, y1 - y0};
    SDL_Rect held{};
    if (part)
        clip = SDL_IntersectRect(&clip, part, &held) ? held : SDL_Rect{};
    if (clip.w <= 0 || clip.h <= 0)
        clip = SDL_Rect{-2, -2, 1, 1};
    SDL_RenderSetClipRect(m_renderer, &clip);
}

void SdlRenderer::drawGeometry(SDL_Texture* texture, const SDL_Vertex* vertices, int count, const int* indices,
                               int indexCount, const BlendFunc& blend)
{
    const SDL_BlendMode mode = blendModeFor(blend);
    if (texture)
        SDL_SetTextureBlendMode(texture, mode);
    else
        SDL_SetRenderDrawBlendMode(m_renderer, mode);
    if (SDL_RenderGeometry(m_renderer, texture, vertices, count, indices, indexCount) != 0)
        logDebug("SdlRenderer: geometry not drawn: %s", SDL_GetError());
}

void SdlRenderer::drawTexturedQuad(Texture2D* texture, const Rect& r, const Size& quadSize,
                                   const AffineTransform& toWorld, const Color4B& color, const BlendFunc& blend,
                                   bool flipX, bool flipY)
{
    if (!texture || (color.a == 0 && blend.src != BlendFactor::One))
        return;
    SDL_Texture* sdlTexture = textureFor(texture);
    if (!sdlTexture)
        return;
    const float tw = float(texture->getPixelWidth());
    const float th = float(texture->getPixelHeight());
    float u0 = r.getMinX() / tw;
    float u1 = r.getMaxX() / tw;
    float v0 = r.getMinY() / th; // top of the picture rectangle
    float v1 = r.getMaxY() / th;
    if (flipX)
        std::swap(u0, u1);
    if (flipY)
        std::swap(v0, v1);
    const SDL_Color c = toSdl(color);
    const float straight = std::abs(toWorld.a) + std::abs(toWorld.d);
    if (std::abs(toWorld.b) + std::abs(toWorld.c) <= 1e-4f * straight && straight > 0) {
        // Not turned: SDL's own copy is much faster than two triangles in the software renderer.
        copyQuad(sdlTexture, r, quadSize, toWorld, c, blend, flipX, flipY);
        return;
    }
    // Lower-left, lower-right, upper-right, upper-left of the quad; the picture's top is at the top.
    const SDL_Vertex v[4] = {
        {toPixels(toWorld.apply(Vec2(0, 0))), c, {u0, v1}},
        {toPixels(toWorld.apply(Vec2(quadSize.width, 0))), c, {u1, v1}},
        {toPixels(toWorld.apply(Vec2(quadSize.width, quadSize.height))), c, {u1, v0}},
        {toPixels(toWorld.apply(Vec2(0, quadSize.height))), c, {u0, v0}},
    };
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    const float turned = std::abs(toWorld.b) + std::abs(toWorld.c);
    if (turned == 0 || std::abs(toWorld.a) + std::abs(toWorld.d) > 1e-4f * turned) {
        drawGeometry(sdlTexture, v, 4, kIndices, 6, blend);
        return;
    }
    // Turned by a multiple of 90 degrees the quad is an axis-aligned rectangle on screen, and SDL's
    // software path reads such a pair of triangles as a plain (possibly flipped) copy, losing the
    // turn. A fan of four triangles round the centre is drawn as triangles.
    const SDL_Vertex fan[5] = {v[0], v[1], v[2], v[3],
                               {toPixels(toWorld.apply(Vec2(quadSize.width / 2, quadSize.height / 2))), c,
                                {(u0 + u1) / 2, (v0 + v1) / 2}}};
    static const int kFan[12] = {4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0};
    drawGeometry(sdlTexture, fan, 5, kFan, 12, blend);
}

void SdlRenderer::copyQuad(SDL_Texture* texture, const Rect& r, const Size& quadSize, const AffineTransform& toWorld,
                           const SDL_Color& c, const BlendFunc& blend, bool flipX, bool flipY)
{
    const SDL_FPoint a = toPixels(toWorld.apply(Vec2(0, 0)));
    const SDL_FPoint b = toPixels(toWorld.apply(Vec2(quadSize.width, quadSize.height)));
    const SDL_FRect dst{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    if (dst.w <= 0 || dst.h <= 0)
        return;
    const SDL_Rect src{int(std::lround(r.getMinX())), int(std::lround(r.getMinY())), int(std::lround(r.size.width)),
                       int(std::lround(r.size.height))};
    // A negative scale mirrors the picture, as a flip does; both together cancel out.
    const bool mirrorX = flipX != (toWorld.a < 0);
    const bool mirrorY = flipY != (toWorld.d < 0);
    const int flip = (mirrorX ? SDL_FLIP_HORIZONTAL : 0) | (mirrorY ? SDL_FLIP_VERTICAL : 0);
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    SDL_SetTextureBlendMode(texture, blendModeFor(blend));
    if (SDL_RenderCopyExF(m_renderer, texture, &src, &dst, 0.0, nullptr, SDL_RendererFlip(flip)) != 0)
        logDebug("SdlRenderer: copy not drawn: %s", SDL_GetError());
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
}

void SdlRenderer::drawSolidRect(const Rect& rect, const AffineTransform& toWorld, const Color4B& color,
                                const BlendFunc& blend)
{
    if (color.a == 0 && blend == BlendFunc::NORMAL)
        return;
    const SDL_Color c = toSdl(color);
    const float straight = std::abs(toWorld.a) + std::abs(toWorld.d);
    if (std::abs(toWorld.b) + std::abs(toWorld.c) <= 1e-4f * straight && straight > 0) {
        // Not turned: a filled rectangle, far cheaper than two triangles in the software renderer.
        const SDL_FPoint a = toPixels(toWorld.apply(Vec2(rect.getMinX(), rect.getMinY())));
        const SDL_FPoint b = toPixels(toWorld.apply(Vec2(rect.getMaxX(), rect.getMaxY())));
        const SDL_FRect box{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
        SDL_SetRenderDrawBlendMode(m_renderer, blendModeFor(blend));
        SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(m_renderer, &box);
        return;
    }
    const SDL_Vertex v[4] = {
        {toPixels(toWorld.apply(Vec2(rect.getMinX(), rect.getMinY()))), c, {0, 0}},
        {toPixels(toWorld.apply(Vec2(rect.getMaxX(), rect.getMinY()))), c, {0, 0}},
        {toPixels(toWorld.apply(Vec2(rect.getMaxX(), rect.getMaxY()))), c, {0, 0}},
        {toPixels(toWorld.apply(Vec2(rect.getMinX(), rect.getMaxY()))), c, {0, 0}},
    };
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    drawGeometry(nullptr, v, 4, kIndices, 6, blend);
}

void SdlRenderer::drawTriangles(Texture2D* texture, const RenderVertex* vertices, size_t count, const BlendFunc& blend)
{
    if (!vertices || count < 3)
        return;
    SDL_Texture* sdlTexture = texture ? textureFor(texture) : nullptr;
    if (texture && !sdlTexture)
        return;
    // FIXME: SDL's software path reads two triangles that make an axis-aligned rectangle as a plain
    // copy, which loses texture coordinates turned by 90 degrees; drawTexturedQuad avoids it with a
    // fan, callers of this function have not needed that yet.
    std::vector<SDL_Vertex> v;
    v.reserve(count - count % 3);
    for (size_t i = 0; i + 2 < count; i += 3) {
        for (size_t k = i; k < i + 3; ++k)
            v.push_back({toPixels(vertices[k].position), toSdl(vertices[k].color),
                         {vertices[k].texCoord.x, vertices[k].texCoord.y}});
    }
    drawGeometry(sdlTexture, v.data(), int(v.size()), nullptr, 0, blend);
}

int SdlRenderer::getMaxTextureSize() const
{
    int side = Renderer::getMaxTextureSize();
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(m_renderer, &info) != 0)
        return side;
    // Zero means the backend sets no limit of its own.
    if (info.max_texture_width > 0)
        side = std::min(side, info.max_texture_width);
    if (info.max_texture_height > 0)
        side = std::min(side, info.max_texture_height);
    return side;
}

void SdlRenderer::clear(const Color4B& color)
{
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, color.r, color.g, color.b, color.a);
    SDL_RenderClear(m_renderer);
}

std::vector<uint8_t> SdlRenderer::readFramePixels() const
{
    std::vector<uint8_t> pixels(size_t(m_frameWidth) * size_t(m_frameHeight) * 4);
    if (m_surface) {
        SDL_RenderFlush(m_renderer);
        SDL_LockSurface(m_surface);
        for (int y = 0; y < m_frameHeight; ++y)
            std::memcpy(pixels.data() + size_t(y) * m_frameWidth * 4,
                        static_cast<const uint8_t*>(m_surface->pixels) + size_t(y) * m_surface->pitch, size_t(m_frameWidth) * 4);
        SDL_UnlockSurface(m_surface);
        return pixels;
    }
    SDL_Texture* previous = SDL_GetRenderTarget(m_renderer);
    SDL_SetRenderTarget(m_renderer, m_frameTexture);
    if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), m_frameWidth * 4) != 0)
        logError("SdlRenderer: cannot read the frame: %s", SDL_GetError());
    SDL_SetRenderTarget(m_renderer, previous);
    return pixels;
}

bool SdlRenderer::saveScreenshot(const std::string& path) const
{
    std::vector<uint8_t> pixels = readFramePixels();
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), m_frameWidth, m_frameHeight, 32,
                                                           m_frameWidth * 4, SDL_PIXELFORMAT_RGBA32);
    if (!shot) {
        logError("SdlRenderer: no surface for the screenshot: %s", SDL_GetError());
        return false;
    }
    // Screenshots are opaque, as the screen is.
    for (size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;
    const bool ok = IMG_SavePNG(shot, path.c_str()) == 0;
    if (!ok)
        logError("SdlRenderer: cannot write the screenshot %s: %s", path.c_str(), IMG_GetError());
    SDL_FreeSurface(shot);
    return ok;
}

} // namespace engine
