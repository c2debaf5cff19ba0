// What touching a goods decides, page by page: the buy layer and its arguments, the real-money
// layer, or the tip, from the balance, the price, the holding limit and the held count.
#include "shop/ShopChoice.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// The first four fields stand in the order of maxQuantityFor's parameters, so a row reads like a
// call followed by its result.
struct MaxCase {
    int balance, price, limit, held;
    int expected;
};

TEST(ShopChoiceMax, AffordableHeldDownByTheRoomUnderTheLimit)
{
    // With a limit, the result is the smaller of balance / price and limit - held: 1000 / 100 = 10
    // against 50 - 45 = 5 gives 5. It may be negative, as 5 - 9 = -4 shows, so callers must not
    // take 0 as the lowest value. A price of 0 must skip the division and leave only the room, 3 -
    // 1 = 2. INT_MAX - INT_MIN does not fit an int, so the room needs a wider type.
    const MaxCase cases[] = {
        {1000, 100, 0, 0, 99},     // no limit, nothing held: 99 whatever the balance allows
        {100000, 1, 0, 0, 99},
        {1000, 100, 0, 7, 99},     // no limit: held counts do not matter
        {1000, 100, 50, 0, 10},    // the balance decides
        {1000, 100, 50, 45, 5},    // the room decides
        {1000, 100, 5, 5, 0},      // at the limit
        {1000, 100, 5, 9, -4},     // over the limit (the server's count)
        {99, 100, 50, 0, 0},       // cannot afford one
        {-50, 100, 50, 0, 0},      // a negative balance affords nothing
        {INT_MAX, 1, INT_MAX, INT_MIN, INT_MAX}, // no overflow at the ends
        {500, 0, 3, 1, 2},         // a free item: the room
    };
    for (const MaxCase& c : cases)
        EXPECT_EQ(ShopChoice::maxQuantityFor(c.balance, c.price, c.limit, c.held), c.expected)
            << "balance " << c.balance << " price " << c.price << " limit " << c.limit << " held " << c.held;
}

// tipOrKey is read according to action. In rows that expect a tip, adjustable and maxQuantity are
// placeholders that the loop does not compare.
struct DecideCase {
    const char* what;
    int page;
    ShopGoods goods;
    int balance;
    int limit;
    ShopChoice::Action action;
    const char* tipOrKey; // the tip key, or the buy layer's page key
    bool adjustable;
    int maxQuantity;
};

TEST(ShopChoiceDecide, EachPageOpensItsLayerOrSaysWhy)
{
    using shopgoods::kCurrencyPage;
    using shopgoods::kPropPage;
    using shopgoods::kQuestionCardPage;
    using shopgoods::kRolePage;
    const auto tip = ShopChoice::kTip;
    const auto buy = ShopChoice::kOpenBuyLayer;
    const auto real = ShopChoice::kOpenRealMoneyLayer;
    // The rows also fix which check wins. A card for real money gives "MoneyShop" even at balance
    // 0, so the price type is judged before the balance. An unknown type ends in "LittleMoney"
    // although its price is 0. Currency without a limit gets 99, not the 4 that 1200 / 300 would
    // allow. The prop gets 1200 / 60 = 20, below its room of 50. A role passes 0, which
    // ShopBuyLayer raises to 1.
    const DecideCase cases[] = {
        {"card, money enough", kQuestionCardPage, {2, 1, 100, "100", 0}, 1000, 50, buy, "Shop1", true, 10},
        {"card, money short", kQuestionCardPage, {2, 1, 100, "100", 0}, 99, 50, tip, "LittleMoney", false, 0},
        {"card, cards short", kQuestionCardPage, {2, 2, 10, "10", 0}, 9, 50, tip, "LittleShopCard", false, 0},
        {"card at its limit", kQuestionCardPage, {38, 1, 10, "10", 5}, 1000, 5, tip, "QuestionCardUpperLimit", false, 0},
        {"card for real money", kQuestionCardPage, {38, 3, 5, "5", 0}, 0, 5, tip, "MoneyShop", false, 0},
        {"prop", kPropPage, {45, 1, 60, "60", 0}, 1200, 50, buy, "shop4", true, 20},
        {"prop at its limit", kPropPage, {45, 1, 60, "60", 50}, 1200, 50, tip, "PropsUpperLimit", false, 0},
        {"prop for real money", kPropPage, {45, 3, 60, "60", 0}, 1200, 50, tip, "MoneyShop", false, 0},
        {"prop of an unknown type", kPropPage, {45, 7, 0, "0", 0}, 1200, 50, tip, "LittleMoney", false, 0},
        {"currency for money", kCurrencyPage, {60, 1, 300, "300", 0}, 1200, 0, buy, "shop2", false, 99},
        {"currency, money short", kCurrencyPage, {60, 1, 300, "300", 0}, 299, 0, tip, "LittleMoney", false, 0},
        {"currency at its limit", kCurrencyPage, {60, 1, 300, "300", 5}, 1200, 5, tip, "PropsUpperLimit", false, 0},
        {"currency for real money", kCurrencyPage, {63, 3, 6, "6", 0}, 0, 0, real, "shop2", false, 0},
        {"role", kRolePage, {52, 1, 500, "500", 0}, 1200, 1, buy, "Shop3", false, 0},
        {"role, money short", kRolePage, {52, 1, 500, "500", 0}, 499, 1, tip, "LittleMoney", false, 0},
        {"role for real money", kRolePage, {52, 3, 5, "5", 0}, 1200, 1, tip, "MoneyShop", false, 0},
    };
    for (const DecideCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ShopChoice choice = ShopChoice::decide(c.page, c.goods, c.balance, c.limit);
        EXPECT_EQ(choice.action, c.action);
        if (c.action == tip) {
            EXPECT_EQ(choice.tipKey, c.tipOrKey);
            // A tip opens no layer, so the arguments meant for one are left unchecked.
            continue;
        }
        EXPECT_EQ(choice.pageKey, c.tipOrKey);
        EXPECT_EQ(choice.no, c.goods.no);
        EXPECT_EQ(choice.price, c.goods.price);
        EXPECT_EQ(choice.adjustable, c.adjustable);
        EXPECT_EQ(choice.maxQuantity, c.maxQuantity);
        // For the real-money layer the type is compared with the named constant, which ties the
        // catalogue's type 3 to kPayRealMoney.
        EXPECT_EQ(choice.priceType, c.action == real ? shopgoods::kPayRealMoney : c.goods.priceType);
    }
}

TEST(ShopGoodsRows, MalformedRowsAreSkippedAndShortRowsReadWithoutAHeldCount)
{
    Json::Value catalogue(Json::objectValue);
    Json::Value& page = catalogue["shop4"];
    page.append(Json::Value("not a row"));
    Json::Value shortRow(Json::arrayValue);
    shortRow.append(45);
    // Number and type without a price: two entries are too few, and the row is dropped instead of
    // being read with a price of 0.
    shortRow.append(1);
    page.append(shortRow);
    Json::Value three(Json::arrayValue);
    // Number and price are given as texts here and must come out as the integers 46 and 25, while
    // priceText keeps the price as text.
    three.append("46");
    three.append(2);
    three.append("25");
    page.append(three);
    const std::vector<ShopGoods> rows = shopgoods::readPage(catalogue, "shop4");
    // Only the third row survives, and the bad rows before it must not stop the reading. Its
    // missing fourth entry is read as a held count of 0.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].no, 46);
    EXPECT_EQ(rows[0].priceType, 2);
    EXPECT_EQ(rows[0].price, 25);
    EXPECT_EQ(rows[0].priceText, "25");
    EXPECT_EQ(rows[0].held, 0);
    EXPECT_TRUE(shopgoods::readPage(catalogue, "shop1").empty());
    // A page that is absent and one that is not an array must both give an empty list.
    catalogue["shop1"] = "text";
    EXPECT_TRUE(shopgoods::readPage(catalogue, "shop1").empty());
}

} // namespace
