// The real-money side of the shop: request 121 makes a payment order for a card pack, request 123
// asks whether it is paid, and the shop cards of every paid order reach the player exactly once.
#include "GameSession.h"

#include "PaymentOrders.h"
#include "ShopCatalogue.h"
#include "WireJson.h"

#include "protocol/MessageCatalogue.h"

#include <climits>

namespace server {

using namespace protocol;

namespace {

// Unpaid orders a player may open in an hour: far more than anyone who means to pay needs, and
// few enough that a client asking in a loop cannot fill the database.
constexpr int kUnpaidOrdersPerHour = 20;
constexpr int64_t kHourMs = 3600 * 1000;
constexpr size_t kMaxOrderIdChars = 64;

} // namespace

void GameSession::onPayOrder(const Json::Value& req, std::vector<Json::Value>& out)
{
    int no = 0;
    if (!m_ctx.orders || !wire::readWholeNumber(req, "no", no)) {
        out.push_back(error(CMD_PAYORDER, result::kBadRequest));
        return;
    }
    // One pack an order; a request without "num" means one.
    int num = 1;
    if (wire::has(req, "num") && !wire::readWholeNumber(req, "num", num)) {
        out.push_back(error(CMD_PAYORDER, result::kBadRequest));
        return;
    }
    if (num != 1) {
        out.push_back(error(CMD_PAYORDER, result::kOverLimit));
        return;
    }
    const Article* a = m_ctx.data.article(no);
    const Price price = a ? shop::priceOf(*a) : Price();
    if (price.type != shop::kRealMoney) {
        SLOG("session %lld: an order for article %d, which is not sold for real money", static_cast<long long>(userNo()), no);
        out.push_back(error(CMD_PAYORDER, result::kNotForRealMoney));
        return;
    }
    const int64_t now = m_ctx.nowMs();
    if (m_ctx.orders->unpaidSince(m_player->userNo, now - kHourMs) >= kUnpaidOrdersPerHour) {
        out.push_back(error(CMD_PAYORDER, result::kTooManyOrders));
        return;
    }
    PaymentOrder order;
    order.oid = PaymentOrders::newOrderId();
    order.userNo = m_player->userNo;
    order.goodsNo = no;
    order.amount = price.unit;
    order.cards = shop::realMoneyCards(*a);
    order.createdMs = now;
    Transaction t(m_ctx.store.db());
    if (order.oid.empty() || !t.began() || !m_ctx.orders->insert(order) || !t.commit()) {
        SLOG("session %lld: the order was not stored: %s", static_cast<long long>(userNo()), m_ctx.store.db().lastError().c_str());
        out.push_back(error(CMD_PAYORDER, result::kStorage));
        return;
    }
    SLOG("session %lld: order %s for article %d, amount %d", static_cast<long long>(userNo()), order.oid.c_str(), no, order.amount);
    Json::Value reply(Json::objectValue);
    reply["msgid"] = CMD_PAYORDER_REPLY;
    reply["result"] = result::kOk;
    reply["oid"] = order.oid;
    reply["oidkey"] = order.oid; // the development channel keys its payments by the order id itself
    reply["oidcoin"] = order.amount;
    reply["ui_id"] = m_player->agentUid.empty() ? m_player->userId : m_player->agentUid;
    reply["callbackurl"] = m_ctx.payCallbackUrl;
    reply["no"] = no;
    reply["num"] = 1;
    out.push_back(reply);
}

void GameSession::onPayOrderConfirm(const Json::Value& req, std::vector<Json::Value>& out)
{
    const Json::Value& oidValue = wire::has(req, "oid") ? req["oid"] : Json::Value::nullSingleton();
    if (!m_ctx.orders || !oidValue.isString() || oidValue.asString().empty() || oidValue.asString().size() > kMaxOrderIdChars) {
        out.push_back(error(CMD_PAYORDER_OK, result::kBadRequest));
        return;
    }
    const std::string oid = oidValue.asString();
    const std::optional<PaymentOrder> order = m_ctx.orders->find(oid);
    // Another player's order is answered as if it did not exist: its id tells nobody anything.
    if (!order || order->userNo != m_player->userNo) {
        SLOG("session %lld: confirmation of an order that is not the player's", static_cast<long long>(userNo()));
        out.push_back(error(CMD_PAYORDER_OK, result::kOrderUnknown));
        return;
    }
    if (order->state == OrderState::Created) {
        Json::Value refused = error(CMD_PAYORDER_OK, result::kOrderNotPaid);
        refused["oid"] = oid;
        out.push_back(refused);
        return;
    }
    std::vector<Json::Value> pushes;
    if (order->state == OrderState::Paid && creditPaidOrders(pushes) < 0) {
        out.push_back(error(CMD_PAYORDER_OK, result::kStorage));
        return;
    }
    Json::Value reply(Json::objectValue);
    reply["msgid"] = CMD_PAYORDER_OK_REPLY;
    reply["result"] = result::kOk;
    reply["oid"] = oid;
    out.push_back(reply);
    out.insert(out.end(), pushes.begin(), pushes.end());
}

int GameSession::creditPaidOrders(std::vector<Json::Value>& out)
{
    if (!m_ctx.orders || !m_player)
        return 0;
    int credited = 0;
    bool failed = false;
    for (const PaymentOrder& order : m_ctx.orders->paidNotCredited(m_player->userNo)) {
        Player next = *m_player;
        next.moneys = static_cast<int>(std::min<int64_t>(INT_MAX, static_cast<int64_t>(next.moneys) + order.cards));
        const int64_t now = m_ctx.nowMs();
        if (!commit(next, [&](Player& p) { return m_ctx.orders->markCredited(order.oid, now) && m_ctx.store.saveProfile(p); })) {
            failed = true; // the order stays paid and is credited on a later try
            break;
        }
        SLOG("session %lld: order %s credited, %d shop cards", static_cast<long long>(userNo()), order.oid.c_str(), order.cards);
        ++credited;
    }
    if (credited > 0)
        out.push_back(wealthPush());
    return failed ? -1 : credited;
}

} // namespace server
