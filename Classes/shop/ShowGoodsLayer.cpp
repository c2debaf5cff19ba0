/*
 * Shows a bought item for a short time over a darkened screen. init adds the title and the card,
 * starts the card's growing and fading, and gives the layer a delayed action that removes it, so
 * the creator need not take it down.
 */
#include "shop/ShowGoodsLayer.h"

#include "app/CLSceneManager.h"
#include "Common/CardSprite.h"

#include "engine/ActionsComposite.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

ShowGoodsLayer* ShowGoodsLayer::create(int itemNo)
{
    auto* layer = new ShowGoodsLayer();
    return engine::finishCreate(layer, layer->init(itemNo));
}

bool ShowGoodsLayer::init(int itemNo)
{
    if (!initWithColor(engine::Color4B(0, 0, 0, 112)))
        return false;
    nItemNo = itemNo;
    const engine::Size win = engine::Director::getInstance().getWinSize();
    if (engine::Sprite* title = engine::Sprite::create(kTitlePicture)) {
        title->setPosition(CLSceneManager::GetProportionPon2(win, 50, 65));
        addChild(title, 1);
    }
    // A missing title or card does not fail init: the layer still shows and still removes itself.
    pCard = CardSprite::create(itemNo);
    if (pCard) {
        pCard->setPosition(CLSceneManager::GetProportionPon2(win, 50, 40));
        pCard->setScale(1.3f);
        // Lets the card's child nodes follow its opacity; without it they would stand fully
        // visible while the card fades in.
        pCard->setCascadeOpacityEnabled(true);
        pCard->setOpacity(0);
        addChild(pCard, 1);
        pCard->runAction(engine::Spawn::create(engine::FadeTo::create(kGrowSeconds, 255),
                                               engine::ScaleTo::create(kGrowSeconds, 1.0f)));
    } else {
        engine::logWarning("shop: bought item %d makes no card to show", itemNo);
    }
    runAction(engine::Sequence::create(engine::DelayTime::create(kShowSeconds), engine::RemoveSelf::create()));
    return true;
}
