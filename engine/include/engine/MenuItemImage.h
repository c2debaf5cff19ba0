// A menu item made from picture files: the normal, selected and disabled pictures of a
// MenuItemSprite, loaded as sprites. Frame-loop only.
#pragma once

#include "engine/MenuItemSprite.h"

#include <string>

namespace engine {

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

} // namespace engine
