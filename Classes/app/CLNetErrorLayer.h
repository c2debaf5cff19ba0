// CLNetErrorLayer: a network-error panel over a dimmed screen (black at opacity 100): a background
// with a message from the string table, a title picture and a close button. The panel pops in from
// scale 0.05 to 1 in 0.3 s and shakes briefly. Closing calls SetNetErrorLayer(false), which removes
// it. It claims touches (priority -100000002; its close button's menu -100000005) only while
// visible. Made by the scene manager on demand; lives until closed or replaced. Frame-loop only.
#pragma once

#include "engine/LayerColor.h"
#include "engine/Sprite.h"

#include <string>

namespace engine {
class LabelTTF;
class Menu;
}

class CLNetErrorLayer : public engine::LayerColor {
public:
    static constexpr int kTouchPriority = -100000002;
    static constexpr int kCloseMenuPriority = -100000005;

    static CLNetErrorLayer* create(const std::string& textKey);
    bool init(const std::string& textKey);

    bool onTouchBegan(engine::Touch* touch) override;
    void closeCallback(engine::Ref* sender);

    engine::Sprite* getPanel() const { return m_panel; }
    engine::LabelTTF* getMessage() const { return m_message; }
    engine::Menu* getCloseMenu() const { return m_closeMenu; }

protected:
    CLNetErrorLayer() = default;

private:
    engine::Sprite* m_panel = nullptr;     // child
    engine::LabelTTF* m_message = nullptr; // child of the panel
    engine::Menu* m_closeMenu = nullptr;   // child of the panel
};
