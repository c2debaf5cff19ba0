// MiBiBuyLayer: the confirmation layer of a real-money purchase (goods of price type 3 on the
// shop's currency page). Over a translucent black layer that claims every touch (-10005) it shows
// the goods' card, the price in real money and the confirm and cancel buttons (-10006); without a
// store channel (channel 0) it explains that no payment is possible and sends nothing.
//
// The payment, step by step: confirm asks the server for an order (request 121; the button is
// locked for 1.0 s after each confirm), the order reply (122) hands the order to the channel's
// payment method through the host bridge, the host's success callback (on the frame loop) asks the
// server to confirm the order (request 123), and the confirmation (124) removes this layer and shows
// the success tip. The server credits the purchase; the client changes no balance here.
//
// The layer is added to the running scene (the buy layers' parent) at z 10, tag 1000000 while the
// shop is open; the replies and the host's callback find it there and do nothing (logged) when it
// or the shop is gone. Owns its child nodes only. Frame-loop only.
#pragma once

#include "engine/LayerColor.h"

#include <json/value.h>

#include <string>

class Button;

namespace engine {
class LabelTTF;
class Sprite;
}

class MiBiBuyLayer : public engine::LayerColor {
public:
    static constexpr int kLayerTag = 1000000;
    static constexpr int kPanelTag = 10086;
    static constexpr int kSureTag = 10010;
    static constexpr int kTouchPriority = -10005;
    static constexpr int kButtonPriority = -10006;
    static constexpr float kClickLockSeconds = 1.0f;
    static constexpr float kSlideSeconds = 0.4f;
    static constexpr const char* kSlideSound = "Sound/Sl_WInClose.wav";

    static MiBiBuyLayer* createLayer(int goodsNo, int priceType, int price, bool cardAtLeft, int maxQuantity,
                                     const std::string& pageKey);
    bool init(int goodsNo, int priceType, int price, bool cardAtLeft, int maxQuantity, const std::string& pageKey);
    void createInitUI();
    void doBuyAction(engine::Node* node, bool in);

    void confirmBtnCall(engine::Node* node = nullptr);
    void canceBtnCall(engine::Node* node = nullptr);
    // The end of the click lock.
    void unLock(float dt = 0);
    // The order reply: the order goes to the channel's payment method.
    void _getOrderId(const Json::Value& order);
    // The channel reported the payment done: ask the server to confirm the order.
    void toSerchOrder();
    // The server confirmed the order.
    void _searchCpServer(const Json::Value& reply);

    // The replies the open shop hands on (122, 124), and the host's payment callback: each finds
    // the layer under the buy layers' parent, or logs why nothing happens.
    static void OnShopReply(int msgid, const Json::Value& body);
    static void OnHostPaySuccess(int channel, const std::string& status);
    // The layer under the buy layers' parent, or null.
    static MiBiBuyLayer* current();

    int getnGoodsNo() const { return nGoodsNo; }
    int getnPriceType() const { return nPriceType; }
    int getnPrice() const { return nPrice; }
    int getnQuantity() const { return nQuantity; }
    bool getbLockClick() const { return bLockClick; }
    engine::LabelTTF* getpSumCostLabel() const { return pSumCostLabel; }
    engine::LabelTTF* getpScollNumSprc() const { return pScollNumSprc; }
    engine::LabelTTF* getpExplainLabel() const { return pExplainLabel; }
    const std::string& getsCardName_path() const { return sCardName_path; }
    void setsCardName_path(const std::string& value) { sCardName_path = value; }
    engine::Sprite* getpPanel() const { return pPanel; }
    Button* getpSureBtn() const { return pSureBtn; }
    Button* getpCancelBtn() const { return pCancelBtn; }

    bool onTouchBegan(engine::Touch* touch) override;

protected:
    MiBiBuyLayer() = default;

private:
    int nGoodsNo = 0;
    int nPriceType = 0;
    int nPrice = 0;
    bool bCardAtLeft = false;
    int nQuantity = 1;
    bool bLockClick = false;
    std::string sCardName_path;
    engine::Sprite* pPanel = nullptr;          // not owned: children of this layer (all pointers)
    engine::LabelTTF* pSumCostLabel = nullptr;
    engine::LabelTTF* pScollNumSprc = nullptr; // no quantity picker here: stays null
    engine::LabelTTF* pExplainLabel = nullptr;
    Button* pSureBtn = nullptr;
    Button* pCancelBtn = nullptr;
};
