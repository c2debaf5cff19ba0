/*
 * Reads the shared secret from its file, or makes and stores a new one when there is none.
 * loadOrCreateSecret opens the path and hands the descriptor to readExisting; only a missing file
 * leads to createNew. A failure returns false with a message that gives the path or the cause, not
 * the secret.
 */
#include "PaymentSecret.h"

#include "PasswordHasher.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace server::payment {
namespace {

constexpr size_t kSecretBytes = 32;
constexpr size_t kMinSecretChars = 32;
constexpr size_t kMaxFileBytes = 4096;

// The file's first line without surrounding white space.
std::string firstLine(const std::string& text)
{
    size_t begin = 0;
    while (begin < text.size() && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    // A line break in first place gives an empty result, which readExisting refuses as too short;
    // " \tabc \r\n" gives "abc".
    size_t end = text.find_first_of("\r\n", begin);
    if (end == std::string::npos)
        end = text.size();
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return text.substr(begin, end - begin);
}

bool readExisting(int fd, const std::string& path, std::string& secret, std::string& error)
{
    // The checks use the open descriptor, not the path, so they hold for the very file that is
    // read.
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = path + " is not a regular file";
        return false;
    }
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        error = path + " may be read or written by others (mode must be 0600)";
        return false;
    }
    if (st.st_size > static_cast<off_t>(kMaxFileBytes)) {
        error = path + " is too long to be a secret";
        return false;
    }
    std::string text(static_cast<size_t>(st.st_size), '\0');
    size_t got = 0;
    // read may return fewer bytes than asked for, so the loop goes on until the whole size is in.
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    text.resize(got);
    secret = firstLine(text);
    if (secret.size() < kMinSecretChars) {
        secret.clear();
        error = path + " holds fewer than 32 characters";
        return false;
    }
    return true;
}

bool createNew(const std::string& path, std::string& secret, std::string& error)
{
    const std::string made = PasswordHasher::randomHex(kSecretBytes);
    if (made.size() != 2 * kSecretBytes) {
        error = "the random source failed";
        return false;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    const std::string text = made + "\n";
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    // A cut-off file must not stay: with 40 of the 64 digits it would pass the 32-character
    // minimum at the next start and load as a different secret.
    if (!written) {
        ::unlink(path.c_str());
        error = "cannot write " + path;
        return false;
    }
    secret = made;
    return true;
}

} // namespace

bool loadOrCreateSecret(const std::string& path, std::string& secret, std::string& error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
        const bool ok = readExisting(fd, path, secret, error);
        ::close(fd);
        return ok;
    }
    // Only ENOENT may lead to a new secret; a denied path or a symbolic link stops here with its
    // error.
    if (errno != ENOENT) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    return createNew(path, secret, error);
}

} // namespace server::payment
