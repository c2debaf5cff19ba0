// The buy layer's quantity, its limits and the total, the purchase request it sends, and the
// purchase reply: the balances, the held count set to the server's "num", the bought goods' show
// and the role page's mark; a refusal shows the server's tip and changes nothing.
#include "ShopFixture.h"

#include "shop/ShowGoodsLayer.h"

#include "Common/Button.h"
#include "data/playerCardJueseInfo.h"

namespace shoptest {
namespace {

using ShopBuy = ShopTest;

ShopBuyLayer* addBuyLayer(engine::Node* scene, int no, int type, int price, bool adjustable, int max)
{
    // Creates the layer without a shop or a page behind it, so quantity and requests can be tested
    // alone. The tag is the one the fixture's buyLayer() searches for.
    ShopBuyLayer* layer = ShopBuyLayer::createLayer(no, type, price, adjustable, max, "shop4");
    if (layer)
        scene->addChild(layer, ShopBuyLayer::kLayerZOrder, ShopBuyLayer::kLayerTag);
    return layer;
}

// A price of 0 lifts the upper bound of 99, so 150 stays 150, but not the lower one: -1 still
// becomes 1. With a price of 60, both 100000 and INT_MAX come down to 99.
TEST_F(ShopBuy, TheMaximumIsAtLeastOneAndAtMost99ForAPricedItem)
{
    struct Case {
        int price, given, expected;
    } cases[] = {{60, 0, 1}, {60, -5, 1}, {60, 5, 5}, {60, 99, 99}, {60, 100000, 99}, {60, INT_MAX, 99},
                 {0, 150, 150}, {0, -1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "price " << c.price << " given " << c.given);
        ShopBuyLayer* layer = ShopBuyLayer::createLayer(45, 1, c.price, true, c.given, "shop4");
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getnMaxQuantity(), c.expected);
        // The chosen quantity starts at 1 whatever the maximum is, which is why the maximum may
        // not fall below 1.
        EXPECT_EQ(layer->getnQuantity(), 1);
    }
}

TEST_F(ShopBuy, PlusAndMinusStayWithinTheLimitsAndTheTotalFollows)
{
    ShopBuyLayer* layer = addBuyLayer(city(), 45, 1, 60, true, 3);
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->getpScollNumSprc(), nullptr);
    EXPECT_EQ(layer->getsBalanceIcon(), "Image/LoginLayer/ML_MoneyIcon.png");
    // Price type 1 is paid from money, of which the fixture's player has 1200.
    EXPECT_EQ(layer->getnBalance(), 1200);
    EXPECT_EQ(layer->getpSumCostLabel()->getString(), "60");
    // The steps: (button, quantity after, total after, tip key or "").
    struct Step {
        bool plus;
        int quantity;
        const char* total;
        const char* tip;
    } steps[] = {{false, 1, "60", "BuyMin"}, {true, 2, "120", ""}, {true, 3, "180", ""},
                 {true, 3, "180", "BuyMax"}, {false, 2, "120", ""}};
    // The steps build on each other and cannot be reordered. From 1, minus is refused; two pluses
    // reach the maximum of 3 (3 x 60 = 180); a third is refused; minus returns to 2. A refused
    // step leaves both quantity and total as they were.
    for (const Step& s : steps) {
        const int tips = tipCount();
        if (s.plus)
            layer->plusBtnCall(nullptr);
        else
            layer->subBtnCall(nullptr);
        EXPECT_EQ(layer->getnQuantity(), s.quantity);
        EXPECT_EQ(layer->getpScollNumSprc()->getString(), std::to_string(s.quantity));
        EXPECT_EQ(layer->getpSumCostLabel()->getString(), s.total);
        // An empty tip key means that the step must add no tip. Only the count can show this, as
        // the text of an earlier tip may still be found.
        if (*s.tip)
            EXPECT_EQ(tipText(), str(s.tip));
        else
            EXPECT_EQ(tipCount(), tips);
    }
}

TEST_F(ShopBuy, TheTotalOfAHugeQuantityDoesNotWrap)
{
    // The product is 212600881053, far beyond 32 bits. The ull suffix matters in the test too: as
    // plain ints the expected value itself would overflow.
    EXPECT_EQ(ShopBuyLayer::totalCost(99, INT_MAX), 99ull * INT_MAX);
    EXPECT_EQ(ShopBuyLayer::totalCost(0, 60), 0u);
    // A negative quantity or price must give 0; converted to an unsigned total it would turn into
    // a huge cost.
    EXPECT_EQ(ShopBuyLayer::totalCost(-3, 60), 0u);
    EXPECT_EQ(ShopBuyLayer::totalCost(3, -60), 0u);
}

TEST_F(ShopBuy, ConfirmSendsTheItemAndQuantityAndCancelSendsNothing)
{
    ShopBuyLayer* layer = addBuyLayer(city(), 45, 1, 60, true, 10);
    layer->plusBtnCall(nullptr);
    layer->plusBtnCall(nullptr);
    // Two pluses from the starting 1 make 3, the number the request must carry. Confirming also
    // removes the layer at once, with no reply needed.
    layer->confirmBtnCall(nullptr);
    EXPECT_EQ(buyLayer(), nullptr);
    const std::vector<Json::Value> sent = sentOf(107);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["no"].asInt(), 45);
    EXPECT_EQ(sent[0]["num"].asInt(), 3);

    // A new layer is needed because confirm took the first one away. The earlier sentOf has
    // already consumed its request, so the empty result below belongs to the cancel alone.
    layer = addBuyLayer(city(), 45, 1, 60, true, 10);
    layer->canceBtnCall(nullptr);
    EXPECT_EQ(buyLayer(), nullptr);
    EXPECT_TRUE(sentOf(107).empty());
}

TEST_F(ShopBuy, TheHeldCountBecomesTheServersNumAndTheBalancesCross)
{
    UserInfo* user = CLPlayerManager::shardPlayerManager()->getpUserInfo();
    user->updateBoughtItem(46, 3);
    openShop(4);
    // Held 3, bought 2: the server says 7, and 7 it is.
    deliver(R"({"msgid":108,"result":0,"no":46,"num":7,"jetton":1080,"moneys":30})");
    // Adding the 2 bought to the 3 held would give 5. The reply's 7 tells replacing the count
    // apart from adding to it.
    ASSERT_NE(user->GetPropFromId(46), nullptr);
    EXPECT_EQ(user->GetPropFromId(46)->getnNum(), 7);
    // The names cross: the reply's "jetton" is stored as the player's moneys and its "moneys" as
    // the jetton. Matching them by name would swap the two balances.
    EXPECT_EQ(user->getMoneys(), 1080);
    EXPECT_EQ(user->getJetton(), 30);
    // An item not held before gets its entry.
    deliver(R"({"msgid":108,"result":0,"no":45,"num":2,"jetton":960,"moneys":30})");
    ASSERT_NE(user->GetPropFromId(45), nullptr);
    EXPECT_EQ(user->GetPropFromId(45)->getnNum(), 2);
    // The bought goods show for 2 s over the city.
    ShowGoodsLayer* show = nullptr;
    // The search goes by type over the city's children and keeps the last match. Both replies
    // bring a show, and the later one is for item 45.
    for (engine::Node* child : city()->getChildren())
        if (auto* s = dynamic_cast<ShowGoodsLayer*>(child))
            show = s;
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->getnItemNo(), 45);
    EXPECT_NE(show->getpCard(), nullptr);
    EXPECT_EQ(manager()->getmBuyGoodsMap().count(45), 1u);
    // Slightly longer than the 2 s of the show, after which no ShowGoodsLayer may be left on the
    // city.
    advance(2.2f);
    for (engine::Node* child : city()->getChildren())
        EXPECT_EQ(dynamic_cast<ShowGoodsLayer*>(child), nullptr);
}

TEST_F(ShopBuy, APurchaseReplyWithNoShopOpenStillUpdatesBalancesAndHoldings)
{
    UserInfo* user = CLPlayerManager::shardPlayerManager()->getpUserInfo();
    // "moneys" arrives here as the text "20" and must still be read as the number 20.
    deliver(R"({"msgid":108,"result":0,"no":47,"num":4,"jetton":100,"moneys":"20"})");
    ASSERT_NE(user->GetPropFromId(47), nullptr);
    EXPECT_EQ(user->GetPropFromId(47)->getnNum(), 4);
    EXPECT_EQ(user->getMoneys(), 100);
    EXPECT_EQ(user->getJetton(), 20);
}

TEST_F(ShopBuy, ABoughtRoleShowsItsMarkAndCannotBeChosenAgain)
{
    ShopLayer* shop = openShop(3);
    auto* roles = currentPage<SpRoleUI>();
    ASSERT_NE(roles, nullptr);
    // Position 1 of the role page is role 52, the one not owned in the catalogue; position 0 is
    // role 51, already held.
    roles->touchGoods(1);
    ASSERT_NE(buyLayer(), nullptr);
    EXPECT_EQ(shop->getnRoleNo(), 52);
    dynamic_cast<ShopBuyLayer*>(buyLayer())->confirmBtnCall(nullptr);
    deliver(R"({"msgid":108,"result":0,"no":52,"num":1,"jetton":700,"moneys":35})");
    EXPECT_TRUE(shop->isRoleBought(52));
    // The page is fetched again instead of using the earlier pointer, so the test does not rely on
    // the reply leaving the same page object in place.
    roles = currentPage<SpRoleUI>();
    ASSERT_NE(roles, nullptr);
    EXPECT_TRUE(roles->isOwned(1));
    ASSERT_NE(roles->goodsFace(1), nullptr);
    // The mark's tag is the position in the table plus the offset, not the role's number.
    EXPECT_NE(roles->goodsFace(1)->getChildByTag(1 + ShopGoodsTable::kOwnedTagOffset), nullptr);
    advance(2.2f);
    // The same touch that opened the buy layer before must now end in a tip, although the balance
    // of 700 would still cover the price of 500.
    roles->touchGoods(1);
    EXPECT_EQ(buyLayer(), nullptr);
    EXPECT_EQ(tipText(), str("RoleUpperLimit"));
}

TEST_F(ShopBuy, ARefusedPurchaseShowsTheServersTipAndChangesNothing)
{
    UserInfo* user = CLPlayerManager::shardPlayerManager()->getpUserInfo();
    user->updateBoughtItem(46, 3);
    openShop(4);
    // The wait layer is up, as it would be while a reply is pending. The refusal must still show
    // its tip and raise no dialog.
    manager()->SetWaitNetLayer(true);
    deliver(R"({"msgid":108,"result":8801})");
    EXPECT_EQ(tipText(), "玩家金额不足");
    // The count of 3 was set above and the money is the fixture's 1200; the refusal carries
    // neither, so both must be untouched.
    EXPECT_EQ(user->GetPropFromId(46)->getnNum(), 3);
    EXPECT_EQ(user->getMoneys(), 1200);
    EXPECT_EQ(dialogCount(), 0);
    advance(1.1f);
    deliver(R"({"msgid":108,"result":8802})");
    EXPECT_EQ(tipText(), "数量超过限制");
    EXPECT_NE(ShopLayer::current(), nullptr);
}

} // namespace
} // namespace shoptest
