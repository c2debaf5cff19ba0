// CLWaitNetLayer: the wait overlay shown while a request is outstanding: the "loading" frame
// animation spinning in the middle of the screen and the text "Waiting" under it. Made once by the
// scene manager (SetWaitNetLayer, z 10 of the parent node) and then only toggled; never destroyed.
// It claims touches (priority -100000000) only while visible, so a hidden one lets every touch
// through. Frame-loop only.
#pragma once

#include "engine/LayerColor.h"
#include "engine/Sprite.h"

namespace engine {
class LabelTTF;
}

class CLWaitNetLayer : public engine::LayerColor {
public:
    static constexpr int kTouchPriority = -100000000;
    static constexpr float kFrameDelay = 0.1f;

    static CLWaitNetLayer* create();
    bool init() override;

    bool onTouchBegan(engine::Touch* touch) override;

    engine::Sprite* getSpinner() const { return m_spinner; }
    engine::LabelTTF* getLabel() const { return m_label; }

protected:
    CLWaitNetLayer() = default;

private:
    engine::Sprite* m_spinner = nullptr; // child; null when the animation is missing
    engine::LabelTTF* m_label = nullptr; // child
};
