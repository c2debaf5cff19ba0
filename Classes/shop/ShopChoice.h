// ShopChoice: what touching one goods row of a shop page does, decided from the page, the row, the
// balance of its price type and the item's holding limit ("ArtBuyLimit", 0 for none). The page
// either opens a buy layer with these arguments, opens the real-money buy layer, or shows a tip and
// sends nothing. Roles check their owned mark before asking here. Pure; any thread.
#pragma once

#include "shop/ShopGoods.h"

#include <string>

struct ShopChoice {
    enum Action { kTip, kOpenBuyLayer, kOpenRealMoneyLayer };
    Action action = kTip;
    std::string tipKey;    // kTip: the string-table key
    // kOpenBuyLayer / kOpenRealMoneyLayer: the buy layer's arguments.
    int no = 0;
    int priceType = 0;
    int price = 0;
    bool adjustable = false;
    int maxQuantity = 0;
    std::string pageKey;

    // The most of the item one purchase may ask for: what the balance affords, held down by the
    // room under the holding limit; with no limit and no room left over the affordable amount, 99.
    static int maxQuantityFor(int balance, int price, int buyLimit, int held);
    static ShopChoice decide(int page, const ShopGoods& goods, int balance, int buyLimit);
};
