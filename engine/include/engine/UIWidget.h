// The UI-layout widgets: nodes built from our layout files (GUIReader) and found again by name.
// A widget may take touches (setTouchEnabled); the UILayer that holds a widget tree hands each touch
// to the front-most touch-enabled, enabled, visible widget under it. The widget's listener then
// hears Began, Moved, and Ended (lifted over the widget) or Canceled (lifted elsewhere).
// Widgets are placed by their centre unless the layout says otherwise. Frame-loop only.
#pragma once

#include "engine/Node.h"

#include <functional>
#include <string>
#include <type_traits>

namespace engine {

class Touch;

namespace ui {

enum class TouchEventType { Began, Moved, Ended, Canceled };

class Widget : public Node {
public:
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;

    static Widget* create();
    bool init() override;

    virtual void setTouchEnabled(bool enabled) { m_touchEnabled = enabled; }
    bool isTouchEnabled() const { return m_touchEnabled; }
    // A disabled widget takes no touches (a button shows its disabled picture).
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    bool isHighlighted() const { return m_highlighted; }

    void addTouchEventListener(TouchCallback callback) { m_listener = std::move(callback); }
    // (target->*member)(sender, type); the target is not retained.
    template <typename T>
    void addTouchEventListener(T* target, void (T::*member)(Ref*, TouchEventType))
    {
        static_assert(std::is_base_of<Ref, T>::value, "the target of a widget listener is an engine object");
        m_listener = [target, member](Ref* sender, TouchEventType type) { (target->*member)(sender, type); };
    }

    // Whether a world point falls on the widget's content rectangle.
    virtual bool hitTest(const Vec2& worldPoint) const;
    // Shown, with every ancestor shown.
    bool isShownOnStage() const;
    // The UILayer calls these for the widget that took the touch.
    virtual void handleTouch(TouchEventType type, const Touch* touch);

protected:
    Widget() = default;
    virtual void onPressStateChanged(bool /*pressed*/) {}

private:
    bool m_touchEnabled = false;
    bool m_enabled = true;
    bool m_highlighted = false;
    TouchCallback m_listener;
};

// Depth first, the root included; null when none has the name or tag.
Widget* seekWidgetByName(Widget* root, const std::string& name);
Widget* seekWidgetByTag(Widget* root, int tag);

struct Helper {
    static Widget* seekWidgetByName(Widget* root, const std::string& name) { return ui::seekWidgetByName(root, name); }
    static Widget* seekWidgetByTag(Widget* root, int tag) { return ui::seekWidgetByTag(root, tag); }
};

} // namespace ui
} // namespace engine
