// ShopCatalogue — what the shop sells and at what price, worked out from the article data: question
// cards, props and roles for in-game money, the money items 60 to 62 for shop cards, and the
// shop-card packs 63 to 67 for real money through payment orders. Stateless; any thread.
//
// The article data carries no prices, so the rules below derive them: the leading number of a
// currency item's "ArtClassName" ("1000钞票", "6张购物卡") is what it gives.
#pragma once

#include "GameData.h"

namespace server {

struct Price {
    int type = 0; // 1 "jetton", 2 "moneys", 3 real money; 0 = not sold
    int unit = 0;
};

namespace shop {

inline constexpr int kRealMoney = 3;

// What the shop asks for an article.
Price priceOf(const Article& a);
// The "jetton" a money item (60 to 62) pays out per piece; 0 for every other article.
int moneyItemAmount(const Article& a);
// The shop cards ("moneys") a real-money pack credits once paid: the number its name states, else
// one card for each unit of its price. 0 for articles not sold for real money.
int realMoneyCards(const Article& a);
// The shop page an article is listed on: "shop1" cards, "shop2" currency, "shop3" roles, "shop4" props.
const char* pageOf(const Article& a);

} // namespace shop
} // namespace server
