#include "null/NullRenderer.h"

namespace engine {

void NullRenderer::beginFrame(const RenderView& view)
{
    Renderer::beginFrame(view);
    m_frame = Counters();
    m_frame.frames = 1;
    ++m_totals.frames;
}

void NullRenderer::endFrame()
{
    Renderer::endFrame();
}

void NullRenderer::record(Call call)
{
    call.scissor = m_scissor;
    call.renderTarget = m_target;
    if (m_keep == 0)
        return;
    if (m_recent.size() >= m_keep)
        m_recent.pop_front();
    m_recent.push_back(call);
}

void NullRenderer::drawTexturedQuad(Texture2D* texture, const Rect& textureRectPixels, const Size& quadSize,
                                    const AffineTransform& toWorld, const Color4B& color,
                                    const BlendFunc& blend, bool flipX, bool flipY)
{
    ++m_totals.texturedQuads;
    ++m_frame.texturedQuads;
    Call call;
    call.kind = CallKind::TexturedQuad;
    call.texture = texture;
    call.textureRect = textureRectPixels;
    call.quadSize = quadSize;
    call.transform = toWorld;
    call.color = color;
    call.blend = blend;
    call.flipX = flipX;
    call.flipY = flipY;
    record(call);
}

void NullRenderer::drawSolidRect(const Rect& rect, const AffineTransform& toWorld, const Color4B& color,
                                 const BlendFunc& blend)
{
    ++m_totals.solidRects;
    ++m_frame.solidRects;
    Call call;
    call.kind = CallKind::SolidRect;
    call.rect = rect;
    call.transform = toWorld;
    call.color = color;
    call.blend = blend;
    record(call);
}

void NullRenderer::drawTriangles(Texture2D* texture, const RenderVertex* /*vertices*/, size_t count,
                                 const BlendFunc& blend)
{
    ++m_totals.triangleLists;
    ++m_frame.triangleLists;
    Call call;
    call.kind = CallKind::Triangles;
    call.texture = texture;
    call.vertexCount = count;
    call.blend = blend;
    record(call);
}

void NullRenderer::clear(const Color4B& color)
{
    ++m_totals.clears;
    ++m_frame.clears;
    Call call;
    call.kind = CallKind::Clear;
    call.color = color;
    record(call);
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

void NullRenderer::resetRecords()
{
    m_totals = Counters();
    m_frame = Counters();
    m_recent.clear();
}

} // namespace engine
