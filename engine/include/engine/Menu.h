// A layer of MenuItems that turns touches into button presses.
//
// The menu claims a touch that comes down on an enabled, visible item (and only then, so touches
// between the buttons fall through to what lies below), selects that item, moves the selection as
// the finger moves over other items, and on release activates the item still under the finger.
// A cancelled touch selects nothing. The menu follows one touch at a time. A menu that is disabled or
// hidden while the finger is down, or whose touch is turned off or that leaves the stage, lets the
// selection go and activates nothing for that touch. Its touch priority is -128 unless set otherwise, which must
// happen before it enters the stage (a change while running re-registers it); it swallows the
// touches it claims. A menu starts at (0, 0), spanning the window, so item positions read as
// positions in the menu's parent. Frame-loop only.
#pragma once

#include "engine/Layer.h"
#include "engine/MenuItem.h"
#include "engine/RefPtr.h"

#include <initializer_list>
#include <vector>

namespace engine {

class Menu : public Layer {
public:
    static constexpr int kDefaultTouchPriority = -128;

    static Menu* create();
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item) { return createWithArray({item}); }
    // Any number of items; null entries (a closing nullptr) are skipped.
    template <typename... Items>
    static Menu* create(MenuItem* first, Items... rest)
    {
        return createWithArray(std::vector<MenuItem*>{first, static_cast<MenuItem*>(rest)...});
    }

    bool init() override;

    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

    // Lines the items up through the menu's origin, centred, with `padding` units between them.
    void alignItemsVertically(float padding = 5);
    void alignItemsHorizontally(float padding = 5);

    // The enabled, visible item under a point in world units, or null.
    MenuItem* itemForTouch(const Vec2& worldPoint) const;
    MenuItem* getSelectedItem() const { return m_selected.get(); }

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void removeChild(Node* child, bool cleanup = true) override;

protected:
    Menu() = default;
    void forgetHeldTouches() override;

private:
    bool isShownOnStage() const;
    bool isTracking(const Touch* touch) const { return m_touchId != -1 && touch->getId() == m_touchId; }
    // The item a held touch is over, or null while the menu is disabled or hidden.
    MenuItem* itemUnderHeldTouch(const Touch* touch) const;
    void select(MenuItem* item);

    RefPtr<MenuItem> m_selected;
    int m_touchId = -1; // the touch the menu follows, -1 when none
    bool m_enabled = true;
};

} // namespace engine
