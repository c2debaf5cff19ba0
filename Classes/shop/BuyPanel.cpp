/*
 * Builds the shared parts of a buy panel on a layer given by the caller. create comes first and
 * its result must be tested, because the other functions use the panel without a check. The pieces
 * stack by z order: the strip at 0, card, icon and total at 1, title at 2.
 */
#include "shop/BuyPanel.h"

#include "Common/CardSprite.h"
#include "Common/RefUnits.h"

#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

namespace buypanel {
namespace {

constexpr const char* kPanelPicture = "Image/BackPack/B_BuyBg.png";
constexpr const char* kStripPicture = "Image/BackPack/B_BuyBtn.png";
constexpr const char* kTitlePicture = "Image/BackPack/B_BuyTitle.png";
constexpr float kStripY = 223;
constexpr float kCardY = 450;

} // namespace

engine::Sprite* create(engine::Node* layer, int tag, const char* owner)
{
    engine::Sprite* panel = engine::Sprite::create(kPanelPicture);
    if (!panel) {
        engine::logWarning("%s: %s is missing", owner, kPanelPicture);
        return nullptr;
    }
    const engine::Size win = engine::Director::getInstance().getWinSize();
    panel->setPosition(win.width / 2, win.height / 2);
    layer->addChild(panel, 0, tag);
    const engine::Size size = panel->getContentSize();
    if (engine::Sprite* strip = engine::Sprite::create(kStripPicture)) {
        // Adding half the strip's width puts its left end at 125 units whatever the picture's
        // size: a strip 300 wide has its centre at 275.
        strip->setPosition(refUnits(125) + strip->getContentSize().width / 2, refUnits(kStripY));
        panel->addChild(strip, 0);
    }
    if (engine::Sprite* title = engine::Sprite::create(kTitlePicture)) {
        title->setPosition(size.width / 2, size.height - title->getContentSize().height / 2);
        panel->addChild(title, 2);
    }
    return panel;
}

void addCard(engine::Sprite* panel, int goodsNo, float x, const char* owner)
{
    CardSprite* card = CardSprite::create(goodsNo);
    if (!card) {
        engine::logWarning("%s: goods %d makes no card", owner, goodsNo);
        return;
    }
    // x is used as given while the height is scaled here, so a caller that thinks in reference
    // units must pass x through refUnits itself.
    card->setPosition(x, refUnits(kCardY));
    card->setScale(0.8f);
    panel->addChild(card, 1);
}

engine::LabelTTF* addTotal(engine::Sprite* panel, const std::string& icon, const std::string& total)
{
    if (!icon.empty()) {
        if (engine::Sprite* sprite = engine::Sprite::create(icon)) {
            sprite->setPosition(refUnits(180), refUnits(kStripY));
            panel->addChild(sprite, 1);
        }
    }
    engine::LabelTTF* label = engine::LabelTTF::create(total, "Arial", refUnits(50));
    if (label) {
        // The label is centred on this point, so a longer total grows to both sides, towards the
        // icon at 180 as well.
        label->setPosition(refUnits(330), refUnits(kStripY));
        panel->addChild(label, 1);
    }
    return label;
}

} // namespace buypanel
