// A menu item showing one of three picture nodes: the normal one, the selected one while the
// finger is on it (the normal one when there is none), and the disabled one while disabled (the
// normal one when there is none). It owns them as children, placed at its lower-left corner, and
// takes the normal picture's size. Frame-loop only.
#pragma once

#include "engine/MenuItem.h"

namespace engine {

class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr, Callback callback = nullptr);
    template <typename T>
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, T* target, void (T::*member)(Ref*))
    {
        MenuItemSprite* item = create(normal, selected, disabled);
        if (item)
            item->setTarget(target, member);
        return item;
    }
    template <typename T>
    static MenuItemSprite* create(Node* normal, Node* selected, T* target, void (T::*member)(Ref*))
    {
        return create(normal, selected, nullptr, target, member);
    }

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return m_normal.get(); }
    Node* getSelectedImage() const { return m_selectedImage.get(); }
    Node* getDisabledImage() const { return m_disabled.get(); }

    void setEnabled(bool enabled) override;
    void selected() override;
    void unselected() override;

protected:
    MenuItemSprite() = default;
    bool initWithImages(Node* normal, Node* selected, Node* disabled, Callback callback);
    void replaceImage(RefPtr<Node>& slot, Node* image);
    void updateImagesVisibility();

    RefPtr<Node> m_normal;
    RefPtr<Node> m_selectedImage;
    RefPtr<Node> m_disabled;
};

} // namespace engine
