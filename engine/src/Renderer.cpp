/*
 * Keeps a stack of scissor rectangles and one of render targets, and hands the entry in force to
 * applyScissor() or applyRenderTarget() whenever a stack changes. Pushes and pops must balance
 * within a frame; beginFrame() checks that and resets both stacks if they do not.
 */
#include "engine/Renderer.h"

#include "engine/Assert.h"
#include "engine/Image.h"

namespace engine {

// With a source alpha of 0.25, a quarter of the source is added to three quarters of what is
// already there.
const BlendFunc BlendFunc::NORMAL{BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha};
const BlendFunc BlendFunc::PREMULTIPLIED{BlendFactor::One, BlendFactor::OneMinusSrcAlpha};
const BlendFunc BlendFunc::ADDITIVE{BlendFactor::One, BlendFactor::One};
const BlendFunc BlendFunc::SRC_ALPHA_ONE{BlendFactor::SrcAlpha, BlendFactor::One};
const BlendFunc BlendFunc::DISABLED{BlendFactor::One, BlendFactor::Zero};

void Renderer::beginFrame(const RenderView& view)
{
    m_view = view;
    if (!ENGINE_ASSERT(m_scissors.empty() && m_targets.empty(),
                       "Renderer: %zu scissors and %zu render targets left open by the last frame", m_scissors.size(),
                       m_targets.size())) {
        // Dropping the leftovers keeps one unbalanced push from clipping or redirecting later
        // frames.
        m_scissors.clear();
        m_targets.clear();
        applyScissor(std::nullopt);
        applyRenderTarget(nullptr);
    }
}

void Renderer::endFrame()
{
}

bool Renderer::beginFrameKeepingPixels(const RenderView&)
{
    return false;
}

void Renderer::beginPart(const Rect&)
{
}

void Renderer::pushScissor(const Rect& worldRect)
{
    // A nested scissor can only narrow the outer one: 50..150 inside 0..100 leaves 50..100. The
    // result is stored already cut, so a pop just reapplies the entry below.
    const Rect effective = m_scissors.empty() ? worldRect : m_scissors.back().intersection(worldRect);
    m_scissors.push_back(effective);
    applyScissor(effective);
}

void Renderer::popScissor()
{
    if (!ENGINE_ASSERT(!m_scissors.empty(), "Renderer: popScissor without a matching push"))
        return;
    m_scissors.pop_back();
    if (m_scissors.empty())
        applyScissor(std::nullopt);
    else
        applyScissor(m_scissors.back());
}

Rect Renderer::getScissorRect() const
{
    return m_scissors.empty() ? Rect() : m_scissors.back();
}

void Renderer::pushRenderTarget(Texture2D* target)
{
    m_targets.push_back(target);
    applyRenderTarget(target);
}

void Renderer::popRenderTarget()
{
    if (!ENGINE_ASSERT(!m_targets.empty(), "Renderer: popRenderTarget without a matching push"))
        return;
    m_targets.pop_back();
    applyRenderTarget(m_targets.empty() ? nullptr : m_targets.back());
}

// Replaces the entire stack instead of adding to it, without cutting the rectangle to earlier
// ones. No value means no scissor.
void Renderer::setScissorInForce(const std::optional<Rect>& worldRect)
{
    m_scissors.clear();
    if (worldRect)
        m_scissors.push_back(*worldRect);
    applyScissor(worldRect);
}

void Renderer::setRenderTargetInForce(Texture2D* target)
{
    m_targets.clear();
    if (target)
        m_targets.push_back(target);
    applyRenderTarget(target);
}

int Renderer::getMaxTextureSize() const
{
    return Image::kMaxSide;
}

} // namespace engine
