/*
 * Takes one real-money purchase from the buy panel to the server's confirmation. Confirm asks the
 * server for an order; its reply comes in through OnShopReply, and _getOrderId hands the order to
 * the payment channel. When the host reports success, OnHostPaySuccess has the layer ask the
 * server about that order, and the reply to this closes the layer. The static entry points hold no
 * layer pointer but look the open layer up each time, as it may have closed meanwhile. Between the
 * steps the goods number is kept in the scene manager and the order id in the JSON data manager.
 */
#include "shop/MiBiBuyLayer.h"

#include "shop/BuyPanel.h"
#include "shop/PaymentOrder.h"

#include "protocol/MessageCatalogue.h"

#include "app/CLNetWorkManager.h"
#include "app/CLSceneManager.h"
#include "app/CLSoundManager.h"
#include "Common/Button.h"
#include "Common/CLChangeString.h"
#include "Common/RefUnits.h"
#include "Common/TiShiLayer.h"
#include "data/CardJueseDaoju.h"
#include "data/CLPlayerManager.h"
#include "data/JsonDataManager.h"
#include "data/JsonModeStyle.h"
#include "data/UserInfo.h"
#include "net/CLHostBridge.h"
#include "net/CLHostListener.h"

#include "engine/ActionEase.h"
#include "engine/ActionsInterval.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"

#include <algorithm>
#include <cstdio>

using namespace protocol;

namespace {

constexpr const char* kMoneyPicture = "Image/PublicUI/money.png";
constexpr const char* kSurePicture = "Image/BackPack/B_SureBtn.png";
constexpr const char* kCancelPicture = "Image/BackPack/B_CanceBtn.png";
constexpr int kShopPanelTag = 1002;

std::string text(const char* key)
{
    return CLChangeString::sharedChangeString()->GetChangeString(key);
}

int channel()
{
    return JsonDataManager::shardJDManager()->getnPlatformId();
}

// The host's payment callbacks reach the open layer through this listener, which the bridge keeps
// beside the login scene's.
class PaymentListener : public CLHostListener {
public:
    // Forwards to a static function, so a callback that arrives after the layer has closed touches
    // no dead object.
    void onPaySuccess(int channel, const std::string& status) override { MiBiBuyLayer::OnHostPaySuccess(channel, status); }
};

PaymentListener& paymentListener()
{
    // A single static listener outlives every layer, so the bridge's pointer stays good, and each
    // new layer registers the same address again.
    static PaymentListener listener;
    return listener;
}

} // namespace

MiBiBuyLayer* MiBiBuyLayer::createLayer(int goodsNo, int priceType, int price, bool cardAtLeft, int maxQuantity,
                                        const std::string& pageKey)
{
    auto* layer = new MiBiBuyLayer();
    if (!engine::finishCreate(layer, layer->init(goodsNo, priceType, price, cardAtLeft, maxQuantity, pageKey)))
        return nullptr;
    // The order matters: doBuyAction slides the panel that createInitUI makes. The layer is
    // returned without a parent; the caller must add it under the scene manager's buy layer parent
    // with kLayerTag, or current() will not find it and replies pass it by.
    layer->createInitUI();
    layer->doBuyAction(layer, true);
    return layer;
}

bool MiBiBuyLayer::init(int goodsNo, int priceType, int price, bool cardAtLeft, int /*maxQuantity*/,
                        const std::string& pageKey)
{
    if (!initWithColor(engine::Color4B(0, 0, 0, 191)))
        return false;
    nGoodsNo = goodsNo;
    nPriceType = priceType;
    // A negative price becomes 0, which also keeps the cast to unsigned in createInitUI from
    // printing a huge number.
    nPrice = std::max(price, 0);
    bCardAtLeft = cardAtLeft;
    nQuantity = 1;
    sCardName_path = pageKey;
    CLHostBridge::sharedHostBridge()->setPayListener(&paymentListener());
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

void MiBiBuyLayer::createInitUI()
{
    pPanel = buypanel::create(this, kPanelTag, "real-money buy layer");
    if (!pPanel)
        return;
    const engine::Size panel = pPanel->getContentSize();
    // Both branches give a place on the panel in final units, as addCard does not scale x; the
    // explanation below reuses it to stand under the card.
    const float cardX = bCardAtLeft ? refUnits(170) : panel.width / 2;
    buypanel::addCard(pPanel, nGoodsNo, cardX, "real-money buy layer");
    if (channel() == 0) {
        pExplainLabel = engine::LabelTTF::create(text("MIExplain"), "Arial", refUnits(24),
                                                 engine::Size(panel.width - refUnits(40), refUnits(60)));
        if (pExplainLabel) {
            pExplainLabel->setColor(engine::Color3B(110, 27, 0));
            pExplainLabel->setPosition(cardX, refUnits(290));
            pPanel->addChild(pExplainLabel, 3);
        }
    }
    char price[32];
    std::snprintf(price, sizeof price, "%u", static_cast<unsigned>(nPrice));
    // The price of one piece is also the total, because nQuantity is set to 1 in init.
    pSumCostLabel = buypanel::addTotal(pPanel, kMoneyPicture, price);
    // The shares lie evenly about the middle: on a panel 600 wide, confirm stands at 432 and
    // cancel at 168.
    pSureBtn = buypanel::addFootButton(pPanel, kSurePicture, 0.72f, kButtonPriority, this, &MiBiBuyLayer::confirmBtnCall, kSureTag);
    pCancelBtn = buypanel::addFootButton(pPanel, kCancelPicture, 0.28f, kButtonPriority, this, &MiBiBuyLayer::canceBtnCall);
}

void MiBiBuyLayer::doBuyAction(engine::Node* /*node*/, bool in)
{
    if (!pPanel || !in)
        return;
    const engine::Vec2 at = pPanel->getPosition();
    // Starts from the mirrored height and returns to the place buypanel::create chose: a panel
    // resting at y 480 starts at -480. Called again before the slide ends, it would take a halfway
    // point for the resting place.
    pPanel->setPosition(at.x, -at.y);
    pPanel->runAction(engine::EaseExponentialOut::create(engine::MoveTo::create(kSlideSeconds, at)));
    CLSoundManager::sharedSoundManager()->PlayEffectSound(kSlideSound);
}

bool MiBiBuyLayer::onTouchBegan(engine::Touch* /*touch*/)
{
    return isVisible();
}

// ---------------------------------------------------------------- the payment

void MiBiBuyLayer::confirmBtnCall(engine::Node* /*node*/)
{
    // Stops a quick second touch from asking for a second order. The lock opens by time alone,
    // kClickLockSeconds after the request, whether or not a reply has come.
    if (bLockClick) {
        engine::logInfo("lockClick status");
        return;
    }
    // Tested before the lock and the overlay are set, so this way out leaves nothing to undo and
    // the message shows at every touch.
    if (channel() == 0) {
        // No store channel in this build: say so rather than ask for an order nobody can pay.
        TiShiLayer::create(text("MIExplain"));
        return;
    }
    Json::Value body(Json::objectValue);
    body["no"] = nGoodsNo;
    body["num"] = nQuantity;
    CLSceneManager* manager = CLSceneManager::sharedSceneManager();
    manager->SetWaitNetLayer(true);
    // Must be stored before the request goes out: _getOrderId takes the goods number from here and
    // not from the reply.
    manager->setiBuyMoneyCardNo(nGoodsNo);
    bLockClick = true;
    scheduleOnce([this](float dt) { unLock(dt); }, kClickLockSeconds, "mibi.unlock");
    CLNetWorkManager::shardNetWorkManager()->SendRequest(CMD_PAYORDER, body);
}

void MiBiBuyLayer::unLock(float /*dt*/)
{
    bLockClick = false;
    engine::logInfo("确认按钮已经解除锁定");
}

void MiBiBuyLayer::canceBtnCall(engine::Node* /*node*/)
{
    CLSoundManager::sharedSoundManager()->PlayEffectSound(kSlideSound);
    // Leaves at once, without a slide. An order already asked for is not called back; its reply
    // finds no layer and OnShopReply only logs it.
    removeFromParentAndCleanup(true);
}

void MiBiBuyLayer::_getOrderId(const Json::Value& reply)
{
    const PaymentOrder order = PaymentOrder::read(reply);
    JsonDataManager* data = JsonDataManager::shardJDManager();
    // Kept outside the layer before the channel is called, because the later steps,
    // OnHostPaySuccess and toSerchOrder, read the order id from there.
    data->setsOrderId(order.oid);
    const int goodsNo = CLSceneManager::sharedSceneManager()->getiBuyMoneyCardNo();
    PaymentGoods goods;
    // Neither lookup is required: without an article record or user info, the name or the player
    // id keeps the value PaymentGoods starts with, and the channel is still called.
    if (const CardJueseDaoju* record = data->GetArticleFromNo(goodsNo))
        goods.goodsName = record->getsArtClassName();
    goods.goodsId = std::to_string(goodsNo);
    if (const UserInfo* user = CLPlayerManager::shardPlayerManager()->getpUserInfo())
        goods.playerId = user->getsUserID();
    if (!paymentorder::callChannel(channel(), order, goods)) {
        // The order cannot be paid in this build: the player is told, the layer stays.
        TiShiLayer::create(text("MIExplain"));
    }
}

void MiBiBuyLayer::toSerchOrder()
{
    CLNetWorkManager* session = CLNetWorkManager::shardNetWorkManager();
    // The session is dealt with before the request is sent: one that is disconnecting goes through
    // reconnectOk, any other through JumpSendMessage.
    if (session->IsDisconnecting()) {
        engine::logInfo("isDisConnect");
        session->reconnectOk(nullptr);
    } else {
        engine::logInfo("jump send");
        session->JumpSendMessage();
    }
    Json::Value body(Json::objectValue);
    body["oid"] = JsonDataManager::shardJDManager()->getsOrderId();
    CLSceneManager::sharedSceneManager()->SetWaitNetLayer(true);
    session->SendRequest(CMD_PAYORDER_OK, body);
    engine::logInfo("已经向服务器询问");
}

void MiBiBuyLayer::_searchCpServer(const Json::Value& reply)
{
    if (reply.isMember("oid"))
        engine::logInfo("服务器成功查询到，订单号为：->,%s", asStringModeStyle(reply["oid"]).c_str());
    // May destroy this layer, so it stands last, and OnShopReply uses nothing of the layer after
    // this call.
    removeFromParentAndCleanup(true);
}

// ---------------------------------------------------------------- finding the layer

MiBiBuyLayer* MiBiBuyLayer::current()
{
    engine::Node* parent = CLSceneManager::sharedSceneManager()->getpBuyLayerParent();
    // The cast also gives null when a node of another class carries the tag, so callers need just
    // the one null test.
    return parent ? dynamic_cast<MiBiBuyLayer*>(parent->getChildByTag(kLayerTag)) : nullptr;
}

void MiBiBuyLayer::OnShopReply(int msgid, const Json::Value& body)
{
    MiBiBuyLayer* layer = current();
    if (msgid == CMD_PAYORDER_REPLY) {
        // The order is dropped here, before the channel is called, so a player who has cancelled
        // is not led into a payment.
        if (!layer) {
            engine::logInfo("payment: an order came after its buy layer closed; it is not paid");
            return;
        }
        layer->_getOrderId(body);
        return;
    }
    if (msgid == CMD_PAYORDER_OK_REPLY) {
        // The layer may have closed while the server was asked; the order is then only logged, and
        // the success message appears in both cases.
        if (layer)
            layer->_searchCpServer(body);
        else if (body.isMember("oid"))
            engine::logInfo("服务器成功查询到，订单号为：->,%s", asStringModeStyle(body["oid"]).c_str());
        TiShiLayer::create(text("BuyCardSuccess"));
    }
}

void MiBiBuyLayer::OnHostPaySuccess(int payChannel, const std::string& status)
{
    engine::logInfo("payment: the channel finished order %s: %s",
                    JsonDataManager::shardJDManager()->getsOrderId().c_str(), status.c_str());
    // Only adds a log line; the steps below are the same for each channel.
    if (payChannel == 1)
        engine::logInfo("处理状态：%s", status.c_str());
    CLSceneManager* manager = CLSceneManager::sharedSceneManager();
    engine::Node* running = manager->getpRunningScene();
    if (!running) {
        engine::logInfo("节点不存在!!!");
        return;
    }
    // The shop panel must be a child of the running scene and the buy layer must be open under its
    // parent; if either is gone, no confirmation is asked for.
    MiBiBuyLayer* layer = running->getChildByTag(kShopPanelTag) ? current() : nullptr;
    if (!layer) {
        engine::logInfo("payment: the shop or its buy layer is closed; the payment is not confirmed from here");
        return;
    }
    layer->toSerchOrder();
}
