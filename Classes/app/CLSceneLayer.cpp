#include "app/CLSceneLayer.h"

CLSceneLayer* CLSceneLayer::create()
{
    auto* layer = new CLSceneLayer();
    return engine::finishCreate(layer, layer->init());
}

bool CLSceneLayer::init()
{
    return engine::Layer::init();
}
