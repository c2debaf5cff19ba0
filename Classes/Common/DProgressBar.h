// A horizontal progress bar: a layer holding a background sprite with a progress sprite inside it,
// anchored at its left edge, whose visible width is the value's share of the range times the
// background's width. Value, minimum (default 0) and maximum (default 1) are floats; the value is
// always clamped into the range, and a minimum or maximum set across the other pushes that one to
// one unit beyond it. The bar retains both sprites; the sprite setters retain the new sprite and
// release the old one. Unlike other layers the bar is placed by its anchor point (the centre by
// default). Frame-loop only.
#pragma once

#include "engine/Layer.h"
#include "engine/RefPtr.h"
#include "engine/Sprite.h"

#include <string>

class DProgressBar : public engine::Layer {
public:
    // Null (logged) when a sprite or picture is missing.
    static DProgressBar* create(engine::Sprite* backgroundSprite, engine::Sprite* progressSprite);
    static DProgressBar* create(const std::string& backgroundPicture, const std::string& progressPicture);
    bool initWithSprites(engine::Sprite* backgroundSprite, engine::Sprite* progressSprite);

    float getValue() const { return Value; }
    void setValue(float value);
    float getMinimumValue() const { return MinimumValue; }
    void setMinimumValue(float value);
    float getMaximumValue() const { return MaximumValue; }
    void setMaximumValue(float value);
    engine::Sprite* getBackgroundSprite() const { return m_background.get(); }
    void setBackgroundSprite(engine::Sprite* sprite);
    engine::Sprite* getProgressSprite() const { return m_progress.get(); }
    void setProgressSprite(engine::Sprite* sprite);

    // Cuts the progress sprite's texture rectangle to the value's share of the background width.
    void layoutDraw();

protected:
    DProgressBar() = default;

private:
    float Value = 0;
    float MinimumValue = 0;
    float MaximumValue = 1;
    engine::RefPtr<engine::Sprite> m_background;
    engine::RefPtr<engine::Sprite> m_progress;
};
