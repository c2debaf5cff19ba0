// BuyMoneyLayer: the display-only catalogue of real-money goods that the server's push 110 opens
// (tag 1007 of the running scene). It lists the push's "Shop5" rows [goods number, price type,
// price] two per row as the shop's currency page does, with the explain button turning a goods to
// its back; touching a goods' face only says where it can be bought ("NoDisparkMsg"). The close
// button slides the layer out and removes it.
//
// Keeps a copy of the push. Claims every touch at priority -20000 while visible; the close button
// and the table sit at -20001. Owns its child nodes only. Frame-loop only.
#pragma once

#include "engine/Layer.h"

#include <json/value.h>

class Button;
class ShopGoodsTable;

namespace engine {
class Sprite;
}

class BuyMoneyLayer : public engine::Layer {
public:
    static constexpr int kLayerTag = 1007;
    static constexpr int kLayerZOrder = 10;
    static constexpr int kTouchPriority = -20000;
    static constexpr int kInnerPriority = -20001;
    static constexpr float kSlideSeconds = 0.4f;

    static BuyMoneyLayer* create(const Json::Value& push);
    bool init(const Json::Value& push);
    void closeBtnCall(engine::Node* node);

    const Json::Value& getvReply() const { return vReply; }
    ShopGoodsTable* getpTable() const { return pTable; }
    Button* getpCloseBtn() const { return pCloseBtn; }
    bool onTouchBegan(engine::Touch* touch) override;

protected:
    BuyMoneyLayer() = default;

private:
    void removeLayer();

    Json::Value vReply;
    engine::Sprite* pBackground = nullptr; // not owned: children of this layer (all pointers)
    ShopGoodsTable* pTable = nullptr;
    Button* pCloseBtn = nullptr;
    bool bClosing = false;
};
