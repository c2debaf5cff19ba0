/*
 * Counts and stores draw requests instead of drawing them. Each draw method raises the total and
 * the frame counter, then fills the slot that record hands out. Scissor and target changes take no
 * slot: they are counted and kept as state, which record stamps on later calls. beginFrame resets
 * the frame counters and parts, but the ring and that state carry over from frame to frame.
 */
#include "null/NullRenderer.h"

namespace engine {

void NullRenderer::beginFrame(const RenderView& view)
{
    // The base class goes first, so any hook it calls here counts in the totals but not in the new
    // frame.
    Renderer::beginFrame(view);
    m_frame = Counters();
    m_frame.frames = 1;
    ++m_totals.frames;
    m_parts.clear();
}

// Goes through beginFrame, so a partial frame counts as a frame too: one whole and one partial
// give frames 2, partialFrames 1. A refusal changes nothing.
bool NullRenderer::beginFrameKeepingPixels(const RenderView& view)
{
    if (!m_keepsLastFrame)
        return false;
    beginFrame(view);
    m_frame.partialFrames = 1;
    ++m_totals.partialFrames;
    return true;
}

void NullRenderer::beginPart(const Rect& framePixels)
{
    m_parts.push_back(framePixels);
}

void NullRenderer::endFrame()
{
    Renderer::endFrame();
}

// The reference holds only until the next record, which may move the ring as it grows or reuse the
// slot.
NullRenderer::Call& NullRenderer::record(CallKind kind)
{
    Call* slot = &m_discard;
    if (m_keep > 0) {
        m_recentStale = true;
        if (m_ring.size() < m_keep) {
            m_ring.emplace_back();
            slot = &m_ring.back();
        } else {
            // With m_keep 3, calls A B C fill the ring; D replaces A in slot 0 and m_oldest
            // becomes 1.
            slot = &m_ring[m_oldest];
            m_oldest = (m_oldest + 1) % m_keep;
        }
    }
    *slot = Call();
    slot->kind = kind;
    slot->scissor = m_scissor;
    slot->renderTarget = m_target;
    return *slot;
}

const std::deque<NullRenderer::Call>& NullRenderer::getRecentCalls() const
{
    if (!m_recentStale)
        return m_recent;
    m_recentStale = false;
    // For the ring D B C with m_oldest 1 this takes B C, then adds D. Until the ring is full
    // m_oldest is 0, so the second step adds nothing.
    m_recent.assign(m_ring.begin() + static_cast<std::ptrdiff_t>(m_oldest), m_ring.end());
    m_recent.insert(m_recent.end(), m_ring.begin(), m_ring.begin() + static_cast<std::ptrdiff_t>(m_oldest));
    return m_recent;
}

void NullRenderer::drawTexturedQuad(Texture2D* texture, const Rect& textureRectPixels, const Size& quadSize,
                                    const AffineTransform& toWorld, const Color4B& color,
                                    const BlendFunc& blend, bool flipX, bool flipY)
{
    ++m_totals.texturedQuads;
    ++m_frame.texturedQuads;
    Call& call = record(CallKind::TexturedQuad);
    call.texture = texture;
    call.textureRect = textureRectPixels;
    call.quadSize = quadSize;
    call.transform = toWorld;
    call.color = color;
    call.blend = blend;
    call.flipX = flipX;
    call.flipY = flipY;
}

void NullRenderer::drawSolidRect(const Rect& rect, const AffineTransform& toWorld, const Color4B& color,
                                 const BlendFunc& blend)
{
    ++m_totals.solidRects;
    ++m_frame.solidRects;
    Call& call = record(CallKind::SolidRect);
    call.rect = rect;
    call.transform = toWorld;
    call.color = color;
    call.blend = blend;
}

void NullRenderer::drawTriangles(Texture2D* texture, const RenderVertex* /*vertices*/, size_t count,
                                 const BlendFunc& blend)
{
    ++m_totals.triangleLists;
    ++m_frame.triangleLists;
    Call& call = record(CallKind::Triangles);
    call.texture = texture;
    // Only the count is kept; the vertices are not read.
    call.vertexCount = count;
    call.blend = blend;
}

void NullRenderer::clear(const Color4B& color)
{
    ++m_totals.clears;
    ++m_frame.clears;
    Call& call = record(CallKind::Clear);
    call.color = color;
}

void NullRenderer::applyScissor(const std::optional<Rect>& worldRect)
{
    ++m_totals.scissorChanges;
    ++m_frame.scissorChanges;
    m_scissor = worldRect;
}

void NullRenderer::applyRenderTarget(Texture2D* target)
{
    ++m_totals.targetChanges;
    ++m_frame.targetChanges;
    m_target = target;
}

// The scissor and target stay, since they are still in force for the calls that follow.
void NullRenderer::resetRecords()
{
    m_totals = Counters();
    m_frame = Counters();
    m_ring.clear();
    // Must go back with the emptied ring, or a rebuild would start past the end of the few new
    // calls.
    m_oldest = 0;
    m_recent.clear();
    m_recentStale = false;
}

} // namespace engine
