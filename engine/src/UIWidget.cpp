/*
 * Implements the base behaviour of widgets: the hit test, the pressed state and the passing of
 * touch events to a listener. handleTouch updates the highlight first, tells subclasses through
 * onPressStateChanged when it flips, and calls the listener last. Two free functions search a
 * widget tree by name or tag.
 */
#include "engine/UIWidget.h"

#include "engine/Touch.h"

namespace engine::ui {

Widget* Widget::create()
{
    auto* widget = new Widget();
    return finishCreate(widget, widget->init());
}

bool Widget::init()
{
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void Widget::setEnabled(bool enabled)
{
    m_enabled = enabled;
    // Disabling during a press ends the pressed look at once; the listener is not told.
    if (!enabled && m_highlighted) {
        m_highlighted = false;
        onPressStateChanged(false);
    }
}

bool Widget::hitTest(const Vec2& worldPoint) const
{
    // The point is moved into the widget's own space, where its box starts at (0, 0) whatever the
    // anchor point is.
    const Vec2 local = convertToNodeSpace(worldPoint);
    return Rect(0, 0, getContentSize().width, getContentSize().height).containsPoint(local);
}

bool Widget::isShownOnStage() const
{
    // One hidden ancestor is enough to hide the widget, so the walk covers the whole parent chain.
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible())
            return false;
    }
    return true;
}

void Widget::handleTouch(TouchEventType type, const Touch* touch)
{
    RefPtr<Widget> keep(this); // the listener may remove the widget
    switch (type) {
    case TouchEventType::Began:
        m_highlighted = true;
        onPressStateChanged(true);
        break;
    case TouchEventType::Moved: {
        // Without a touch the finger counts as outside. The hook runs only when the finger crosses
        // the edge, not on every move.
        const bool inside = touch && hitTest(touch->getLocation());
        if (inside != m_highlighted) {
            m_highlighted = inside;
            onPressStateChanged(inside);
        }
        break;
    }
    case TouchEventType::Ended:
    case TouchEventType::Canceled:
        // If the finger had already slid off, the highlight is gone and the hook is not run a
        // second time.
        if (m_highlighted) {
            m_highlighted = false;
            onPressStateChanged(false);
        }
        break;
    }
    if (m_listener)
        m_listener(this, type);
}

Widget* seekWidgetByName(Widget* root, const std::string& name)
{
    if (!root)
        return nullptr;
    // The root itself is tested before its children, so with duplicate names the one met first in
    // depth-first order wins.
    if (root->getName() == name)
        return root;
    for (Node* child : root->getChildren()) {
        if (Widget* found = seekWidgetByName(dynamic_cast<Widget*>(child), name))
            return found;
    }
    return nullptr;
}

Widget* seekWidgetByTag(Widget* root, int tag)
{
    if (!root)
        return nullptr;
    // Same order as the search by name: the root first, then each child's subtree in turn.
    if (root->getTag() == tag)
        return root;
    for (Node* child : root->getChildren()) {
        if (Widget* found = seekWidgetByTag(dynamic_cast<Widget*>(child), tag))
            return found;
    }
    return nullptr;
}

} // namespace engine::ui
