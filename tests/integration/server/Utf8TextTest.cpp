// Text from clients must be UTF-8 on the way in: a request with any other text is refused whole
// (result 1), nothing of it is stored, and the log names the member but never holds its bytes.
#include "ServerFixture.h"

#include "Log.h"
#include "Utf8Check.h"

#include "protocol/MessageCatalogue.h"

#include <sqlite3.h>

using namespace servertest;

namespace {

// The bytes are a std::string and not a C string so that a case can hold a NUL; the name is what a
// failed check prints.
struct TextCase {
    const char* name;
    std::string bytes;
};

// None of these holds a quote, a backslash or a control character, so each can be pasted into a
// JSON string and the body still parses; the refusal is then for the encoding alone. The highest
// overlong forms sit just under the limit: e0 9f bf would be U+07FF, which fits in two bytes, and
// f4 90 80 80 would be U+110000.
const TextCase kInvalid[] = {
    { "ff fe c3 28, a channel id seen in the wild", "\xff\xfe\xc3\x28" },
    { "ff", "\xff" },
    { "fe", "\xfe" },
    { "a stray continuation byte", "a\x80z" },
    { "a lead byte without its continuation", "\xc3\x28" },
    { "overlong two bytes (/ as c0 af)", "\xc0\xaf" },
    { "overlong two bytes c1", "\xc1\xbf" },
    { "overlong three bytes", "\xe0\x80\xaf" },
    { "overlong three bytes, highest", "\xe0\x9f\xbf" },
    { "overlong four bytes", "\xf0\x80\x80\xaf" },
    { "overlong four bytes, highest", "\xf0\x8f\xbf\xbf" },
    { "surrogate U+D800", "\xed\xa0\x80" },
    { "surrogate U+DFFF", "\xed\xbf\xbf" },
    { "a surrogate pair written as two sequences", "\xed\xa0\xbd\xed\xb8\x80" },
    { "above U+10FFFF", "\xf4\x90\x80\x80" },
    { "lead byte f5", "\xf5\x80\x80\x80" },
    { "truncated three-byte sequence (first two bytes of 中)", "\xe4\xb8" },
    { "truncated at the end of Chinese text", "玩家\xe5\xae" },
    { "truncated four-byte sequence", "\xf0\x9f\x98" },
    { "three-byte sequence broken in the middle", "\xe4\x28\xad" },
};

// Several of these are direct neighbours of refused ones: ed 9f bf is U+D7FF, one below the
// refused surrogate ed a0 80. The NUL case gives its length of 3, since a plain literal would end
// after the "a".
const TextCase kValid[] = {
    { "empty", "" },
    { "ASCII", "qihu-42" },
    { "Chinese", "快乐的熊玩家" },
    { "mixed Chinese and ASCII", "玩家42号" },
    { "lowest two-byte", "\xc2\x80" },
    { "highest three-byte before the surrogates, U+D7FF", "\xed\x9f\xbf" },
    { "first after the surrogates, U+E000", "\xee\x80\x80" },
    { "four-byte emoji", "\xf0\x9f\x98\x80" },
    { "highest code point U+10FFFF", "\xf4\x8f\xbf\xbf" },
    { "a NUL character", std::string("a\0b", 3) },
};

// A body whose "agentuid" holds `bytes` as they are (the JSON parser keeps raw bytes in strings).
std::string channelLogin(const std::string& agentUid)
{
    return "{\"agentclass\":\"360\",\"agentsession\":\"s\",\"agentuid\":\"" + agentUid + "\",\"msgid\":1}\n";
}

// The one number a query of the server's database gives; -1 when it cannot be read.
int64_t queryNumber(const std::string& dbPath, const char* sql)
{
    sqlite3* db = nullptr;
    // Starting at -1 keeps a failed read apart from a true count of 0, which the tests below
    // expect after refusals.
    int64_t count = -1;
    // Opening read-only does not create a missing file, so a wrong path gives -1 and not an empty
    // database.
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            count = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
    }
    // The handle is closed after a failed open too, because SQLite can return one that still has
    // to be released; closing or finalizing null does nothing.
    sqlite3_close(db);
    return count;
}

} // namespace

TEST(Utf8Check, TellsWellFormedTextFromEverythingElse)
{
    for (const TextCase& c : kInvalid)
        EXPECT_FALSE(server::isUtf8(c.bytes)) << c.name;
    for (const TextCase& c : kValid)
        EXPECT_TRUE(server::isUtf8(c.bytes)) << c.name;
}

// The path joins member names with dots and puts list positions in brackets. In "list[2].name" the
// index is 2 because the number 1 and "fine" come first. A member name that is itself bad is
// replaced by a fixed text, so its bytes never get into the path.
TEST(Utf8Check, NamesTheFirstMemberWithBadTextButNotItsBytes)
{
    Json::Value list(Json::arrayValue);
    list.append(1);
    list.append("fine");
    Json::Value element(Json::objectValue);
    element["name"] = "\xc3\x28";
    list.append(element);
    Json::Value badName(Json::objectValue);
    // Here the key is bad and its value is a plain number, so only a check of member names can
    // find it.
    badName["\xff\xfe"] = 1;
    Json::Value nested(Json::objectValue);
    nested["inner"] = badName;
    // The long name is good text of 303 bytes and its value is a bad surrogate, so the reported
    // path is the name itself, which has to be cut.
    const std::string longName(300, 'n');
    Json::Value longMember(Json::objectValue);
    longMember[longName + "中"] = "\xed\xa0\x80";

    const struct { const char* name; Json::Value request; std::optional<std::string> path; } cases[] = {
        { "a top member", object({ { "msgid", 1 }, { "agentuid", "\xff\xfe\xc3\x28" } }), "agentuid" },
        { "a member of an object in a list", object({ { "msgid", 7 }, { "list", list } }), "list[2].name" },
        { "a member name", object({ { "msgid", 7 }, { "o", nested } }), "o.inner.(a member name)" },
        { "text of a list", object({ { "l", [] { Json::Value l(Json::arrayValue); l.append("ok"); l.append("\xf5"); return l; }() } }), "l[1]" },
        { "only good text", object({ { "msgid", 1 }, { "agentuid", "快乐的熊" }, { "n", 3 }, { "list", Json::Value(Json::arrayValue) } }),
            std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(server::findNonUtf8Text(c.request), c.path) << c.name;

    const std::optional<std::string> cut = server::findNonUtf8Text(longMember);
    ASSERT_TRUE(cut.has_value());
    EXPECT_LE(cut->size(), 90u) << "a long member name is cut for the log";
    EXPECT_TRUE(server::isUtf8(*cut)) << "and cut at a character boundary";
}

class Utf8Text : public ServerFixture {
    void adjust(server::ServerOptions& o) override { o.trustChannelSessions = true; }
};

TEST_F(Utf8Text, ChannelLoginWithBadTextIsRefusedAndStoresNothing)
{
    for (const TextCase& c : kInvalid) {
        // Each case logs in on a connection of its own, so an earlier refusal cannot decide the
        // next answer.
        auto bot = connected();
        ASSERT_TRUE(bot->sendRaw(server::FrameReader::encode(channelLogin(c.bytes)))) << c.name;
        Json::Value reply;
        ASSERT_TRUE(bot->await(protocol::CMD_LOGIN_REPLY, reply)) << c.name << ": " << bot->lastError();
        // Comparing the whole reply, and not just its result, also shows that the refused text is
        // not sent back in some other member.
        EXPECT_EQ(server::wire::write(reply), "{\"msgid\":2,\"result\":1}\n") << c.name;
    }
    // An escaped lone low surrogate decodes to bytes that are not UTF-8 either.
    {
        auto bot = connected();
        // This body is pure ASCII on the wire, so a check of the raw bytes would let it through;
        // only a check of the decoded text can refuse it.
        ASSERT_TRUE(bot->sendRaw(server::FrameReader::encode(channelLogin("\\udc00"))));
        Json::Value reply;
        ASSERT_TRUE(bot->await(protocol::CMD_LOGIN_REPLY, reply)) << bot->lastError();
        EXPECT_EQ(resultOf(reply), 1);
    }
    EXPECT_EQ(queryNumber(dir() + "/players.db", "SELECT count(*) FROM accounts"), 0) << "no refused login made an account";

    // The good login shows that the zero above means something: the same query goes from 0 to 1
    // once an account is really made.
    auto bot = connected();
    ASSERT_TRUE(bot->sendRaw(server::FrameReader::encode(channelLogin("玩家-42"))));
    Json::Value reply;
    ASSERT_TRUE(bot->await(protocol::CMD_LOGIN_REPLY, reply)) << bot->lastError();
    ASSERT_EQ(resultOf(reply), 0);
    EXPECT_EQ(reply["agentuid"].asString(), "玩家-42") << "Chinese text passes and comes back as sent";
    EXPECT_NE(server::wire::write(reply).find("\"agentuid\":\"玩家-42\""), std::string::npos) << "written as UTF-8, not escaped";
    EXPECT_EQ(queryNumber(dir() + "/players.db", "SELECT count(*) FROM accounts"), 1);
}

TEST_F(Utf8Text, RequestsAfterALoginWithBadTextAreRefusedAndTheLogHoldsNoBytes)
{
    const std::string log = dir() + "/server.log";
    ASSERT_TRUE(server::Log::openFile(log));
    // One connection carries all the bad requests, unlike the login test, because it has to
    // outlive each refusal.
    auto bot = guest();
    // The bad text sits in a value, in a member name and inside a list. The purchase's own "no"
    // and "num" are good, so it fails only if the request is refused as a whole.
    const struct { const char* name; std::string body; int replyId; } cases[] = {
        { "a shelf list with a bad store number text", "{\"msgid\":7,\"storeNo\":\"1\xc0\xaf\"}\n", 8 },
        { "a purchase with a bad member name", "{\"msgid\":107,\"no\":1,\"num\":1,\"\xff\xfe\":1}\n", 108 },
        { "an answer with a surrogate in a list", "{\"msgid\":11,\"list\":[\"\xed\xa0\x80\"]}\n", 12 },
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(bot->sendRaw(server::FrameReader::encode(c.body))) << c.name;
        Json::Value reply;
        ASSERT_TRUE(bot->await(c.replyId, reply)) << c.name << ": " << bot->lastError();
        EXPECT_EQ(resultOf(reply), 1) << c.name;
    }
    Json::Value shelves;
    ASSERT_TRUE(bot->request(protocol::CMD_SHELFS, object({ { "storeNo", 1 } }), protocol::CMD_SHELFS_REPLY, shelves)) << bot->lastError();
    EXPECT_EQ(resultOf(shelves), 0) << "the connection goes on";
    // The log is closed before it is read, so the file holds all that was written.
    server::Log::close();
    const std::string db = dir() + "/players.db";
    EXPECT_EQ(queryNumber(db, "SELECT count(*) FROM items WHERE artno = 1"), 0) << "the refused purchase bought nothing";
    // The query has no WHERE clause and gives its first row, so it relies on the guest being the
    // only account.
    EXPECT_EQ(queryNumber(db, "SELECT jetton FROM accounts"), bot->loginReply()["jetton"].asInt()) << "and paid nothing";

    const std::string text = testsupport::readFile(log);
    EXPECT_NE(text.find("member \"storeNo\" is not UTF-8 text"), std::string::npos) << text;
    EXPECT_NE(text.find("member \"(a member name)\" is not UTF-8 text"), std::string::npos) << text;
    EXPECT_NE(text.find("member \"list[0]\" is not UTF-8 text"), std::string::npos) << text;
    EXPECT_TRUE(server::isUtf8(text)) << "no received byte reached the log";
}
