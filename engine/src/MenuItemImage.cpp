/*
 * Builds a menu item from picture names, of which only the normal one is required.
 */
#include "engine/MenuItemImage.h"

#include "engine/Log.h"
#include "engine/Sprite.h"

namespace engine {

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Callback callback)
{
    Sprite* normalSprite = Sprite::create(normal);
    if (!normalSprite) {
        logError("MenuItemImage: picture %s missing", normal.c_str());
        return nullptr;
    }
    // An empty name means no picture for that state and is not reported as missing.
    Sprite* selectedSprite = selected.empty() ? nullptr : Sprite::create(selected);
    Sprite* disabledSprite = disabled.empty() ? nullptr : Sprite::create(disabled);
    // A missing optional picture is logged but the item is still made, and it shows the normal
    // image in that state.
    if (!selected.empty() && !selectedSprite)
        logError("MenuItemImage: selected picture %s missing", selected.c_str());
    if (!disabled.empty() && !disabledSprite)
        logError("MenuItemImage: disabled picture %s missing", disabled.c_str());
    auto* item = new MenuItemImage();
    return finishCreate(item, item->initWithImages(normalSprite, selectedSprite, disabledSprite, std::move(callback)));
}

} // namespace engine
