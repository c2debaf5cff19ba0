// A layer that holds widget trees and hands them touches: on touch-down the front-most widget
// under the touch that is touch-enabled, enabled and shown takes it (the layer claims and swallows
// the touch); when no widget is hit the touch passes on to lower handlers. Set the touch priority
// before the layer enters the stage. Frame-loop only.
#pragma once

#include "engine/Layer.h"
#include "engine/UIWidget.h"

#include <string>

namespace engine::ui {

class UILayer : public Layer {
public:
    static UILayer* create();
    bool init() override;

    void addWidget(Widget* widget);
    void removeWidget(Widget* widget);
    // Searches every widget tree of the layer.
    Widget* getWidgetByName(const std::string& name) const;
    Widget* getWidgetByTag(int tag) const;
    // The front-most widget that would take a touch at a world point; null when none.
    Widget* widgetForTouch(const Vec2& worldPoint) const;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

protected:
    UILayer() = default;
    // Turning touch off or leaving the stage lets the widget of the touch in progress go.
    void forgetHeldTouches() override;

private:
    RefPtr<Widget> m_touched; // the widget of the touch in progress
    int m_touchId = -1;
};

} // namespace engine::ui
