#include "engine/Menu.h"

#include "engine/Director.h"
#include "engine/Touch.h"

#include <algorithm>

namespace engine {

Menu* Menu::create()
{
    return createWithArray({});
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items)
{
    auto* menu = new Menu();
    if (!menu->init()) {
        delete menu;
        return nullptr;
    }
    int z = 0;
    for (MenuItem* item : items)
        if (item)
            menu->addChild(item, z++);
    menu->autorelease();
    return menu;
}

bool Menu::init()
{
    if (!Layer::init())
        return false;
    setTouchPriority(kDefaultTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    setPosition(Vec2(0, 0));
    return true;
}

bool Menu::isShownOnStage() const
{
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible())
            return false;
    return true;
}

MenuItem* Menu::itemForTouch(const Vec2& worldPoint) const
{
    const Vec2 local = convertToNodeSpace(worldPoint);
    const auto& children = getChildren();
    // The item drawn on top wins.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->rect().containsPoint(local))
            return item;
    }
    return nullptr;
}

void Menu::select(MenuItem* item)
{
    if (m_selected == item)
        return;
    if (m_selected)
        m_selected->unselected();
    m_selected = item;
    if (item)
        item->selected();
}

bool Menu::onTouchBegan(Touch* touch)
{
    if (m_tracking || !m_enabled || !isShownOnStage())
        return false;
    MenuItem* item = itemForTouch(touch->getLocation());
    if (!item)
        return false;
    m_tracking = true;
    select(item);
    return true;
}

void Menu::onTouchMoved(Touch* touch)
{
    if (!m_tracking)
        return;
    select(itemForTouch(touch->getLocation()));
}

void Menu::onTouchEnded(Touch* touch)
{
    if (!m_tracking)
        return;
    m_tracking = false;
    // The item's callback may remove this menu, or the item, from the stage.
    RefPtr<Menu> keep(this);
    RefPtr<MenuItem> item = itemForTouch(touch->getLocation()) == m_selected.get() ? m_selected : RefPtr<MenuItem>();
    select(nullptr);
    if (item)
        item->activate();
}

void Menu::onTouchCancelled(Touch* /*touch*/)
{
    m_tracking = false;
    select(nullptr);
}

void Menu::onExit()
{
    m_tracking = false;
    select(nullptr);
    Layer::onExit();
}

void Menu::removeChild(Node* child, bool cleanup)
{
    if (child && child == m_selected.get()) {
        m_selected->unselected();
        m_selected.reset();
    }
    Layer::removeChild(child, cleanup);
}

void Menu::alignItemsVertically(float padding)
{
    const auto& children = getChildren();
    float height = -padding;
    for (Node* child : children)
        height += child->getContentSize().height * child->getScaleY() + padding;
    float y = height / 2;
    for (Node* child : children) {
        const float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(Vec2(0, y - h / 2));
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding)
{
    const auto& children = getChildren();
    float width = -padding;
    for (Node* child : children)
        width += child->getContentSize().width * child->getScaleX() + padding;
    float x = -width / 2;
    for (Node* child : children) {
        const float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(Vec2(x + w / 2, 0));
        x += w + padding;
    }
}

} // namespace engine
