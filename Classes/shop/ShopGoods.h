// ShopGoods: one row of the shop's catalogue (reply 106) or of the real-money catalogue (push 110),
// and the facts that depend only on a row's price type: which balance pays it, the icons that show
// it and the tip that says the balance is short.
//
// A row is an array read by position: [item number, price type, unit price, held count]; the held
// count is absent from the rows of push 110. Rows that are not arrays of at least three values are
// skipped with a log line naming the page and the row; a page holds at most kMaxRows rows (a bound
// on what one reply may list). Plain values, any thread.
#pragma once

#include <json/value.h>

#include <string>
#include <vector>

struct ShopGoods {
    int no = 0;
    int priceType = 0;
    int price = 0;
    std::string priceText; // the price as the server wrote it, for display
    int held = 0;
};

namespace shopgoods {

constexpr size_t kMaxRows = 200;

// The price types: paid from the profile's Moneys, from its Jetton, or with real money.
constexpr int kPayMoney = 1;
constexpr int kPayCard = 2;
constexpr int kPayRealMoney = 3;

// The pages of the shop, as nSelectShop and the tabs number them, and their catalogue keys.
constexpr int kQuestionCardPage = 1;
constexpr int kCurrencyPage = 2;
constexpr int kRolePage = 3;
constexpr int kPropPage = 4;
// "shop1" to "shop4"; "" for a number outside 1 to 4.
const char* pageKey(int page);

// The rows of one page of a catalogue (an object whose member `key` is an array of rows).
std::vector<ShopGoods> readPage(const Json::Value& catalogue, const char* key);

// The balance that pays a price type (types 1 and 2, from the profile; 0 for any other type or
// before a login).
int balanceOf(int priceType);
// The price icon of a catalogue cell ("" for a type that shows none).
const char* cellPriceIcon(int priceType);
// The balance icon of the buy layer ("" for a type that has none).
const char* buyLayerIcon(int priceType);
// The string-table key of the short-balance tip ("" for a type that has none).
const char* shortBalanceTip(int priceType);

} // namespace shopgoods
