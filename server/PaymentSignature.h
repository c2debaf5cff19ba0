// PaymentSignature — the HMAC-SHA256 (OpenSSL) that authenticates a payment provider's notification:
// the provider signs the exact bytes of the notification body under the secret it shares with the
// server, and sends the lower-case hex of the 32-byte tag beside it. Stateless; any thread.
// The secret is never logged and never leaves these functions in any form but the tag.
#pragma once

#include <string>
#include <string_view>

namespace server::payment {

// The raw 32-byte HMAC-SHA256 of `message` under `key`; empty when OpenSSL fails.
std::string hmacSha256(std::string_view key, std::string_view message);
// Lower-case hexadecimal of `bytes`.
std::string toHex(std::string_view bytes);
// The signature as sent: toHex(hmacSha256(key, message)).
std::string sign(std::string_view key, std::string_view message);
// Whether `signatureHex` is the signature of `message` under `key`. The comparison takes the same
// time wherever the first difference lies (CRYPTO_memcmp over the full length); a signature of the
// wrong length or with upper-case digits is simply wrong.
bool verify(std::string_view key, std::string_view message, std::string_view signatureHex);

} // namespace server::payment
