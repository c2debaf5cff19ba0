/*
 * Routes touches to the widgets below a layer and finds widgets by name or tag. A touch that
 * begins is matched to the frontmost widget under it, and that widget then receives the moves and
 * the end of the same touch, wherever the finger goes. The held widget and the touch id are set
 * and cleared together, with an id of -1 meaning that no touch is held.
 */
#include "engine/UILayer.h"

#include "engine/Touch.h"

namespace engine::ui {

namespace {

// Depth first from the front: children drawn last come first, and a child before its parent.
Widget* frontMostAt(Node* node, const Vec2& point)
{
    // A hidden node hides its whole subtree from touches, so its children are not searched.
    if (!node->isVisible())
        return nullptr;
    const auto& children = node->getChildren();
    // Children are tried without testing the parent's box first, so a child that sticks out of its
    // parent can still be hit.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (Widget* found = frontMostAt(*it, point))
            return found;
    }
    auto* widget = dynamic_cast<Widget*>(node);
    // Plain nodes, disabled widgets and widgets without touch are passed over, and the search goes
    // on to what lies behind them.
    if (widget && widget->isTouchEnabled() && widget->isEnabled() && widget->hitTest(point))
        return widget;
    return nullptr;
}

} // namespace

UILayer* UILayer::create()
{
    auto* layer = new UILayer();
    return finishCreate(layer, layer->init());
}

bool UILayer::init()
{
    if (!Layer::init())
        return false;
    setTouchEnabled(true);
    setSwallowsTouches(true);
    return true;
}

void UILayer::addWidget(Widget* widget)
{
    if (widget)
        addChild(widget);
}

void UILayer::removeWidget(Widget* widget)
{
    if (widget)
        removeChild(widget, true);
}

Widget* UILayer::getWidgetByName(const std::string& name) const
{
    for (Node* child : getChildren()) {
        // A child that is no widget casts to null, which the search answers with null. Widgets
        // below a plain node are therefore not found here, although touches do reach them.
        if (Widget* found = seekWidgetByName(dynamic_cast<Widget*>(child), name))
            return found;
    }
    return nullptr;
}

Widget* UILayer::getWidgetByTag(int tag) const
{
    for (Node* child : getChildren()) {
        if (Widget* found = seekWidgetByTag(dynamic_cast<Widget*>(child), tag))
            return found;
    }
    return nullptr;
}

Widget* UILayer::widgetForTouch(const Vec2& worldPoint) const
{
    const auto& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (Widget* found = frontMostAt(*it, worldPoint))
            return found;
    }
    return nullptr;
}

bool UILayer::onTouchBegan(Touch* touch)
{
    // One finger at a time: while a touch is held, a second one is refused and its later events
    // fail the id checks.
    if (m_touchId != -1 || !isVisible())
        return false;
    Widget* widget = widgetForTouch(touch->getLocation());
    if (!widget)
        return false;
    // The hold is recorded before the widget hears of the touch, so a listener that calls
    // forgetHeldTouches is not overruled afterwards.
    m_touched = widget;
    m_touchId = touch->getId();
    widget->handleTouch(TouchEventType::Began, touch);
    return true;
}

void UILayer::onTouchMoved(Touch* touch)
{
    if (touch->getId() == m_touchId && m_touched)
        m_touched->handleTouch(TouchEventType::Moved, touch);
}

void UILayer::onTouchEnded(Touch* touch)
{
    if (touch->getId() != m_touchId)
        return;
    // The local reference keeps the widget alive while the hold is cleared. Clearing comes before
    // the callback, so the layer is already free for a new touch when the listener runs.
    RefPtr<Widget> widget = m_touched;
    m_touched.reset();
    m_touchId = -1;
    if (!widget)
        return;
    // hitTest looks at the box alone, so visibility is asked separately: a widget hidden during
    // the press gets Canceled even with the finger over it.
    const bool over = widget->isShownOnStage() && widget->hitTest(touch->getLocation());
    widget->handleTouch(over ? TouchEventType::Ended : TouchEventType::Canceled, touch);
}

void UILayer::onTouchCancelled(Touch* touch)
{
    if (touch->getId() != m_touchId)
        return;
    RefPtr<Widget> widget = m_touched;
    m_touched.reset();
    m_touchId = -1;
    if (widget)
        widget->handleTouch(TouchEventType::Canceled, touch);
}

void UILayer::forgetHeldTouches()
{
    // Drops the hold without sending the widget an event; later events of that finger no longer
    // match the id and are ignored.
    m_touched.reset();
    m_touchId = -1;
}

} // namespace engine::ui
