/*
 * Derives a 32-byte key from password and salt, and stores it behind the iteration count used.
 * verify() repeats the derivation with the stored count, not `m_iterations`, so changing the
 * setting leaves older hashes valid. Failures in OpenSSL surface as empty strings, which callers
 * must check.
 */
#include "PasswordHasher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdlib>

namespace server {

std::string PasswordHasher::randomBytes(size_t count)
{
    std::string bytes(count, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1)
        return {};
    return bytes;
}

std::string PasswordHasher::randomHex(size_t count)
{
    static const char digits[] = "0123456789abcdef";
    const std::string bytes = randomBytes(count);
    std::string text;
    for (unsigned char b : bytes) {
        // High half first, so byte 0xaf becomes "af" and 16 bytes become 32 characters.
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 15]);
    }
    return text;
}

std::string PasswordHasher::derive(const std::string& password, const std::string& salt, int iterations)
{
    unsigned char key[32];
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), reinterpret_cast<const unsigned char*>(salt.data()),
            static_cast<int>(salt.size()), iterations, EVP_sha256(), sizeof key, key) != 1)
        return {};
    return std::string(reinterpret_cast<const char*>(key), sizeof key);
}

std::string PasswordHasher::hash(const std::string& password, const std::string& salt) const
{
    const std::string key = derive(password, salt, m_iterations);
    if (key.empty())
        return {};
    return std::to_string(m_iterations) + "$" + key;
}

bool PasswordHasher::verify(const std::string& password, const std::string& salt, const std::string& stored) const
{
    // The first '$' is the separator; the raw key after it may contain further '$' bytes.
    const size_t dollar = stored.find('$');
    if (dollar == std::string::npos || dollar == 0)
        return false;
    // Text without leading digits reads as 0 and is refused below; the upper limit bounds the time
    // one check can take.
    const int iterations = std::atoi(stored.substr(0, dollar).c_str());
    if (iterations < 1 || iterations > 10000000)
        return false;
    const std::string expected = stored.substr(dollar + 1);
    const std::string key = derive(password, salt, iterations);
    // The comparison reads key.size() bytes from both sides, so the lengths must match first.
    if (key.empty() || key.size() != expected.size())
        return false;
    return CRYPTO_memcmp(key.data(), expected.data(), key.size()) == 0;
}

} // namespace server
