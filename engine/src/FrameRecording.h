// One frame's drawing kept as plain data. The director draws the running scene into a recording and
// compares it with the recording of the frame the backend shows: when nothing differs the backend is
// left alone, when a few things moved only the rectangles they cover (before and after) are drawn
// again, and otherwise the whole frame is played into the backend.
//
// Two calls are the same when every argument is the same byte for byte, the scissor in force
// included; textures count by identity and pixel version (versions are never reused, even across
// textures), so new pixels in the same texture, a moved node, a new label text or a changed scissor
// all make a call differ. The calls of two frames are lined up in order, a call or a run of calls
// that only one frame has being allowed for; every call left without its twin adds its rectangle on
// the screen (clipped by its scissor) to the damage. Outside the damage both frames make the same
// calls in the same order, so the pixels there are already right.
//
// A frame that draws into a texture (a render target) changes a picture beyond the screen, and one
// that clears the frame changes all of it: such frames are always played whole. The recorded
// textures are not owned: they are used only when the recording is played right after it was made,
// in the same frame, and only compared after that. Frame-loop only.
#pragma once

#include "DamageRegion.h"

#include "engine/Renderer.h"

#include <cstdint>
#include <vector>

namespace engine {

class FrameRecording : public Renderer {
public:
    void beginFrame(const RenderView& view) override;
    void drawTexturedQuad(Texture2D* texture, const Rect& textureRectPixels, const Size& quadSize,
                          const AffineTransform& toWorld, const Color4B& color, const BlendFunc& blend,
                          bool flipX, bool flipY) override;
    void drawSolidRect(const Rect& rect, const AffineTransform& toWorld, const Color4B& color,
                       const BlendFunc& blend) override;
    void drawTriangles(Texture2D* texture, const RenderVertex* vertices, size_t count,
                       const BlendFunc& blend) override;
    void clear(const Color4B& color) override;

    // Adds to `damage` the frame pixels in which this frame's picture may differ from `shown`'s
    // (none when the two draw the same). False when the difference cannot be told that way (no
    // frame shown yet, another view, a render target or a clear of the frame): draw it all. With
    // `wholeScaledCopies` (a backend that resamples clipped scaled copies) the damage grows until
    // every such copy lies wholly inside one of its rectangles or outside all of them.
    bool findDamage(const FrameRecording& shown, DamageRegion& damage, bool wholeScaledCopies) const;
    // Plays the calls, in order, into `renderer` as one whole frame of it.
    void playInto(Renderer& renderer) const;
    // Plays into a frame the renderer began with beginFrameKeepingPixels: for each rectangle of the
    // damage, the calls that reach into it, held to it; then ends the frame.
    void playParts(Renderer& renderer, const DamageRegion& damage) const;
    // Drops the frame; it matches nothing until it is recorded again.
    void forget();
    size_t getCallCount() const { return m_calls.size(); }

protected:
    void applyScissor(const std::optional<Rect>& worldRect) override;
    void applyRenderTarget(Texture2D* target) override;

private:
    enum class Op : uint32_t { TexturedQuad, SolidRect, Triangles, Clear, Scissor, NoScissor, RenderTarget };
    // kScaledCopy: a call the backend may draw as a resampled copy: a quad not turned but not one
    // texel to one pixel (or mirrored), and any triangle list.
    enum Flags : uint32_t { kFlipX = 1, kFlipY = 2, kAntialiased = 4, kScissored = 8, kScaledCopy = 16 };
    // Plain numbers only, every byte zeroed before it is filled; the fields up to `box` are what
    // makes two calls the same and compare with memcmp.
    struct Call {
        Op op;
        uint32_t flags;
        Texture2D* texture; // not owned
        uint64_t textureVersion;
        float rect[4];      // texture rectangle, solid rectangle or scissor
        float size[2];      // quad size
        float transform[6];
        float scissor[4];   // in force while the call draws (kScissored)
        uint8_t color[4];
        uint32_t blendSrc;
        uint32_t blendDst;
        uint32_t vertexCount;
        // Derived from the fields above.
        float box[4];       // where it draws in world units (min x, min y, max x, max y), scissor applied
        uint32_t firstVertex;
    };

    Call& add(Op op);
    void setTexture(Call& call, Texture2D* texture);
    // The call's box from four corners or a point set, clipped by its scissor.
    void setBox(Call& call, const AffineTransform& toWorld, const Rect& rect);
    void setBox(Call& call, const float* box);
    static void grow(float* box, const Vec2& point);
    bool sameCall(const Call& mine, const FrameRecording& other, const Call& theirs) const;
    void addChangedCalls(const FrameRecording& shown, DamageRegion& damage) const;
    void growOverScaledCopies(DamageRegion& damage) const;
    // Where a call draws in frame pixels, widened by a margin; whole frame for a clear.
    PixelRect pixelBox(const Call& call) const;
    void playCall(Renderer& renderer, const Call& call) const;

    static void store(float* out, const Rect& rect);
    static void store(float* out, const AffineTransform& transform);
    static void store(Call& call, const Color4B& color, const BlendFunc& blend);
    static Rect rectOf(const float* in) { return Rect(in[0], in[1], in[2], in[3]); }
    static AffineTransform transformOf(const float* in) { return AffineTransform(in[0], in[1], in[2], in[3], in[4], in[5]); }
    static Color4B colorOf(const Call& call) { return Color4B(call.color[0], call.color[1], call.color[2], call.color[3]); }
    static BlendFunc blendOf(const Call& call) { return BlendFunc{BlendFactor(call.blendSrc), BlendFactor(call.blendDst)}; }

    std::vector<Call> m_calls;
    std::vector<RenderVertex> m_vertices; // the triangle lists' vertices, one after another
    bool m_recorded = false;
    bool m_drawsIntoTextures = false;
    bool m_clearsFrame = false;
};

} // namespace engine
