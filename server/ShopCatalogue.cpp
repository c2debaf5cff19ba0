#include "ShopCatalogue.h"

#include <algorithm>
#include <cstdlib>

namespace server::shop {
namespace {

int leadingNumber(const Article& a)
{
    return std::max(0, std::atoi(a.className.c_str()));
}

} // namespace

int moneyItemAmount(const Article& a)
{
    if (a.no < 60 || a.no > 62)
        return 0;
    return leadingNumber(a);
}

Price priceOf(const Article& a)
{
    // Money items are bought with "moneys" at 100 "jetton" a card.
    if (moneyItemAmount(a) > 0)
        return { 2, std::max(1, moneyItemAmount(a) / 100) };
    // A card pack costs one unit of real money a card ("6张购物卡": 6); a currency item whose name
    // states no number keeps the old ladder of 6 per step from article 60.
    if (GameData::isCurrency(a.no)) {
        const int cards = leadingNumber(a);
        return { kRealMoney, cards > 0 ? cards : 6 * (a.no - 59) };
    }
    switch (a.type) {
    case 1: return { 1, 100 * std::max(1, a.classValue) };
    case 2: return { 1, 60 };
    case 3: return { 2, 30 };
    default: return {};
    }
}

int realMoneyCards(const Article& a)
{
    const Price price = priceOf(a);
    if (price.type != kRealMoney)
        return 0;
    const int cards = leadingNumber(a);
    return cards > 0 ? cards : price.unit;
}

const char* pageOf(const Article& a)
{
    if (GameData::isCurrency(a.no))
        return "shop2";
    return a.type == 1 ? "shop1" : a.type == 3 ? "shop3" : "shop4";
}

} // namespace server::shop
