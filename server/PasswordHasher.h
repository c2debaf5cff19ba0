// PasswordHasher — salted, slow hashes of account passwords (PBKDF2-HMAC-SHA256 from OpenSSL) and
// the random secrets the server hands out (guest passwords, salts). Stateless; any thread.
// Secrets always come from the system's random source, never from the rule seed, so --seed makes
// the game repeatable without making passwords guessable.
#pragma once

#include <string>

namespace server {

class PasswordHasher {
public:
    explicit PasswordHasher(int iterations = 20000)
        : m_iterations(iterations)
    {
    }

    // `count` random bytes; empty when the random source fails.
    static std::string randomBytes(size_t count);
    // Lower-case hexadecimal of `count` random bytes.
    static std::string randomHex(size_t count);

    // The hash to store: "<iterations>$" followed by the raw derived key, for the given salt.
    std::string hash(const std::string& password, const std::string& salt) const;
    // Compares in constant time against a stored hash (which records its own iteration count).
    bool verify(const std::string& password, const std::string& salt, const std::string& stored) const;

private:
    static std::string derive(const std::string& password, const std::string& salt, int iterations);
    int m_iterations;
};

} // namespace server
