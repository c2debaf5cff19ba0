// ShopBuyLayer: the modal buy layer of the item shop. Over a translucent black layer that claims
// every touch (priority -10005) it shows the item's card, the quantity picker when the quantity can
// be changed, the balance icon of the price type with the total cost, and the confirm and cancel
// buttons (-10006; the picker's -10007). Confirm removes the layer and sends the purchase request
// 107 with the item and the quantity; cancel removes it.
//
// The quantity is always within 1 and the maximum; the maximum is at least 1 and, for a non-zero
// price, at most 99, whatever the caller passed. The total is quantity x unit price, computed in
// 64 bits. Added to the running scene (the buy layers' parent) at z 10, tag 1000000. Owns its child
// nodes only. Frame-loop only.
#pragma once

#include "engine/LayerColor.h"

#include <cstdint>
#include <string>

class Button;

namespace engine {
class LabelTTF;
class Sprite;
}

class ShopBuyLayer : public engine::LayerColor {
public:
    static constexpr int kLayerTag = 1000000;
    static constexpr int kLayerZOrder = 10;
    static constexpr int kPanelTag = 10086;
    static constexpr int kTouchPriority = -10005;
    static constexpr int kButtonPriority = -10006;
    static constexpr int kPickerPriority = -10007;
    static constexpr int kMaxQuantity = 99;
    static constexpr float kSlideSeconds = 0.4f;
    static constexpr const char* kSlideSound = "Sound/Sl_WInClose.wav";

    static ShopBuyLayer* createLayer(int itemNo, int priceType, int unitPrice, bool adjustable, int maxQuantity,
                                     const std::string& pageKey);
    bool init(int itemNo, int priceType, int unitPrice, bool adjustable, int maxQuantity, const std::string& pageKey);
    void createInitUI();
    // Slides the panel in from below the window.
    void doBuyAction(engine::Node* node, bool in);

    void plusBtnCall(engine::Node* node);
    void subBtnCall(engine::Node* node);
    void confirmBtnCall(engine::Node* node);
    void canceBtnCall(engine::Node* node);

    // The total cost of a quantity at a unit price, never negative.
    static uint64_t totalCost(int quantity, int unitPrice);

    int getnItemNo() const { return nItemNo; }
    int getnPriceType() const { return nPriceType; }
    int getnUnitPrice() const { return nUnitPrice; }
    bool getbAdjustable() const { return bAdjustable; }
    int getnQuantity() const { return nQuantity; }
    int getnMaxQuantity() const { return nMaxQuantity; }
    int getnBalance() const { return nBalance; }
    const std::string& getsBalanceIcon() const { return sBalanceIcon; }
    engine::LabelTTF* getpScollNumSprc() const { return pScollNumSprc; }
    engine::LabelTTF* getpSumCostLabel() const { return pSumCostLabel; }
    const std::string& getsCardName_path() const { return sCardName_path; }
    void setsCardName_path(const std::string& value) { sCardName_path = value; }
    engine::Sprite* getpPanel() const { return pPanel; }
    Button* getpPlusBtn() const { return pPlusBtn; }
    Button* getpSubBtn() const { return pSubBtn; }
    Button* getpSureBtn() const { return pSureBtn; }
    Button* getpCancelBtn() const { return pCancelBtn; }

    bool onTouchBegan(engine::Touch* touch) override;

protected:
    ShopBuyLayer() = default;

private:
    void showQuantity();

    int nItemNo = 0;
    int nPriceType = 0;
    int nUnitPrice = 0;
    bool bAdjustable = false;
    int nQuantity = 1;
    int nMaxQuantity = 1;
    int nBalance = 0;
    std::string sBalanceIcon;
    std::string sCardName_path;
    engine::Sprite* pPanel = nullptr;          // not owned: children of this layer (all pointers)
    engine::LabelTTF* pScollNumSprc = nullptr;
    engine::LabelTTF* pSumCostLabel = nullptr;
    Button* pPlusBtn = nullptr;
    Button* pSubBtn = nullptr;
    Button* pSureBtn = nullptr;
    Button* pCancelBtn = nullptr;
};
