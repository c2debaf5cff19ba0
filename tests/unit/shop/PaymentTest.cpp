// Buying with real money: the click lock of the confirm button, the order reply handed to each
// channel's payment method in that channel's order of arguments, the host's success callback on
// the frame loop asking for the confirmation, the confirmation's tip, what happens when the shop or
// the layer is gone, and the real-money catalogue of push 110.
#include "ShopFixture.h"

#include "Common/Button.h"

#include "data/JsonDataManager.h"
#include "net/CLHostNative.h"

#include "engine/MainThreadQueue.h"

#include <thread>

namespace shoptest {
namespace {

using Payment = ShopTest;

// The shop on its currency page with the real-money buy layer of goods 63 open.
MiBiBuyLayer* openRealMoneyLayer(ShopTest& test)
{
    (void)test;
    // touchGoods takes a position in the page, not a goods number. Position 1 of the fixture's
    // shop2 is goods 63, priced at 6 with type 3, so the touch leads to the real-money layer and
    // not to ShopBuyLayer. Reordering those two rows in the catalogue would break the tests that
    // use this helper.
    ShopLayer* shop = ShopLayer::current();
    // Returning null lets the caller's ASSERT_NE end the test with a clear failure instead of a
    // crash on a missing shop or page.
    if (!shop || !shop->getpCurPage())
        return nullptr;
    shop->getpCurPage()->touchGoods(1);
    return MiBiBuyLayer::current();
}

// Carries every field the channels' argument lists draw on. The amount is the number 6, which
// channel 1 receives as the text "6" and channels 2 and 3 as an integer.
const char* kFullOrder =
    R"({"msgid":122,"result":0,"oid":"ord-1","oidkey":"key-1","oidcoin":6,"ui_id":"chan-u1",)"
    R"("access_token":"tok","callbackurl":"http://127.0.0.1:1/pay"})";

std::vector<std::string> texts(const std::vector<HostValue>& args)
{
    // Integers get a "#" in front so that the type of an argument is compared along with its
    // value: the integer 6 becomes "#6" and cannot pass for the text "6".
    std::vector<std::string> out;
    for (const HostValue& v : args)
        out.push_back(v.kind == HostValue::Kind::Integer ? "#" + std::to_string(v.integer) : v.text);
    return out;
}

TEST_F(Payment, TwoConfirmTapsWithinTheLockSendOneOrderRequest)
{
    openShop(2);
    MiBiBuyLayer* layer = openRealMoneyLayer(*this);
    ASSERT_NE(layer, nullptr);
    layer->confirmBtnCall();
    // Half a second is still inside the lock, so the second tap must be swallowed.
    advance(0.5f);
    layer->confirmBtnCall();
    // sentOf reads everything sent so far and keeps only number 121. The requests read here are
    // gone from the peer, so the count of one further down covers the third tap alone and not the
    // first one again.
    std::vector<Json::Value> orders = sentOf(121);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0]["no"].asInt(), 63);
    EXPECT_EQ(orders[0]["num"].asInt(), 1);
    EXPECT_EQ(manager()->getiBuyMoneyCardNo(), 63);
    // After the lock a new confirm goes out (a refused order may be asked again).
    advance(0.6f);
    // By now 1.1 s have passed since the first tap (0.5 + 0.6), and the lock must have opened by
    // itself, without an order reply.
    EXPECT_FALSE(layer->getbLockClick());
    layer->confirmBtnCall();
    EXPECT_EQ(sentOf(121).size(), 1u);
}

TEST_F(Payment, EachChannelGetsTheOrderInItsOwnArgumentOrder)
{
    // The expected arguments are written in the form texts() produces, so "63" is a text argument
    // and "#6" an integer one. Moving an entry changes which parameter of the host's method it is
    // checked against.
    struct Case {
        int channel;
        const char* order;
        const char* method;
        std::vector<std::string> args;
    } cases[] = {
        {1, kFullOrder, "setpayinfo",
         {"6张购物卡", "63", "6", "u1", "tok", "ord-1", "chan-u1", "http://127.0.0.1:1/pay"}},
        {2, kFullOrder, "buyOnline", {"ord-1", "key-1", "#6"}},
        {3, kFullOrder, "buyOnline", {"ord-1", "u1", "6张购物卡", "#6"}},
        // No amount: 0 for the integer channels, an empty text for channel 1.
        {1, R"({"msgid":122,"result":0,"oid":"ord-2"})", "setpayinfo", {"6张购物卡", "63", "", "u1", "", "ord-2", "", ""}},
        {2, R"({"msgid":122,"result":0,"oid":"ord-2"})", "buyOnline", {"ord-2", "", "#0"}},
        {3, R"({"msgid":122,"result":0,"oid":"ord-2"})", "buyOnline", {"ord-2", "u1", "6张购物卡", "#0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "channel " << c.channel << " " << c.order);
        // The channel is set before the shop opens, so the page, the layer and the order reply of
        // this pass all work under the same channel.
        JsonDataManager::shardJDManager()->setnPlatformId(c.channel);
        // The fixture's host lives for the whole test and collects calls from each pass; without
        // clearing it the check for exactly one call would fail from the second case on.
        host.calls.clear();
        openShop(2);
        MiBiBuyLayer* layer = openRealMoneyLayer(*this);
        ASSERT_NE(layer, nullptr);
        layer->confirmBtnCall();
        deliver(c.order);
        ASSERT_EQ(host.calls.size(), 1u);
        EXPECT_EQ(host.calls[0].method.name, c.method);
        EXPECT_EQ(host.calls[0].method.className, CLHostBridge::getChannelClass(c.channel));
        EXPECT_EQ(texts(host.calls[0].args), c.args);
        // The order number is taken from the expected arguments: it stands sixth for channel 1 and
        // first for channels 2 and 3. The same reply must also leave it in the data manager.
        EXPECT_EQ(JsonDataManager::shardJDManager()->getsOrderId(), c.args[c.channel == 1 ? 5 : 0]);
        // Each pass needs a new shop and layer, so both are taken down here. The 1.2 s that follow
        // are longer than the 0.6 s after which other tests find the shop closed, and than the 1.1
        // s after which the click lock is open.
        ShopLayer::current()->menuCallBackButton(ShopLayer::current()->getpCloseBtn());
        city()->removeChildByTag(ShopBuyLayer::kLayerTag, true);
        advance(1.2f);
    }
}

TEST_F(Payment, WithoutTheChannelsMethodTheOrderIsDroppedAndThePlayerTold)
{
    // hasMethod now answers false for both payment methods, while callVoidMethod would still
    // record a call. An empty list therefore shows that the method was looked up before it was
    // called.
    host.withoutPayment = true;
    openShop(2);
    MiBiBuyLayer* layer = openRealMoneyLayer(*this);
    ASSERT_NE(layer, nullptr);
    layer->confirmBtnCall();
    deliver(kFullOrder);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(tipText(), str("MIExplain"));
    // The layer stays, since no payment has begun that could close it.
    EXPECT_EQ(MiBiBuyLayer::current(), layer);
}

TEST_F(Payment, WithoutAChannelTheLayerExplainsAndSendsNothing)
{
    // Platform 0 has no payment channel. The explanation must appear twice: as a label when the
    // layer opens, and as a tip when confirm is tapped.
    JsonDataManager::shardJDManager()->setnPlatformId(0);
    openShop(2);
    MiBiBuyLayer* layer = openRealMoneyLayer(*this);
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->getpExplainLabel(), nullptr);
    EXPECT_EQ(layer->getpExplainLabel()->getString(), str("MIExplain"));
    layer->confirmBtnCall();
    EXPECT_TRUE(sentOf(121).empty());
    EXPECT_EQ(tipText(), str("MIExplain"));
}

TEST_F(Payment, TheHostsCallbackOnTheFrameLoopAsksForTheConfirmationAndItsReplyShowsTheTip)
{
    openShop(2);
    MiBiBuyLayer* layer = openRealMoneyLayer(*this);
    ASSERT_NE(layer, nullptr);
    layer->confirmBtnCall();
    deliver(kFullOrder);
    // Reads away the order request, leaving the peer with nothing but what the callback causes.
    sentRequests();
    // The channel answers from its own thread; nothing happens until the frame loop runs.
    std::thread channel([] { Java_com_shelvio_cn_Shelvio_nativepaySdkSuccess("ignored", "ok"); });
    // Joining first makes the next check meaningful: the callback has fully returned, so a missing
    // request 123 means the work was queued, not that the thread was still on its way.
    channel.join();
    EXPECT_TRUE(sentOf(123).empty());
    step();
    std::vector<Json::Value> confirmations = sentOf(123);
    ASSERT_EQ(confirmations.size(), 1u);
    // The order number comes from the order reply delivered earlier; neither of the callback's two
    // texts contains it.
    EXPECT_EQ(confirmations[0]["oid"].asString(), "ord-1");
    // The server says paid: the layer goes and the player is told.
    deliver(R"({"msgid":124,"result":0,"oid":"ord-1"})");
    EXPECT_EQ(MiBiBuyLayer::current(), nullptr);
    EXPECT_EQ(city()->getChildByTag(ShopBuyLayer::kLayerTag), nullptr);
    EXPECT_EQ(tipText(), str("BuyCardSuccess"));
}

TEST_F(Payment, ACallbackOrConfirmationAfterTheShopClosedDoesNothing)
{
    ShopLayer* shop = openShop(2);
    MiBiBuyLayer* layer = openRealMoneyLayer(*this);
    ASSERT_NE(layer, nullptr);
    layer->confirmBtnCall();
    deliver(kFullOrder);
    // The order matters: the order has been handed to the host, then the layer is cancelled, then
    // the shop closed. The 0.6 s let the shop finish closing, and the ASSERT makes sure the late
    // callback really meets no shop.
    layer->canceBtnCall();
    shop->menuCallBackButton(shop->getpCloseBtn());
    advance(0.6f);
    ASSERT_EQ(ShopLayer::current(), nullptr);
    sentRequests();
    Java_com_shelvio_mi_Shelvio_nativeBuySdkSuccess("done");
    // Draining the queue directly, then stepping a frame, makes sure the queued callback has run
    // before the absence of a request is checked.
    engine::MainThreadQueue::getInstance().drain();
    step();
    EXPECT_TRUE(sentOf(123).empty());
    // Counting tips before and after is used instead of reading the text, because a tip shown
    // earlier would still satisfy or spoil a comparison of texts.
    const int tips = tipCount();
    deliver(R"({"msgid":124,"result":0,"oid":"ord-1"})");
    EXPECT_EQ(tipCount(), tips);
}

TEST_F(Payment, AnOrderForACancelledLayerIsNotPaid)
{
    openShop(2);
    MiBiBuyLayer* layer = openRealMoneyLayer(*this);
    ASSERT_NE(layer, nullptr);
    layer->confirmBtnCall();
    // Cancelling between the request and its reply leaves the order without a layer, so the host
    // must not be asked to pay for it.
    layer->canceBtnCall();
    deliver(kFullOrder);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(Payment, ARefusedOrderLeavesTheLayerOpenForAnotherTry)
{
    openShop(2);
    MiBiBuyLayer* layer = openRealMoneyLayer(*this);
    ASSERT_NE(layer, nullptr);
    layer->confirmBtnCall();
    // Each refusal of the order's server says why in a tip, and no dialog asks to reconnect.
    const struct {
        int msgid;
        int result;
        const char* tipKey;
    } refusals[] = {{122, 42, "NotForRealMoney"}, {122, 43, "TooManyOrders"}, {124, 40, "OrderUnknown"},
                    {124, 41, "OrderNotPaid"}};
    // The layer is shared by the four refusals, so each one must leave it usable for the next. The
    // replies hold only a number and a result, for instance {"msgid":122,"result":42}, without an
    // order number.
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.tipKey);
        deliver(R"({"msgid":)" + std::to_string(r.msgid) + R"(,"result":)" + std::to_string(r.result) + "}");
        EXPECT_EQ(tipText(), str(r.tipKey));
        EXPECT_TRUE(host.calls.empty());
        EXPECT_EQ(MiBiBuyLayer::current(), layer);
        EXPECT_EQ(dialogCount(), 0);
        advance(1.1f);
    }
}

TEST_F(Payment, PushOneHundredTenListsTheRealMoneyGoodsTwoPerRow)
{
    // No shop is opened first: the push alone must put the layer on the city.
    deliver(R"({"msgid":110,"result":0,"Shop5":[[63,3,6],[64,3,30],[65,3,68]]})");
    auto* layer = dynamic_cast<BuyMoneyLayer*>(city()->getChildByTag(BuyMoneyLayer::kLayerTag));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getLocalZOrder(), BuyMoneyLayer::kLayerZOrder);
    advance(0.5f);
    EXPECT_FLOAT_EQ(layer->getPosition().y, 0);
    ShopGoodsTable* table = layer->getpTable();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->getvGoods().size(), 3u);
    // Three goods at two per row need two rows, the second half filled. goodsFace(2) below checks
    // that the goods in that last row is built as well.
    EXPECT_EQ(table->getRowCount(), 2);
    EXPECT_EQ(table->getvGoods()[1].no, 64);
    EXPECT_EQ(table->getvGoods()[1].priceText, "30");
    EXPECT_NE(table->goodsFace(2), nullptr);
    // Its goods are only shown here.
    table->touchGoods(0);
    EXPECT_EQ(tipText(), str("NoDisparkMsg"));
    EXPECT_TRUE(sentOf(121).empty());
    layer->closeBtnCall(layer->getpCloseBtn());
    advance(0.6f);
    // Closing takes time, so the layer is looked for only after 0.6 s.
    EXPECT_EQ(city()->getChildByTag(BuyMoneyLayer::kLayerTag), nullptr);
}

} // namespace
} // namespace shoptest
