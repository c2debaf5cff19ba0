// A tip line: a translucent black layer (0, 0, 0, 112) over the whole window with the text on a
// 640 x 80 strip at the window centre. `create` adds it to the UI host's parent node (the scene
// manager's parent node) at z 8 and it removes itself 1.0 s later; it never claims touches. Tips
// created in quick succession stack, each going 1.0 s after its own creation. Frame-loop only.
#pragma once

#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"

#include <string>

class TiShiLayer : public engine::LayerColor {
public:
    static constexpr const char* kBackground = "Image/PublicUI/Tishi_BG.png";
    static constexpr int kZOrder = 8;
    static constexpr float kShowSeconds = 1.0f;

    // Shows the tip and returns it (owned by its parent). Null when there is no parent node to show
    // it on.
    static TiShiLayer* create(const std::string& text);
    bool initWithText(const std::string& text);

    void removeUI(float dt = 0);

    engine::LabelTTF* getLabel() const { return pLabel; }

protected:
    TiShiLayer() = default;

    engine::LabelTTF* pLabel = nullptr; // not owned: a child
};
