/*
 * Reads catalogue pages into goods rows and answers what a price type means: its balance, its
 * icons and its tip. Reading keeps the server's order and drops malformed rows one by one, so a
 * bad row does not cost the page its others. The lookups answer an unknown type with 0 or an empty
 * string, which callers must expect.
 */
#include "shop/ShopGoods.h"

#include "data/CLPlayerManager.h"
#include "data/JsonModeStyle.h"
#include "data/UserInfo.h"

#include "engine/Log.h"

namespace shopgoods {

const char* pageKey(int page)
{
    switch (page) {
    case kQuestionCardPage: return "shop1";
    case kCurrencyPage: return "shop2";
    case kRolePage: return "shop3";
    case kPropPage: return "shop4";
    default: return "";
    }
}

std::vector<ShopGoods> readPage(const Json::Value& catalogue, const char* key)
{
    std::vector<ShopGoods> rows;
    if (!catalogue.isObject())
        return rows;
    const Json::Value& page = memberOf(catalogue, key);
    // A null page gives an empty result without a log line; only a value of another wrong type is
    // logged.
    if (page.isNull())
        return rows;
    if (!page.isArray()) {
        engine::logWarning("shop: \"%s\" is not an array of goods; the page stays empty", key);
        return rows;
    }
    for (Json::ArrayIndex i = 0; i < page.size(); ++i) {
        // Counts the rows kept, not the entries read, so skipped rows do not use up the bound.
        if (rows.size() >= kMaxRows) {
            engine::logWarning("shop: \"%s\" lists more than %zu goods; the rest are not shown", key, kMaxRows);
            break;
        }
        const Json::Value& row = page[i];
        if (!row.isArray() || row.size() < 3) {
            engine::logWarning("shop: %s[%u] is not a goods row [no, price type, price, held]; skipped", key, i);
            continue;
        }
        ShopGoods goods;
        goods.no = asIntModestyle(row[0]);
        goods.priceType = asIntModestyle(row[1]);
        goods.price = asIntModestyle(row[2]);
        goods.priceText = asStringModeStyle(row[2]);
        // A row of three values has no held count and gets 0.
        goods.held = row.size() > 3 ? asIntModestyle(row[3]) : 0;
        rows.push_back(goods);
    }
    return rows;
}

int balanceOf(int priceType)
{
    // The profile is fetched anew on each call, so the result is the balance at that moment.
    const UserInfo* user = CLPlayerManager::shardPlayerManager()->getpUserInfo();
    if (!user)
        return 0;
    if (priceType == kPayMoney)
        return user->getMoneys();
    if (priceType == kPayCard)
        return user->getJetton();
    return 0;
}

const char* cellPriceIcon(int priceType)
{
    switch (priceType) {
    case kPayMoney: return "Image/PublicUI/currency.png";
    case kPayCard: return "Image/PublicUI/ShopCard.png";
    case kPayRealMoney: return "Image/PublicUI/money.png";
    default: return "";
    }
}

// Unlike the catalogue cell's icon, this has none for real money, which no profile balance pays.
const char* buyLayerIcon(int priceType)
{
    switch (priceType) {
    case kPayMoney: return "Image/LoginLayer/ML_MoneyIcon.png";
    case kPayCard: return "Image/LoginLayer/ML_CardIcon.png";
    default: return "";
    }
}

// ShopChoice::decide tests for the empty string and puts its own default key in its place.
const char* shortBalanceTip(int priceType)
{
    switch (priceType) {
    case kPayMoney: return "LittleMoney";
    case kPayCard: return "LittleShopCard";
    default: return "";
    }
}

} // namespace shopgoods
