#include "engine/MenuItem.h"

#include "engine/Log.h"
#include "engine/Sprite.h"

namespace engine {

// --- MenuItem ---

MenuItem* MenuItem::create(Callback callback)
{
    auto* item = new MenuItem();
    if (!item->init()) {
        delete item;
        return nullptr;
    }
    item->setCallback(std::move(callback));
    item->autorelease();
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

// --- MenuItemSprite ---

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback callback)
{
    auto* item = new MenuItemSprite();
    if (!item->initWithImages(normal, selected, disabled, std::move(callback))) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemSprite::initWithImages(Node* normal, Node* selected, Node* disabled, Callback callback)
{
    if (!MenuItem::init())
        return false;
    if (!normal) {
        logError("MenuItemSprite: no normal image");
        return false;
    }
    setCallback(std::move(callback));
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(RefPtr<Node>& slot, Node* image)
{
    if (slot == image)
        return;
    if (slot)
        removeChild(slot.get(), true);
    slot = image;
    if (image) {
        image->setAnchorPoint(Vec2(0, 0));
        image->setPosition(Vec2(0, 0));
        addChild(image);
    }
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image)
{
    replaceImage(m_normal, image);
    if (m_normal)
        setContentSize(m_normal->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) { replaceImage(m_selectedImage, image); }
void MenuItemSprite::setDisabledImage(Node* image) { replaceImage(m_disabled, image); }

void MenuItemSprite::updateImagesVisibility()
{
    Node* shown = m_normal.get();
    if (!isEnabled() && m_disabled)
        shown = m_disabled.get();
    else if (isEnabled() && isSelected() && m_selectedImage)
        shown = m_selectedImage.get();
    for (Node* image : {m_normal.get(), m_selectedImage.get(), m_disabled.get()})
        if (image)
            image->setVisible(image == shown);
}

void MenuItemSprite::setEnabled(bool enabled)
{
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::selected()
{
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected()
{
    MenuItem::unselected();
    updateImagesVisibility();
}

// --- MenuItemImage ---

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Callback callback)
{
    Sprite* normalSprite = Sprite::create(normal);
    if (!normalSprite) {
        logError("MenuItemImage: picture %s missing", normal.c_str());
        return nullptr;
    }
    Sprite* selectedSprite = selected.empty() ? nullptr : Sprite::create(selected);
    Sprite* disabledSprite = disabled.empty() ? nullptr : Sprite::create(disabled);
    if (!selected.empty() && !selectedSprite)
        logError("MenuItemImage: selected picture %s missing", selected.c_str());
    if (!disabled.empty() && !disabledSprite)
        logError("MenuItemImage: disabled picture %s missing", disabled.c_str());
    auto* item = new MenuItemImage();
    if (!item->initWithImages(normalSprite, selectedSprite, disabledSprite, std::move(callback))) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

// --- MenuItemLabel ---

MenuItemLabel* MenuItemLabel::create(Node* label, Callback callback)
{
    if (!label) {
        logError("MenuItemLabel: no label");
        return nullptr;
    }
    auto* item = new MenuItemLabel();
    if (!item->init()) {
        delete item;
        return nullptr;
    }
    item->setCallback(std::move(callback));
    item->setLabel(label);
    item->autorelease();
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
    m_enabledColor = label->getColor();
    setContentSize(label->getContentSize());
}

void MenuItemLabel::setEnabled(bool enabled)
{
    if (m_label && enabled != isEnabled())
        m_label->setColor(enabled ? m_enabledColor : m_disabledColor);
    MenuItem::setEnabled(enabled);
}

void MenuItemLabel::selected()
{
    if (!isEnabled())
        return;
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
