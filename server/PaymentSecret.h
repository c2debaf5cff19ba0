// PaymentSecret — the secret the server shares with the development payment provider, kept in a
// file of its own (never in the repository, never on a command line, never in the log). Stateless.
//
// loadOrCreate reads the file when it exists, and otherwise makes a new secret of 32 random bytes
// (OpenSSL RAND_bytes), written as 64 hex digits to a file created with mode 0600 (O_EXCL, so a
// file some other process made in between is never written into). A file that others may read or
// write (any group or other permission bit), that is not a regular file, or whose text is shorter
// than 32 characters is refused.
#pragma once

#include <string>

namespace server::payment {

// True with `secret` filled; false with `error` (which never holds the secret) otherwise.
[[nodiscard]] bool loadOrCreateSecret(const std::string& path, std::string& secret, std::string& error);

} // namespace server::payment
