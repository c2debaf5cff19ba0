// The buttons of a Menu. A MenuItem is a node with an enabled flag, a selected state (the finger is
// on it) and a callback that runs when the menu activates it; the callback gets the item as sender.
// MenuItemSprite shows a normal, a selected and a disabled picture node (it owns them as children);
// MenuItemImage makes those from picture files; MenuItemLabel shows a label that grows while
// selected and turns grey while disabled. Frame-loop only.
//
// Target and member callbacks store the target without retaining it: the target (usually the
// screen holding the menu) must outlive the item or clear the callback.
#pragma once

#include "engine/Node.h"
#include "engine/RefPtr.h"

#include <functional>
#include <string>

namespace engine {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create(Callback callback = nullptr);
    bool init() override;

    void setCallback(Callback callback) { m_callback = std::move(callback); }
    template <typename T>
    void setTarget(T* target, void (T::*member)(Ref*))
    {
        m_callback = target && member ? Callback([target, member](Ref* sender) { (target->*member)(sender); }) : nullptr;
    }
    bool hasCallback() const { return static_cast<bool>(m_callback); }

    virtual void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    bool isSelected() const { return m_selected; }
    virtual void selected() { m_selected = true; }
    virtual void unselected() { m_selected = false; }
    // Runs the callback when enabled.
    virtual void activate();
    // The area that takes touches, in the parent's (the menu's) space.
    virtual Rect rect() const { return getBoundingBox(); }

protected:
    MenuItem() = default;

private:
    Callback m_callback;
    bool m_enabled = true;
    bool m_selected = false;
};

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

class MenuItemImage : public MenuItemSprite {
public:
    // Null (logged) when the normal picture is missing; a missing selected or disabled picture is
    // logged and left out.
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled = "", Callback callback = nullptr);
    template <typename T>
    static MenuItemImage* create(const std::string& normal, const std::string& selected, T* target,
                                 void (T::*member)(Ref*))
    {
        MenuItemImage* item = create(normal, selected);
        if (item)
            item->setTarget(target, member);
        return item;
    }
    template <typename T>
    static MenuItemImage* create(const std::string& normal, const std::string& selected, const std::string& disabled,
                                 T* target, void (T::*member)(Ref*))
    {
        MenuItemImage* item = create(normal, selected, disabled);
        if (item)
            item->setTarget(target, member);
        return item;
    }

protected:
    MenuItemImage() = default;
};

class MenuItemLabel : public MenuItem {
public:
    static constexpr float kSelectedScale = 1.2f;

    static MenuItemLabel* create(Node* label, Callback callback = nullptr);
    template <typename T>
    static MenuItemLabel* create(Node* label, T* target, void (T::*member)(Ref*))
    {
        MenuItemLabel* item = create(label);
        if (item)
            item->setTarget(target, member);
        return item;
    }

    Node* getLabel() const { return m_label.get(); }
    void setLabel(Node* label);
    void setDisabledColor(const Color3B& color) { m_disabledColor = color; }
    const Color3B& getDisabledColor() const { return m_disabledColor; }

    void setEnabled(bool enabled) override;
    void selected() override;
    void unselected() override;

private:
    MenuItemLabel() = default;

    RefPtr<Node> m_label;
    Color3B m_disabledColor = Color3B(126, 126, 126);
    Color3B m_enabledColor = Color3B::WHITE;
    float m_restScale = 1;
};

} // namespace engine
