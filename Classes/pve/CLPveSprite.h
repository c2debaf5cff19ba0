// PlaceSprite: the stage screens' way to put a picture (by its full path) on a parent at a point
// given in percent of the parent's size. Null, with a log line, when the picture cannot be loaded.
// Frame-loop only.
#pragma once

#include "app/CLSceneManager.h"

#include "engine/Log.h"
#include "engine/Sprite.h"

#include <string>

inline engine::Sprite* PlaceSprite(const std::string& path, engine::Node* parent, const engine::Vec2& percent, int tag,
                                   int z = 0)
{
    if (!parent)
        return nullptr;
    engine::Sprite* sprite = engine::Sprite::create(path);
    if (!sprite) {
        engine::logWarning("stage: picture %s is missing", path.c_str());
        return nullptr;
    }
    sprite->setPosition(CLSceneManager::GetProportionPon2(parent->getContentSize(), percent.x, percent.y));
    parent->addChild(sprite, z, tag);
    return sprite;
}
