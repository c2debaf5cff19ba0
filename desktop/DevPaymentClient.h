// DevPaymentClient: how the desktop's development payment channel asks the development payment
// provider (served by the reference server, POST /devpay/pay) to carry out a payment the player has
// confirmed. The provider then notifies the game server and answers whether it took the payment;
// only then does the channel report success to the game. The channel never holds the provider's
// secret: it only says "pay order X for amount N".
//
// Only http addresses on 127.0.0.0/8 are ever called. Frame loop only; the answer comes on the frame
// loop through the engine's HTTP client.
#pragma once

#include <functional>
#include <string>

struct DevPaymentOrder {
    std::string oid;
    int amount = 0;
    std::string callbackUrl; // the game server's notification address, when the channel is given one
};

// The provider's address: the setting when it is set, else the pay path beside the order's
// notification address ("http://127.0.0.1:P/pay/notify" gives "http://127.0.0.1:P/devpay/pay").
// Empty when neither is an http address on the loopback network.
std::string devPaymentProviderUrl(const std::string& setting, const std::string& callbackUrl);

// True for "http://127.a.b.c:port/..." and nothing else.
bool isLoopbackHttpUrl(const std::string& url);

// Posts the payment to the provider; done(true) once the provider answered that the order is paid,
// done(false) (logged) for a refusal or no answer.
void payThroughDevProvider(const std::string& providerUrl, const DevPaymentOrder& order, std::function<void(bool)> done);
