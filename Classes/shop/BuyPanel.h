// The panel both buy layers stand on (the item buy layer and the real-money one): the buy picture
// centred in the window with the strip under the total and the title, the goods' card, the price
// icon with the total beside it, and confirm and cancel at the panel's foot. Sizes and places are
// reference units on the panel; each function logs what it cannot make and leaves it out.
#pragma once

#include "Common/Button.h"
#include "Common/RefUnits.h"

#include "engine/Sprite.h"

#include <string>

namespace engine {
class LabelTTF;
} // namespace engine

namespace buypanel {

// The panel added to `layer` with `tag`, holding the strip and the title; nullptr when its picture
// is missing. `owner` names the layer in the log.
engine::Sprite* create(engine::Node* layer, int tag, const char* owner);

// The goods' card at (x, 450) on the panel, at scale 0.8.
void addCard(engine::Sprite* panel, int goodsNo, float x, const char* owner);

// The price icon (none when `icon` is empty) and the total at the strip's height; the total's label.
engine::LabelTTF* addTotal(engine::Sprite* panel, const std::string& icon, const std::string& total);

// A confirm or cancel button at the panel's foot: `share` of the panel's width across.
template <class T>
Button* addFootButton(engine::Sprite* panel, const char* picture, float share, int priority, T* target,
                      void (T::*handler)(engine::Node*), int tag = engine::Node::kInvalidTag)
{
    Button* button = Button::createBtn(picture);
    if (!button)
        return nullptr;
    button->nPriority = priority;
    button->setClickHandler(target, handler);
    button->setPosition(panel->getContentSize().width * share, refUnits(76));
    panel->addChild(button, 2, tag);
    return button;
}

} // namespace buypanel
