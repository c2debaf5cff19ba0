/*
 * Builds one shelf, or the shop manager, as a layer around a single-item menu and keeps the record
 * parsed from its reply element. create leads to initPanel, which needs the record first, because
 * the menu's tag and the star strip are read from it. The strip hangs on the item itself, so it
 * shrinks and moves with the picture.
 */
#include "city/CLShelfPanel.h"

#include "Common/RefUnits.h"
#include "data/SaturatingInt.h"

#include "engine/Sprite.h"
#include "engine/Texture2D.h"

CLShelfPanel* CLShelfPanel::create(const Json::Value& shelfObject, engine::Node* normalSprite,
                                   engine::Node* selectedSprite, engine::Node* disabledSprite,
                                   engine::MenuItem::Callback callback)
{
    auto* panel = new CLShelfPanel();
    return engine::finishCreate(
        panel, panel->initPanel(shelfObject, normalSprite, selectedSprite, disabledSprite, std::move(callback)));
}

bool CLShelfPanel::initPanel(const Json::Value& shelfObject, engine::Node* normal, engine::Node* selected,
                             engine::Node* disabled, engine::MenuItem::Callback callback)
{
    if (!init() || !normal || !selected)
        return false;
    pShelfData = std::make_unique<CLShelfData>();
    pShelfData->initWithJson(shelfObject);

    pItem = engine::MenuItemSprite::create(normal, selected, disabled, std::move(callback));
    pItem->setAnchorPoint(engine::Vec2(0, 0));
    pItem->setPosition(engine::Vec2(0, 0));
    pItem->setScale(kItemScale);
    pMenu = engine::Menu::createWithItem(pItem);
    pMenu->setAnchorPoint(engine::Vec2(0, 0));
    pMenu->setPosition(engine::Vec2(0, 0));
    // The number comes from the reply, so an extreme negative one stops at the lowest int instead
    // of overflowing. A number of 10023 gives tag 23.
    addChild(pMenu, 0, saturatingAdd(pShelfData->getnNomber(), kMenuTagOffset));
    // The panel is as big as its picture shows, so anchors and percentages refer to the picture.
    const engine::Size item = pItem->getContentSize();
    setContentSize(engine::Size(item.width * kItemScale, item.height * kItemScale));
    if (pShelfData->getnStyle() == 0)
        addStars();
    return true;
}

void CLShelfPanel::addStars()
{
    engine::Sprite* strip = engine::Sprite::create(kStarStrip);
    if (!strip)
        return;
    // This is the item's unscaled size: the strip is a child of the item, whose scale halves both
    // together.
    const engine::Size item = pItem->getContentSize();
    strip->setPosition(engine::Vec2(item.width * 0.25f, item.height * 0.5f));
    pItem->addChild(strip, 1, kStarStripTag);
    const float middle = strip->getContentSize().height * 0.5f;
    for (int k = 0; k < kStarCount; ++k) {
        engine::Sprite* star = engine::Sprite::create(k < pShelfData->getnStars() ? kStarOn : kStarOff);
        if (!star)
            continue;
        // The centres lie at 40, 95 and 150 reference units. With two stars earned, k = 0 and 1
        // are filled and k = 2 is not.
        star->setPosition(engine::Vec2(refUnits(40.0f + 55.0f * static_cast<float>(k)), middle));
        strip->addChild(star, 1, kStarTagBase + k);
    }
}

int CLShelfPanel::shownStars() const
{
    engine::Node* strip = pItem ? pItem->getChildByTag(kStarStripTag) : nullptr;
    if (!strip)
        return -1;
    int filled = 0;
    for (int k = 0; k < kStarCount; ++k) {
        auto* star = strip->getChildByTag<engine::Sprite>(kStarTagBase + k);
        // Counts by picture path, so renaming the filled star's file means changing this text too.
        if (star && star->getTexture() && star->getTexture()->getPath().find("SL_Stars_N") != std::string::npos)
            ++filled;
    }
    return filled;
}
