#include "app/CLSceneLayer.h"

#include "engine/Log.h"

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

void CLSceneLayer::OnNetMessage(int msgid, const Json::Value& /*body*/)
{
    engine::logInfo("scene kind %d takes no message %d; dropped", nCTIndex, msgid);
}
