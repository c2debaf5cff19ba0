// A renderer that draws nothing and remembers what it was asked to draw: counters per kind of call
// for the whole run and the current frame, and the last few calls in full, so tests can check what
// a scene draws without pixels. The calls are written in place into a ring of fixed size, so a frame
// of any size costs no allocation; the oldest-first list is put together only when asked for.
// Frame-loop only.
#pragma once

#include "engine/Renderer.h"

#include <deque>
#include <vector>

namespace engine {

class NullRenderer : public Renderer {
public:
    enum class CallKind { TexturedQuad, SolidRect, Triangles, Clear };

    struct Call {
        CallKind kind = CallKind::TexturedQuad;
        Texture2D* texture = nullptr; // not owned; may be gone by the time a test looks
        Rect textureRect;
        Size quadSize;
        Rect rect;
        AffineTransform transform;
        Color4B color;
        BlendFunc blend;
        bool flipX = false;
        bool flipY = false;
        size_t vertexCount = 0;
        std::optional<Rect> scissor;  // the scissor in force when the call was made
        Texture2D* renderTarget = nullptr;
    };

    struct Counters {
        size_t frames = 0;
        size_t partialFrames = 0; // frames that kept the last frame's pixels and drew parts again
        size_t texturedQuads = 0;
        size_t solidRects = 0;
        size_t triangleLists = 0;
        size_t clears = 0;
        size_t scissorChanges = 0;
        size_t targetChanges = 0;
    };

    explicit NullRenderer(size_t keepCalls = 64) : m_keep(keepCalls) {}

    void beginFrame(const RenderView& view) override;
    void endFrame() override;
    // Only while it keeps its last frame (setKeepsLastFrame).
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
    // Off by default, so that every frame reaches the counters. On, the renderer acts as a display
    // that keeps showing its last frame: the director then leaves out frames that draw the same.
    void setKeepsLastFrame(bool keeps) { m_keepsLastFrame = keeps; }
    bool keepsLastFrame() const override { return m_keepsLastFrame; }

    const Counters& getTotals() const { return m_totals; }
    const Counters& getFrameCounters() const { return m_frame; } // the frame being drawn or last drawn
    // Oldest first; a snapshot: the next call drawn is in it only once this is asked for again.
    const std::deque<Call>& getRecentCalls() const;
    // The rectangles of frame pixels the frame being drawn or last drawn drew again; empty for a
    // whole frame.
    const std::vector<Rect>& getFrameParts() const { return m_parts; }
    void resetRecords();

protected:
    void applyScissor(const std::optional<Rect>& worldRect) override;
    void applyRenderTarget(Texture2D* target) override;

private:
    // The slot the next call is written to, cleared and stamped with the scissor and target.
    Call& record(CallKind kind);

    size_t m_keep;
    bool m_keepsLastFrame = false;
    std::vector<Rect> m_parts;
    Counters m_totals;
    Counters m_frame;
    std::vector<Call> m_ring; // grows to m_keep, then is overwritten oldest first
    size_t m_oldest = 0;      // where the oldest call sits once the ring is full
    Call m_discard;           // written to when nothing is kept
    mutable std::deque<Call> m_recent; // the ring in order, rebuilt when stale
    mutable bool m_recentStale = false;
    std::optional<Rect> m_scissor;
    Texture2D* m_target = nullptr; // not owned
};

} // namespace engine
