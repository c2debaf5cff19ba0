// The shop panel: the page each caller's nSelectShop opens, the tabs, the goods rows two by two,
// the slide in and out, and what touching a goods opens or says.
#include "ShopFixture.h"

#include "Common/Button.h"

#include "engine/Director.h"

namespace shoptest {
namespace {

using ShopPages = ShopTest;

TEST_F(ShopPages, TheCatalogueOpensThePageTheCallerChose)
{
    struct Case {
        int selectShop;
        const char* pageClass;
        int selectedTag;
        int rows;
    } cases[] = {
        {1, "SpQuestionCardUI", 16, 2}, // the city's shop button and the backpack's card page
        {2, "SpCurrency", 17, 1},       // the "+" buttons of the city, the shelves and the lobby
        {3, "SpRoleUI", 18, 1},         // the backpack's role page
        {4, "SpPropsUI", 19, 2},        // the stage's fail screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pageClass);
        ShopLayer* shop = openShop(c.selectShop);
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(shop->getParent(), city());
        EXPECT_EQ(shop->getLocalZOrder(), ShopLayer::kPanelZOrder);
        EXPECT_FLOAT_EQ(shop->getPosition().y, 0); // slid in
        ShopPage* page = shop->getpCurPage();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->pageNo(), c.selectShop);
        const bool rightClass = (c.selectShop == 1 && dynamic_cast<SpQuestionCardUI*>(page)) ||
                                (c.selectShop == 2 && dynamic_cast<SpCurrency*>(page)) ||
                                (c.selectShop == 3 && dynamic_cast<SpRoleUI*>(page)) ||
                                (c.selectShop == 4 && dynamic_cast<SpPropsUI*>(page));
        EXPECT_TRUE(rightClass);
        EXPECT_EQ(shop->getntag(), c.selectedTag);
        EXPECT_NE(shop->getpBackground()->getChildByTag(c.selectedTag), nullptr);
        EXPECT_EQ(page->getRowCount(), c.rows);
        // The store let the catalogue go once the panel copied it.
        EXPECT_EQ(manager()->GetJsonDataFromMsgID(106), nullptr);
        // Closing slides it out and removes it; the page's leaving resets the caller's choice.
        shop->menuCallBackButton(shop->getpCloseBtn());
        advance(0.6f);
        EXPECT_EQ(ShopLayer::current(), nullptr);
        EXPECT_EQ(manager()->getnSelectShop(), 0);
    }
}

TEST_F(ShopPages, TheCityButtonsSendTheCatalogueRequestWithTheirPage)
{
    // The "+" of the money bar: page 2.
    city()->onAddPress(nullptr);
    EXPECT_EQ(manager()->getnSelectShop(), 2);
    EXPECT_EQ(sentOf(105).size(), 1u);
    // While a shop is open the "+" does nothing.
    openShop(2);
    manager()->setnSelectShop(7);
    city()->onAddPress(nullptr);
    EXPECT_EQ(manager()->getnSelectShop(), 7);
    EXPECT_TRUE(sentOf(105).empty());
}

TEST_F(ShopPages, AnOddCountLeavesTheLastRowWithOnlyItsLeftGoods)
{
    ShopLayer* shop = openShop(1);
    auto* page = currentPage<SpQuestionCardUI>();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->getvGoods().size(), 3u);
    EXPECT_NE(page->goodsFace(2), nullptr);
    EXPECT_EQ(page->goodsFace(3), nullptr);
    EXPECT_LT(page->goodsFace(0)->getPosition().x, page->goodsFace(1)->getPosition().x);
    EXPECT_EQ(page->goodsFace(0)->getParent(), page->goodsFace(1)->getParent());
    EXPECT_NE(page->goodsFace(0)->getParent(), page->goodsFace(2)->getParent());
    (void)shop;
}

TEST_F(ShopPages, TabsSwitchPagesAndOnlyTheCardTabRebuildsItsOwn)
{
    ShopLayer* shop = openShop(2);
    ShopPage* currency = shop->getpCurPage();
    shop->menuCallBackButton(shop->tabButton(2)); // the same page: kept
    EXPECT_EQ(shop->getpCurPage(), currency);
    EXPECT_EQ(shop->getntag(), 17);
    shop->menuCallBackButton(shop->tabButton(4));
    advance(0.1f);
    EXPECT_NE(dynamic_cast<SpPropsUI*>(shop->getpCurPage()), nullptr);
    EXPECT_EQ(shop->getntag(), 19);
    EXPECT_EQ(shop->getpBackground()->getChildByTag(17), nullptr);
    shop->menuCallBackButton(shop->tabButton(1));
    ShopPage* cards = shop->getpCurPage();
    ASSERT_NE(dynamic_cast<SpQuestionCardUI*>(cards), nullptr);
    shop->menuCallBackButton(shop->tabButton(1)); // built anew
    advance(0.1f);
    EXPECT_NE(shop->getpCurPage(), cards);
    EXPECT_NE(dynamic_cast<SpQuestionCardUI*>(shop->getpCurPage()), nullptr);
}

TEST_F(ShopPages, TouchingGoodsOpensItsBuyLayerOrShowsItsTip)
{
    struct Case {
        int page;
        int index;
        const char* tipKey; // null: a buy layer opens
        bool realMoney;
    } cases[] = {
        {1, 0, nullptr, false},        // card 1 for 100 money
        {1, 2, "MoneyShop", false},    // card 38 for real money
        {2, 0, nullptr, false},        // currency 60 for money
        {2, 1, nullptr, true},         // currency 63 for real money
        {3, 0, "RoleUpperLimit", false}, // role 51 owned
        {3, 1, nullptr, false},        // role 52
        {4, 0, nullptr, false},
        {4, 2, "LittleShopCard", false}, // prop 47 for 5 cards with 4 held
    };
    // Prop 47 costs 5 cards: the player is left 4.
    CLPlayerManager::shardPlayerManager()->getpUserInfo()->setJetton(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << " goods " << c.index);
        ShopLayer* shop = openShop(c.page);
        ASSERT_NE(shop, nullptr);
        ShopPage* page = shop->getpCurPage();
        ASSERT_NE(page, nullptr);
        page->touchGoods(c.index);
        if (c.tipKey) {
            EXPECT_EQ(tipText(), str(c.tipKey));
            EXPECT_EQ(buyLayer(), nullptr);
        } else {
            ASSERT_NE(buyLayer(), nullptr);
            EXPECT_EQ(manager()->getpBuyLayerParent(), city());
            EXPECT_EQ(dynamic_cast<MiBiBuyLayer*>(buyLayer()) != nullptr, c.realMoney);
            EXPECT_EQ(dynamic_cast<ShopBuyLayer*>(buyLayer()) != nullptr, !c.realMoney);
            city()->removeChildByTag(ShopBuyLayer::kLayerTag, true);
        }
        advance(1.1f); // the tips go
        shop->menuCallBackButton(shop->getpCloseBtn());
        advance(0.6f);
        EXPECT_EQ(manager()->getpBuyLayerParent(), nullptr);
    }
}

TEST_F(ShopPages, AnOwnedRoleShowsItsMarkAndOneTipPerHalfSecond)
{
    openShop(3);
    auto* roles = currentPage<SpRoleUI>();
    ASSERT_NE(roles, nullptr);
    EXPECT_TRUE(roles->isOwned(0));
    EXPECT_FALSE(roles->isOwned(1));
    EXPECT_NE(roles->goodsFace(0)->getChildByTag(0 + ShopGoodsTable::kOwnedTagOffset), nullptr);
    EXPECT_EQ(roles->goodsFace(1)->getChildByTag(1 + ShopGoodsTable::kOwnedTagOffset), nullptr);
    const int before = tipCount();
    roles->touchGoods(0);
    roles->touchGoods(0);
    EXPECT_EQ(tipCount(), before + 1);
    advance(0.6f);
    roles->touchGoods(0);
    EXPECT_EQ(tipCount(), before + 2);
}

TEST_F(ShopPages, TheExplainButtonTurnsGoodsToTheirBackAndATouchTurnsThemBack)
{
    openShop(4);
    auto* props = currentPage<SpPropsUI>();
    ASSERT_NE(props, nullptr);
    engine::Node* face = props->goodsFace(0);
    auto* explain = dynamic_cast<Button*>(face->getChildByTag(0 + ShopGoodsTable::kExplainTagOffset));
    ASSERT_NE(explain, nullptr);
    props->openView(explain);
    advance(0.3f);
    EXPECT_TRUE(props->isFlipped(0));
    EXPECT_FALSE(face->isVisible());
    EXPECT_NE(face->getParent()->getChildByTag(0 + ShopGoodsTable::kBackTagOffset), nullptr);
    // A touch on a turned goods turns it back and opens nothing.
    props->touchGoods(0);
    advance(0.3f);
    EXPECT_FALSE(props->isFlipped(0));
    EXPECT_TRUE(face->isVisible());
    EXPECT_EQ(buyLayer(), nullptr);
}

} // namespace
} // namespace shoptest
