#include "engine/MenuItem.h"

namespace engine {

MenuItem* MenuItem::create(Callback callback)
{
    auto* item = new MenuItem();
    if (!finishCreate(item, item->init()))
        return nullptr;
    item->setCallback(std::move(callback));
    return item;
}

bool MenuItem::init()
{
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void MenuItem::activate()
{
    if (!m_enabled || !m_callback)
        return;
    // The callback may drop the last other reference to this item (a screen closing itself).
    RefPtr<MenuItem> keep(this);
    Callback callback = m_callback;
    callback(this);
}

} // namespace engine
