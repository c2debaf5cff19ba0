// ShowGoodsLayer: the short show of a bought item. Over a translucent black layer (alpha 112) the
// title "BuyName" stands at 65 % of the window's height and the item's card at 40 %, growing in from
// scale 1.3 and full transparency to scale 1 and full opacity in 0.1 s; the layer removes itself
// after 2 s. It takes no touches. Owns its child nodes only. Frame-loop only.
#pragma once

#include "engine/LayerColor.h"

class CardSprite;

class ShowGoodsLayer : public engine::LayerColor {
public:
    static constexpr const char* kTitlePicture = "Image/BackPack/BuyName.png";
    static constexpr float kShowSeconds = 2.0f;
    static constexpr float kGrowSeconds = 0.1f;

    static ShowGoodsLayer* create(int itemNo);
    bool init(int itemNo);
    int getnItemNo() const { return nItemNo; }
    CardSprite* getpCard() const { return pCard; }

protected:
    ShowGoodsLayer() = default;

private:
    int nItemNo = 0;
    CardSprite* pCard = nullptr; // not owned: a child (null when the item makes no card)
};
