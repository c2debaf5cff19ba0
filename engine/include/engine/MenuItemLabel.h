// A menu item showing a label (a TTF or bitmap-font label node, owned as a child): it grows to
// kSelectedScale while selected and takes the disabled colour while disabled. Frame-loop only.
#pragma once

#include "engine/MenuItem.h"

namespace engine {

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
