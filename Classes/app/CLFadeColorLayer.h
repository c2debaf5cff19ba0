// CLFadeColorLayer: a colour layer of a given colour and size that claims every touch it receives
// (touch priority -1000000, swallowing), so nothing below reacts while a cover fade runs. The scene
// manager makes one black and opaque per cover transition and removes it when the fade ends.
// Frame-loop only.
#pragma once

#include "engine/LayerColor.h"

class CLFadeColorLayer : public engine::LayerColor {
public:
    static constexpr int kTouchPriority = -1000000;

    static CLFadeColorLayer* create(const engine::Color4B& colour, float width, float height);
    bool initWithColor(const engine::Color4B& colour, float width, float height);

    bool onTouchBegan(engine::Touch* touch) override;

protected:
    CLFadeColorLayer() = default;
};
