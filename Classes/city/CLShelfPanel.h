// CLShelfPanel: one shelf of the shelves scene, or its shop manager: a layer holding a one-item menu
// (at (0,0), anchor (0,0), tag No - 10000) whose picture item `pItem` (anchor (0,0), scale 0.5)
// calls the scene back, and the shelf record `pShelfData` built from the shelves reply's element.
// A shelf of style 0 shows its star strip with three stars (tags 100, 101, 102), filled for the
// stars earned; other styles show none. The panel's content size is the picture as shown (half
// its size), so anchors and percentages of the panel refer to the picture.
//
// Owns its record; `pItem` and `pMenu` are its children. The callback's target is not owned (the
// scene that owns the panel). Frame-loop only.
#pragma once

#include "data/CLShelfData.h"

#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItemSprite.h"

#include <json/value.h>

#include <memory>

class CLShelfPanel : public engine::Layer {
public:
    static constexpr int kMenuTagOffset = -10000;
    static constexpr int kStarTagBase = 100;
    static constexpr int kStarStripTag = 99;
    static constexpr int kStarCount = 3;
    static constexpr float kItemScale = 0.5f;
    static constexpr const char* kStarStrip = "Image/ShelfLayer/SL_StarsBGUnlock.png";
    static constexpr const char* kStarOn = "Image/ShelfLayer/SL_Stars_N.png";
    static constexpr const char* kStarOff = "Image/ShelfLayer/SL_Stars_D.png";

    // Null when a picture is missing. The sprites become the item's pictures (the disabled one may be null).
    static CLShelfPanel* create(const Json::Value& shelfObject, engine::Node* normalSprite,
                                engine::Node* selectedSprite, engine::Node* disabledSprite,
                                engine::MenuItem::Callback callback);
    template <typename T>
    static CLShelfPanel* create(const Json::Value& shelfObject, engine::Node* normalSprite,
                                engine::Node* selectedSprite, engine::Node* disabledSprite, T* target,
                                void (T::*callback)(engine::Ref*))
    {
        return create(shelfObject, normalSprite, selectedSprite, disabledSprite,
                      [target, callback](engine::Ref* sender) { (target->*callback)(sender); });
    }

    CLShelfData* getpShelfData() const { return pShelfData.get(); }
    engine::MenuItemSprite* getpItem() const { return pItem; }
    engine::Menu* getpMenu() const { return pMenu; }
    // The stars shown (filled ones), -1 without a star strip.
    int shownStars() const;

private:
    CLShelfPanel() = default;
    bool initPanel(const Json::Value& shelfObject, engine::Node* normal, engine::Node* selected,
                   engine::Node* disabled, engine::MenuItem::Callback callback);
    void addStars();

    std::unique_ptr<CLShelfData> pShelfData;
    engine::MenuItemSprite* pItem = nullptr; // child of pMenu
    engine::Menu* pMenu = nullptr;           // child
};
