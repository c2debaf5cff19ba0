// The base of a Menu's buttons: a node with an enabled flag, a selected state (the finger is on it)
// and a callback that runs when the menu activates it; the callback gets the item as sender. The
// kinds that show something are MenuItemSprite, MenuItemImage and MenuItemLabel. Frame-loop only.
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

} // namespace engine
