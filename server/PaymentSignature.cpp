/*
 * Signs a message with HMAC-SHA256 and checks a signature by computing it anew: sign passes the
 * tag of hmacSha256 through toHex, and verify compares against sign.
 */
#include "PaymentSignature.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace server::payment {

std::string hmacSha256(std::string_view key, std::string_view message)
{
    unsigned char tag[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
            message.size(), tag, &length))
        return {};
    return std::string(reinterpret_cast<const char*>(tag), length);
}

std::string toHex(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    // Unsigned, so that a byte such as 0xe3 gives the indices 14 and 3, "e3", and not a negative
    // one.
    for (unsigned char b : bytes) {
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 15]);
    }
    return text;
}

std::string sign(std::string_view key, std::string_view message)
{
    return toHex(hmacSha256(key, message));
}

bool verify(std::string_view key, std::string_view message, std::string_view signatureHex)
{
    const std::string expected = sign(key, message);
    // An empty expected value means HMAC failed; without this test an empty signature would then
    // match it.
    if (expected.empty() || signatureHex.size() != expected.size())
        return false;
    return CRYPTO_memcmp(expected.data(), signatureHex.data(), expected.size()) == 0;
}

} // namespace server::payment
