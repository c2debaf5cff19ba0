// Message numbers from outside: whatever "msgid" holds, the reply carries a number the catalogue
// can hold, no arithmetic on it overflows (the sanitizer build checks), and the connection goes on.
#include "ServerFixture.h"

#include "GameSession.h"
#include "MessageNumber.h"

#include "protocol/MessageCatalogue.h"

#include <climits>

using namespace servertest;

namespace {

// "msgid" texts a client may send, and what the server makes of them.
struct MsgidCase {
    const char* msgid; // the JSON text of the member
    int number;        // requestMessageNumber()
};

// Both tests below use this table: one parses the rows directly, the other sends the out-of-range
// ones to a running server. A whole number may come as an integer, a string of digits or a decimal
// such as 7.0. The upper edge lies between 30008 and 30009, and a fraction is refused, not
// rounded.
const MsgidCase kCases[] = {
    { "7", 7 },
    { "\"7\"", 7 },
    { "7.0", 7 },
    { "0", protocol::CMD_NONE },
    { "30008", 30008 },
    { "30009", server::kMessageNumberOutOfRange },
    { "2147483647", server::kMessageNumberOutOfRange },
    { "2147483648", server::kMessageNumberOutOfRange },
    { "18446744073709551615", server::kMessageNumberOutOfRange },
    { "1e300", server::kMessageNumberOutOfRange },
    { "-1", server::kMessageNumberOutOfRange },
    { "-2147483648", server::kMessageNumberOutOfRange },
    { "-9223372036854775808", server::kMessageNumberOutOfRange },
    { "\"2147483647\"", server::kMessageNumberOutOfRange },
    { "\"99999999999999999999\"", server::kMessageNumberOutOfRange },
    { "7.5", server::kMessageNumberOutOfRange },
    { "0.5", server::kMessageNumberOutOfRange },
    { "\"7abc\"", server::kMessageNumberOutOfRange },
    { "\"\"", server::kMessageNumberOutOfRange },
    { "true", server::kMessageNumberOutOfRange },
    { "null", server::kMessageNumberOutOfRange },
    { "[7]", server::kMessageNumberOutOfRange },
    { "{\"n\":7}", server::kMessageNumberOutOfRange },
};

// Pastes the text in unquoted, so that a row decides its own JSON type: 7 gives
// {"msgid":7,"storeNo":1}, while "7" with its quotes gives a string.
std::string bodyWith(const char* msgid)
{
    return std::string("{\"msgid\":") + msgid + ",\"storeNo\":1}\n";
}

} // namespace

TEST(MessageNumber, OnlyWholeNumbersInTheCataloguesRangeAreRead)
{
    for (const MsgidCase& c : kCases) {
        Json::Value request;
        ASSERT_TRUE(server::wire::parse(bodyWith(c.msgid), request)) << c.msgid;
        EXPECT_EQ(server::requestMessageNumber(request), c.number) << c.msgid;
    }
    // A missing member differs from an explicit null, which the table expects to be out of range.
    EXPECT_EQ(server::requestMessageNumber(Json::Value(Json::objectValue)), protocol::CMD_NONE) << "a missing msgid reads as 0";
}

// A reply's number is the request's plus one, as long as the sum stays in range: 30007 gives
// 30008. The highest number, 30008, is answered with itself, and anything outside the range with
// 0. INT_MAX is among the cases because adding one to it would overflow, so the range has to be
// checked before the addition.
TEST(MessageNumber, ReplyNumbersStayInTheCataloguesRange)
{
    const std::pair<int, int> cases[] = { { server::kMessageNumberOutOfRange, protocol::CMD_NONE }, { -7, protocol::CMD_NONE },
        { INT_MIN, protocol::CMD_NONE }, { INT_MAX, protocol::CMD_NONE }, { INT_MAX - 1, protocol::CMD_NONE },
        { server::kHighestMessageNumber + 1, protocol::CMD_NONE }, { 30007, 30008 }, { 30008, 30008 } };
    for (auto [request, reply] : cases)
        EXPECT_EQ(server::GameSession::replyNumber(request), reply) << request;
}

class MessageNumbers : public ServerFixture {};

TEST_F(MessageNumbers, OutOfRangeAreRefusedAndTheConnectionGoesOn)
{
    auto stranger = connected();
    auto player = guest();
    for (const MsgidCase& c : kCases) {
        if (c.number != server::kMessageNumberOutOfRange)
            continue;
        // Both connections get the same bad number, since the refusal depends on the login: result
        // 5 before it, result 2 after it.
        for (server::BotClient* bot : { stranger.get(), player.get() }) {
            const bool loggedIn = bot == player.get();
            // Encodes the frame from raw text, so the number reaches the server exactly as the
            // table writes it, even where it does not fit an int.
            ASSERT_TRUE(bot->sendRaw(server::FrameReader::encode(bodyWith(c.msgid)))) << c.msgid;
            Json::Value reply;
            ASSERT_TRUE(bot->await(protocol::CMD_NONE, reply)) << c.msgid << " " << bot->lastError();
            const char* expected = loggedIn ? "{\"msgid\":0,\"result\":2}\n" : "{\"msgid\":0,\"result\":5}\n";
            // Compares the whole text, so an additional member in the refusal would fail too.
            EXPECT_EQ(server::wire::write(reply), expected) << c.msgid << (loggedIn ? " after a login" : " before a login");
        }
        // A stranger may send a few requests before a login; a fresh one keeps it under that limit.
        stranger = connected();
    }
    Json::Value shelves;
    // The player's connection was never replaced in the loop; it has taken all the bad numbers and
    // must still answer an ordinary request.
    ASSERT_TRUE(player->request(protocol::CMD_SHELFS, object({ { "storeNo", 1 } }), protocol::CMD_SHELFS_REPLY, shelves)) << player->lastError();
    EXPECT_EQ(resultOf(shelves), 0);
}
