/*
 * Provides a coloured cover that blocks touches from whatever lies below it, with touch set up
 * only once the base colour layer has initialised.
 */
#include "app/CLFadeColorLayer.h"

CLFadeColorLayer* CLFadeColorLayer::create(const engine::Color4B& colour, float width, float height)
{
    auto* layer = new CLFadeColorLayer();
    return engine::finishCreate(layer, layer->initWithColor(colour, width, height));
}

bool CLFadeColorLayer::initWithColor(const engine::Color4B& colour, float width, float height)
{
    if (!engine::LayerColor::initWithColor(colour, width, height))
        return false;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

// Returning true claims the touch; together with swallowing, this keeps it from listeners of later
// priority.
bool CLFadeColorLayer::onTouchBegan(engine::Touch* /*touch*/)
{
    return true;
}
