// The shared payment secret's file: made once with mode 0600 and read back the same; a file others
// may read, or one too short to be a secret, is refused.
#include "PaymentSecret.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using server::payment::loadOrCreateSecret;

TEST(PaymentSecret, MadeOnceWithMode0600AndReadBackTheSame)
{
    testsupport::TempFolder folder("paysecret");
    const std::string path = folder.dir().string() + "/payment.secret";
    std::string first;
    std::string error;
    const mode_t old = umask(0); // even with no umask at all the file is made private
    ASSERT_TRUE(loadOrCreateSecret(path, first, error)) << error;
    umask(old);
    EXPECT_EQ(first.size(), 64u);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::string second;
    ASSERT_TRUE(loadOrCreateSecret(path, second, error)) << error;
    EXPECT_EQ(second, first);
}

TEST(PaymentSecret, RefusesFilesOthersMayReadAndShortSecrets)
{
    testsupport::TempFolder folder("paysecret");
    const struct { const char* name; mode_t mode; std::string text; } cases[] = {
        { "group readable", 0640, std::string(64, 'a') + "\n" },
        { "world readable", 0604, std::string(64, 'a') + "\n" },
        { "too short", 0600, "secret\n" },
    };
    for (const auto& c : cases) {
        const std::string path = folder.dir().string() + "/" + c.name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0) << c.name;
        ASSERT_EQ(::write(fd, c.text.data(), c.text.size()), static_cast<ssize_t>(c.text.size()));
        ::fchmod(fd, c.mode);
        ::close(fd);
        std::string secret;
        std::string error;
        EXPECT_FALSE(loadOrCreateSecret(path, secret, error)) << c.name;
        EXPECT_TRUE(secret.empty()) << c.name;
        EXPECT_EQ(error.find(std::string(64, 'a')), std::string::npos) << c.name << ": the error names the secret";
    }
}
