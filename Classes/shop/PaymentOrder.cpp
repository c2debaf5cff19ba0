/*
 * Turns the server's order reply into plain values and hands them to one store channel's payment
 * method. The channel number picks the method name and its Java signature; the host bridge is
 * asked whether that method exists before it is called, so a false result can also mean that
 * nothing was called.
 */
#include "shop/PaymentOrder.h"

#include "data/JsonModeStyle.h"
#include "net/CLHostBridge.h"

#include "engine/Log.h"

namespace {

constexpr const char* kString = "Ljava/lang/String;";

std::string textOf(const Json::Value& reply, const char* key)
{
    return asStringModeStyle(memberOf(reply, key));
}

// Builds the JNI descriptor of a void method that takes this many strings and, if asked, a
// trailing int: signature(2, true) gives "(Ljava/lang/String;Ljava/lang/String;I)V".
std::string signature(int strings, bool amount)
{
    std::string text = "(";
    for (int i = 0; i < strings; ++i)
        text += kString;
    if (amount)
        text += "I";
    return text + ")V";
}

} // namespace

PaymentOrder PaymentOrder::read(const Json::Value& reply)
{
    PaymentOrder order;
    if (!reply.isObject())
        return order;
    order.oid = textOf(reply, "oid");
    order.oidkey = textOf(reply, "oidkey");
    order.oidcoin = asIntModestyle(memberOf(reply, "oidcoin"));
    // The amount is kept as text beside the number because channel 1 passes it as a string,
    // channels 2 and 3 as an int.
    order.oidcoinText = textOf(reply, "oidcoin");
    order.uiId = textOf(reply, "ui_id");
    order.accessToken = textOf(reply, "access_token");
    order.callbackUrl = textOf(reply, "callbackurl");
    return order;
}

namespace paymentorder {

bool callChannel(int channel, const PaymentOrder& order, const PaymentGoods& goods)
{
    CLHostBridge* host = CLHostBridge::sharedHostBridge();
    const bool known = channel >= 1 && channel <= 3;
    const char* name = channel == 1 ? "setpayinfo" : "buyOnline";
    const std::string sig = channel == 1 ? signature(8, false) : signature(channel == 2 ? 2 : 3, true);
    // An unknown channel stops at the first test, so the host is not asked about the three-string
    // signature built for it above.
    if (!known || !host->hasMethod(name, sig, true, channel)) {
        engine::logWarning("NO THIS switchAccount METHOD");
        return false;
    }
    engine::logInfo("payment: order %s of %d for goods %s on channel %d", order.oid.c_str(), order.oidcoin,
                    goods.goodsId.c_str(), channel);
    switch (channel) {
    case 1:
        return host->setpayinfo(goods.goodsName, goods.goodsId, order.oidcoinText, goods.playerId, order.accessToken,
                                order.oid, order.uiId, order.callbackUrl);
    case 2: return host->buyOnline(order.oid, order.oidkey, order.oidcoin);
    default: return host->buyOnline(order.oid, goods.playerId, goods.goodsName, order.oidcoin);
    }
}

} // namespace paymentorder
