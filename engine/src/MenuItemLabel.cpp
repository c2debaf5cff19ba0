/*
 * Makes a menu item out of a label node, recolouring it when disabled and rescaling the item while
 * selected.
 */
#include "engine/MenuItemLabel.h"

#include "engine/Log.h"

namespace engine {

MenuItemLabel* MenuItemLabel::create(Node* label, Callback callback)
{
    if (!label) {
        logError("MenuItemLabel: no label");
        return nullptr;
    }
    auto* item = new MenuItemLabel();
    if (!finishCreate(item, item->init()))
        return nullptr;
    item->setCallback(std::move(callback));
    item->setLabel(label);
    return item;
}

void MenuItemLabel::setLabel(Node* label)
{
    if (m_label)
        removeChild(m_label.get(), true);
    m_label = label;
    if (!label)
        return;
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(Vec2(0, 0));
    addChild(label);
    // Kept so that setEnabled can put the label's own colour back.
    m_enabledColor = label->getColor();
    setContentSize(label->getContentSize());
}

void MenuItemLabel::setEnabled(bool enabled)
{
    // Compared before the base call below changes the flag.
    if (m_label && enabled != isEnabled())
        m_label->setColor(enabled ? m_enabledColor : m_disabledColor);
    MenuItem::setEnabled(enabled);
}

void MenuItemLabel::selected()
{
    if (!isEnabled())
        return;
    // Saved only on the first of repeated calls; otherwise the already scaled value would be taken
    // for the resting one.
    if (!isSelected())
        m_restScale = getScale();
    MenuItem::selected();
    setScale(m_restScale * kSelectedScale);
}

void MenuItemLabel::unselected()
{
    if (!isSelected())
        return;
    MenuItem::unselected();
    setScale(m_restScale);
}

} // namespace engine
