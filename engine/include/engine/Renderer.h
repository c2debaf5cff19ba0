// The drawing interface the scene graph talks to. Nodes never call a graphics library themselves:
// they hand textured quads, solid rectangles and triangle lists to the current renderer with their
// node-to-world transform. World space is design units, y up, origin at the lower-left corner; the
// backend maps it to pixels with the view it receives in beginFrame.
//
// The base class keeps the scissor and render-target stacks so every backend intersects scissor
// rectangles and restores targets the same way; backends only apply the resulting state. A pop
// without its push, and a frame that leaves a push open, are programming errors (ENGINE_ASSERT).
// Frame-loop only.
#pragma once

#include "engine/AffineTransform.h"
#include "engine/Types.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace engine {

class Texture2D;

enum class BlendFactor {
    Zero,
    One,
    SrcAlpha,
    OneMinusSrcAlpha,
    DstAlpha,
    OneMinusDstAlpha,
    SrcColor,
    OneMinusSrcColor,
    DstColor,
    OneMinusDstColor,
};

struct BlendFunc {
    BlendFactor src = BlendFactor::SrcAlpha;
    BlendFactor dst = BlendFactor::OneMinusSrcAlpha;

    constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    constexpr bool operator!=(const BlendFunc& o) const { return !(*this == o); }

    static const BlendFunc NORMAL;         // straight alpha: (src alpha, one minus src alpha)
    static const BlendFunc PREMULTIPLIED;  // (one, one minus src alpha)
    static const BlendFunc ADDITIVE;       // (one, one)
    static const BlendFunc SRC_ALPHA_ONE;  // (src alpha, one): glows and outlined text
    static const BlendFunc DISABLED;       // (one, zero): plain copy
};

// What the backend needs to map world units to its pixels.
struct RenderView {
    Size frameSizePixels;   // the window or offscreen target
    Size designSize;        // world units across the viewport
    Rect viewportPixels;    // where the design area lands in the frame
    float scaleX = 1;       // pixels per unit
    float scaleY = 1;
};

// One vertex of a triangle list: position in world units, texture coordinate normalised to 0..1
// with (0, 0) the top-left texel, and colour (multiplied with the texel).
struct RenderVertex {
    Vec2 position;
    Vec2 texCoord;
    Color4B color;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    virtual void beginFrame(const RenderView& view);
    virtual void endFrame();

    // A quad of quadSize units whose lower-left corner is the origin of `toWorld`, showing the
    // texture rectangle given in texture pixels (y down, as images are stored). A null texture
    // draws nothing.
    virtual void drawTexturedQuad(Texture2D* texture, const Rect& textureRectPixels, const Size& quadSize,
                                  const AffineTransform& toWorld, const Color4B& color,
                                  const BlendFunc& blend, bool flipX, bool flipY) = 0;
    // A solid rectangle (in the node's space) under `toWorld`.
    virtual void drawSolidRect(const Rect& rect, const AffineTransform& toWorld, const Color4B& color,
                               const BlendFunc& blend) = 0;
    // Triangles (every three vertices make one), positions already in world units. A null texture
    // draws plain colour.
    virtual void drawTriangles(Texture2D* texture, const RenderVertex* vertices, size_t count,
                               const BlendFunc& blend) = 0;

    // Scissor rectangles are in world units; a pushed rectangle is intersected with the current one.
    void pushScissor(const Rect& worldRect);
    void popScissor();
    bool isScissorEnabled() const { return !m_scissors.empty(); }
    Rect getScissorRect() const; // the effective rectangle; empty when scissoring is off

    // Draws go into the texture until the matching pop; the texture's pixel size is the target.
    // The previous target (the screen at the bottom) comes back on pop.
    void pushRenderTarget(Texture2D* target);
    void popRenderTarget();
    Texture2D* getRenderTarget() const { return m_targets.empty() ? nullptr : m_targets.back(); }
    // Fills the current target (or the frame) with a colour.
    virtual void clear(const Color4B& color) = 0;

    // Whether the picture a frame leaves stays (on a window, in an offscreen picture) until the next
    // frame is drawn, so that a frame drawing the same need not be drawn at all and one that changes
    // a little may be drawn in part. False unless the backend knows better: every frame is then
    // drawn whole.
    virtual bool keepsLastFrame() const { return false; }
    // Whether the last frame drawn still shows now (a window that was uncovered has lost it).
    virtual bool showsLastFrame() const { return keepsLastFrame(); }

    // Redrawing parts of a frame, for a renderer that keeps its last frame. beginFrameKeepingPixels
    // starts a frame that leaves the last frame's pixels as they are (false, and nothing started,
    // when it cannot); each beginPart then fills a rectangle of frame pixels (y down, whole pixels)
    // with the colour a frame starts from, and holds the drawing that follows, scissors included,
    // to it until the next part or endFrame.
    virtual bool beginFrameKeepingPixels(const RenderView& view);
    virtual void beginPart(const Rect& framePixels);
    // True when a picture copied to a rectangle of another size (or mirrored) comes out sampled
    // differently once a clip cuts it; such copies are then drawn again only whole.
    virtual bool resamplesClippedScaledCopies() const { return false; }

    const RenderView& getView() const { return m_view; }
    // The largest picture side, in pixels, this renderer can show: the smaller of what its backend
    // takes and what the engine decodes at all (Image::kMaxSide).
    virtual int getMaxTextureSize() const;

protected:
    // Called with the effective scissor rectangle, or nothing when scissoring turns off.
    virtual void applyScissor(const std::optional<Rect>& worldRect) = 0;
    // Called with the new target; null means the frame.
    virtual void applyRenderTarget(Texture2D* target) = 0;

private:
    friend class FrameRecording; // plays recorded frames, scissors and targets included, into a backend

    // Puts one effective scissor (or none) or target (null: the frame) in force, as a recorded frame
    // saw it, whatever was pushed to reach it.
    void setScissorInForce(const std::optional<Rect>& worldRect);
    void setRenderTargetInForce(Texture2D* target);

    RenderView m_view;
    std::vector<Rect> m_scissors; // effective rectangles, already intersected
    std::vector<Texture2D*> m_targets; // not owned; the caller keeps each target alive until popped
};

} // namespace engine
