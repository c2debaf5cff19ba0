// PaymentOrder: a payment order as the server's order reply (122) gives it, and the call that hands
// it to the store channel's payment method through the host bridge, with each channel's own order
// of arguments:
//   channel 1: goods name, goods id, amount as text, player id, access token, order id, channel
//              user, callback address (setpayinfo, eight strings);
//   channel 2: order id, order key, amount (buyOnline);
//   channel 3: order id, player id, goods name, amount (buyOnline).
// Every key of the reply is optional: a missing text is empty and a missing amount 0 (its text
// empty). The access token is passed on and never logged. Plain values; frame loop for the call.
#pragma once

#include <json/value.h>

#include <string>

struct PaymentOrder {
    std::string oid;
    std::string oidkey;
    int oidcoin = 0;
    std::string oidcoinText;
    std::string uiId;
    std::string accessToken;
    std::string callbackUrl;

    static PaymentOrder read(const Json::Value& reply);
};

// What the client adds to an order: the goods and the player.
struct PaymentGoods {
    std::string goodsName; // the goods' "ArtClassName"
    std::string goodsId;   // the goods number as text
    std::string playerId;  // the profile's user id
};

namespace paymentorder {

// Calls the payment method of the channel (1 to 3). False, logged, when the channel has none (0 or
// an unknown number) or its host class lacks the method.
bool callChannel(int channel, const PaymentOrder& order, const PaymentGoods& goods);

} // namespace paymentorder
