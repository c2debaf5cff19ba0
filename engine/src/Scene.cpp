/*
 * Sizes a node to the director's window when init() runs; its centre anchor point is ignored for
 * positioning.
 */
#include "engine/Scene.h"

#include "engine/Director.h"

namespace engine {

Scene* Scene::create()
{
    Scene* scene = new Scene();
    return finishCreate(scene, scene->init());
}

Scene::Scene()
{
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

bool Scene::init()
{
    if (!Node::init())
        return false;
    setContentSize(Director::getInstance().getWinSize());
    return true;
}

} // namespace engine
