// PlaceSprite: the stage screens' way to put a picture (by its full path) on a parent at a point
// given in percent of the parent's size. Null, with a log line, when the picture cannot be loaded.
// PlaceStageDialog: the frame of the stage's questions (give up, shop-manager offers) built on it.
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

// The stage questions' dialog frame at the centre of `layer`, with `titlePicture` on its title bar.
// Null when the frame picture is missing; a missing title is only logged.
inline engine::Sprite* PlaceStageDialog(engine::Node* layer, const std::string& titlePicture)
{
    engine::Sprite* dialog = PlaceSprite("Image/PveLayer/CP_GiveupLayerBG.png", layer, engine::Vec2(50, 50), 0);
    if (dialog) {
        if (engine::Sprite* bar = PlaceSprite("Image/PveLayer/CP_GiveUpTTFBG.png", dialog, engine::Vec2(50, 90), 0))
            PlaceSprite(titlePicture, bar, engine::Vec2(50, 50), 0);
    }
    return dialog;
}
