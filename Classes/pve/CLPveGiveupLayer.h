// CLPveGiveupLayer: the give-up confirmation over a running stage: a dimmed layer (0, 0, 0, 100)
// that claims every touch while visible (priority -1000000) with the dialog, "GoOnAnwser" (button
// 0: close, the stage goes on, its timer never stopped) and "GiveUpAnwser" (button 1: back to the
// shelves). Its parent must be the stage. Owns its child nodes. Frame-loop only.
#pragma once

#include "Common/Button.h"

#include "engine/LayerColor.h"

class CLPveGiveupLayer : public engine::LayerColor {
public:
    static constexpr int kTouchPriority = -1000000;

    static CLPveGiveupLayer* create();
    bool init() override;

    void onGiveupMenuPress(engine::Node* item);
    bool onTouchBegan(engine::Touch* touch) override;

    Button* getButton(int index) const { return index == 0 ? pGoOn : index == 1 ? pGiveUp : nullptr; }

protected:
    CLPveGiveupLayer() = default;

private:
    Button* pGoOn = nullptr;   // child
    Button* pGiveUp = nullptr; // child
};
