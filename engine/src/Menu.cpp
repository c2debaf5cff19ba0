/*
 * Follows one touch at a time over a set of menu items. onTouchBegan takes a touch that lands on
 * an enabled item, onTouchMoved moves the highlight to whichever item is under it, and
 * onTouchEnded activates the item if the touch ends on the highlighted one. m_touchId is -1 while
 * no touch is held, and m_selected is the highlighted item, which can be null during a held touch.
 */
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
    if (!finishCreate(menu, menu->init()))
        return nullptr;
    // Null entries use up no z: {a, null, b} puts a at 0 and b at 1, so later items lie on top.
    int z = 0;
    for (MenuItem* item : items)
        if (item)
            menu->addChild(item, z++);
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
    // Checks the ancestors too, because a hidden parent hides the menu without changing the menu's
    // own flag.
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible())
            return false;
    return true;
}

MenuItem* Menu::itemForTouch(const Vec2& worldPoint) const
{
    // The children's rectangles are compared in the menu's own space, so the touch is converted
    // first.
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
    // A second finger is refused while one is followed.
    if (m_touchId != -1 || !m_enabled || !isShownOnStage())
        return false;
    MenuItem* item = itemForTouch(touch->getLocation());
    if (!item)
        return false;
    m_touchId = touch->getId();
    select(item);
    return true;
}

MenuItem* Menu::itemUnderHeldTouch(const Touch* touch) const
{
    if (!m_enabled || !isShownOnStage())
        return nullptr;
    return itemForTouch(touch->getLocation());
}

void Menu::onTouchMoved(Touch* touch)
{
    // A touch this menu no longer follows (it let it go on leaving the stage) moves nothing.
    if (isTracking(touch))
        select(itemUnderHeldTouch(touch));
}

void Menu::onTouchEnded(Touch* touch)
{
    if (!isTracking(touch))
        return;
    m_touchId = -1;
    // The item's callback may remove this menu, or the item, from the stage.
    RefPtr<Menu> keep(this);
    MenuItem* under = itemUnderHeldTouch(touch);
    // Only the item already highlighted counts, so a touch that ends over an item no move has
    // reported activates nothing.
    RefPtr<MenuItem> item = under && under == m_selected.get() ? m_selected : RefPtr<MenuItem>();
    // The item returns to its resting look before its callback runs.
    select(nullptr);
    if (item)
        item->activate();
}

void Menu::onTouchCancelled(Touch* touch)
{
    if (!isTracking(touch))
        return;
    m_touchId = -1;
    select(nullptr);
}

void Menu::forgetHeldTouches()
{
    m_touchId = -1;
    select(nullptr);
}

void Menu::removeChild(Node* child, bool cleanup)
{
    if (child && child == m_selected.get()) {
        // The highlight goes but the touch stays tracked, so a later move can still select another
        // item.
        m_selected->unselected();
        m_selected.reset();
    }
    Layer::removeChild(child, cleanup);
}

void Menu::alignItemsVertically(float padding)
{
    const auto& children = getChildren();
    // Starts at -padding because n items have n - 1 gaps. Two items 40 high with padding 10 give
    // 90: y starts at 45, the centres land at 25 and -25.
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
    // Runs from the left edge rightwards; positions are centres, which fits the centred anchor set
    // in MenuItem::init.
    float x = -width / 2;
    for (Node* child : children) {
        const float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(Vec2(x + w / 2, 0));
        x += w + padding;
    }
}

} // namespace engine
