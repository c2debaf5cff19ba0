/*
 * Decides what a touch on a goods row leads to: a buy layer with its arguments, or a tip. The
 * quantity limit and the short-balance tip are worked out first, then the page picks the rule.
 * Real money is tested before the balance, since no balance pays it; the currency page opens its
 * layer and the other pages answer with a tip.
 */
#include "shop/ShopChoice.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

constexpr int kNoLimitMaximum = 99;

ShopChoice tip(const std::string& key)
{
    ShopChoice choice;
    choice.action = ShopChoice::kTip;
    choice.tipKey = key;
    return choice;
}

ShopChoice buyLayer(ShopChoice::Action action, const ShopGoods& goods, int priceType, bool adjustable, int maxQuantity,
                    const char* pageKey)
{
    ShopChoice choice;
    choice.action = action;
    choice.no = goods.no;
    choice.priceType = priceType;
    choice.price = goods.price;
    choice.adjustable = adjustable;
    choice.maxQuantity = maxQuantity;
    choice.pageKey = pageKey;
    return choice;
}

} // namespace

// The smaller of what the balance pays for and the room under the limit. Balance 1000, price 300,
// limit 5 and 3 held give min(3, 2) = 2; with limit 10 the room is 7 and the result 3. A price of
// 0 or less counts as affordable without bound, and a negative balance counts as 0.
int ShopChoice::maxQuantityFor(int balance, int price, int buyLimit, int held)
{
    // 64-bit arithmetic: the server's numbers may be anything an int holds.
    const int64_t affordable = price > 0 ? std::max<int64_t>(balance, 0) / price : INT_MAX;
    const int64_t room = static_cast<int64_t>(buyLimit) - held;
    int64_t most = affordable;
    if (room < affordable) {
        most = room;
        if (room < 1 && buyLimit == 0)
            most = kNoLimitMaximum;
    }
    // The room can lie outside the int range when the limit and the held count have opposite
    // signs, so it is clamped before narrowing.
    return static_cast<int>(std::clamp<int64_t>(most, INT_MIN, INT_MAX));
}

ShopChoice ShopChoice::decide(int page, const ShopGoods& goods, int balance, int buyLimit)
{
    using namespace shopgoods;
    const bool realMoney = goods.priceType == kPayRealMoney;
    // A type that no balance pays can never be bought: its balance counts as 0.
    const bool knownType = goods.priceType == kPayMoney || goods.priceType == kPayCard;
    if (!knownType && !realMoney)
        balance = 0;
    const int most = maxQuantityFor(balance, goods.price, buyLimit, goods.held);
    const char* shortTip = shortBalanceTip(goods.priceType);

    switch (page) {
    case kCurrencyPage:
        if (realMoney)
            return buyLayer(kOpenRealMoneyLayer, goods, kPayRealMoney, false, most, "shop2");
        // The type test is needed beside the comparison: an unknown type at price 0 would pass 0 <
        // 0. Its short tip is empty, so "LittleMoney" stands in.
        if (balance < goods.price || !knownType)
            return tip(*shortTip ? shortTip : "LittleMoney");
        if (most != 0)
            return buyLayer(kOpenBuyLayer, goods, goods.priceType, false, most, "shop2");
        return tip("PropsUpperLimit");
    case kQuestionCardPage:
    case kPropPage: {
        if (realMoney)
            return tip("MoneyShop");
        if (balance < goods.price || !knownType)
            return tip(*shortTip ? shortTip : "LittleMoney");
        if (most > 0)
            return buyLayer(kOpenBuyLayer, goods, goods.priceType, true, most, page == kQuestionCardPage ? "Shop1" : "shop4");
        return tip(page == kQuestionCardPage ? "QuestionCardUpperLimit" : "PropsUpperLimit");
    }
    case kRolePage:
        if (realMoney)
            return tip("MoneyShop");
        if (balance < goods.price || !knownType)
            return tip(*shortTip ? shortTip : "LittleMoney");
        // The quantity limit is not consulted for roles. The held count goes along as the maximum,
        // which the buy layer raises to at least 1, and the quantity cannot be adjusted.
        return buyLayer(kOpenBuyLayer, goods, goods.priceType, false, goods.held, "Shop3");
    default:
        return tip("");
    }
}
