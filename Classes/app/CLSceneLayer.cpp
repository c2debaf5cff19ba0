#include "app/CLSceneLayer.h"

CLSceneLayer* CLSceneLayer::create()
{
    auto* layer = new CLSceneLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool CLSceneLayer::init()
{
    return engine::Layer::init();
}
