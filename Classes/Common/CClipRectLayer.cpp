/*
 * Turns the layer's size into a world-space rectangle and draws the layer and its children clipped
 * to it. The size is checked once in init, while visit works out the rectangle again on each draw,
 * so a layer that moves clips at its new place.
 */
#include "Common/CClipRectLayer.h"

#include "engine/Log.h"

#include <algorithm>

CClipRectLayer* CClipRectLayer::create(float width, float height)
{
    auto* layer = new CClipRectLayer();
    return engine::finishCreate(layer, layer->init(width, height));
}

bool CClipRectLayer::init(float width, float height)
{
    // Zero is accepted.
    if (width < 0 || height < 0) {
        engine::logError("CClipRectLayer: a clip rectangle of %g x %g is not a rectangle", width, height);
        return false;
    }
    if (!initWithColor(engine::Color4B(0, 0, 0, 0), width, height))
        return false;
    // The layer's own (transparent) colour must not fade what it holds.
    setCascadeOpacityEnabled(false);
    setCascadeColorEnabled(false);
    return true;
}

engine::Rect CClipRectLayer::clipRectInWorld(const engine::AffineTransform& parentToWorld) const
{
    const engine::AffineTransform toWorld = parentToWorld * getNodeToParentTransform();
    const engine::Size& size = getContentSize();
    const engine::Vec2 a = toWorld.apply(engine::Vec2(0, 0));
    const engine::Vec2 b = toWorld.apply(engine::Vec2(size.width, size.height));
    // A mirroring scale swaps the corners: (100, 50) and (20, 10) still give origin (20, 10) and
    // size 80 x 40. Two corners are enough while the transform only moves, scales or mirrors.
    const float minX = std::min(a.x, b.x);
    const float minY = std::min(a.y, b.y);
    return engine::Rect(minX, minY, std::max(a.x, b.x) - minX, std::max(a.y, b.y) - minY);
}

void CClipRectLayer::visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld)
{
    // Leaving before the push keeps pushes and pops paired.
    if (!isVisible())
        return;
    // The renderer intersects with a clip already in force and restores it on pop.
    renderer.pushScissor(clipRectInWorld(parentToWorld));
    engine::LayerColor::visit(renderer, parentToWorld);
    renderer.popScissor();
}
