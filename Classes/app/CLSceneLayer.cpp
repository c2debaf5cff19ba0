/*
 * Makes and initialises a plain scene layer, whose default message handler only logs the message
 * number it was handed.
 */
#include "app/CLSceneLayer.h"

#include "engine/Log.h"

CLSceneLayer* CLSceneLayer::create()
{
    auto* layer = new CLSceneLayer();
    return engine::finishCreate(layer, layer->init());
}

bool CLSceneLayer::init()
{
    return engine::Layer::init();
}

void CLSceneLayer::OnNetMessage(int msgid, const Json::Value& /*body*/)
{
    engine::logInfo("scene kind %d takes no message %d; dropped", nCTIndex, msgid);
}
