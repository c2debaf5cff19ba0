/*
 * Fills a layer with one solid colour over its content size. The given colour is split into the
 * node's colour and opacity, and draw joins the displayed values again, so a cascading parent
 * still tints or fades the fill. The size is read on each draw, so changing it needs no other
 * update.
 */
#include "engine/LayerColor.h"

#include "engine/Director.h"

namespace engine {

LayerColor* LayerColor::create()
{
    return create(Color4B(0, 0, 0, 0));
}

LayerColor* LayerColor::create(const Color4B& color)
{
    const Size win = Director::getInstance().getWinSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height)
{
    LayerColor* layer = new LayerColor();
    return finishCreate(layer, layer->initWithColor(color, width, height));
}

bool LayerColor::initWithColor(const Color4B& color)
{
    const Size win = Director::getInstance().getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height)
{
    if (!Layer::init())
        return false;
    // The colour and its alpha are the fill's own: a transparent colour layer is the usual container
    // of a screen, and its children must not fade with it.
    setCascadeOpacityEnabled(false);
    // Children get white as the parent colour, so the fill does not tint them.
    setCascadeColorEnabled(false);
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    // Replaces the window size that Layer::init set.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::changeWidth(float width)
{
    setContentSize(Size(width, getContentSize().height));
}

void LayerColor::changeHeight(float height)
{
    setContentSize(Size(getContentSize().width, height));
}

void LayerColor::changeWidthAndHeight(float width, float height)
{
    setContentSize(Size(width, height));
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& toWorld)
{
    const Size& size = getContentSize();
    // A zero or negative side leaves nothing to fill.
    if (size.width <= 0 || size.height <= 0)
        return;
    renderer.drawSolidRect(Rect(0, 0, size.width, size.height), toWorld,
                           Color4B(getDisplayedColor(), getDisplayedOpacity()), m_blend);
}

} // namespace engine
