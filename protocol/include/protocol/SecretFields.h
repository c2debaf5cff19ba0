// The members of message bodies that carry a secret: the account's password, the channel's session
// and login tokens, and the one-time codes of the prize exchange. Every log line that prints a body
// leaves them out, in the client and in the server alike.
#pragma once

#include <array>

namespace protocol {

inline constexpr std::array<const char*, 6> kSecretFields = {
    "password",     // login request 1 and its reply 2
    "pwd",          // the account file's own name for it
    "agentsession", // the channel's session in login request 1
    "access_token", // the channel's login token in the payment request
    "mcode",        // the verification code typed for the phone binding (request 90)
    "verifycode",   // the exchange platform's one-time login code (reply 152)
};

} // namespace protocol
