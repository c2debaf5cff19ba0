/*
 * Checks the message catalogue as a table and through its lookups. The rows must ascend by number,
 * have unique names and be found at their own address, while numbers outside the table give null
 * from both lookups. A sample of fixed rows pins numbers to names and directions, and a last pass
 * ties each reply to its request. Some lookups are also checked while compiling, so a broken one
 * stops the build.
 */
#include "protocol/MessageCatalogue.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using protocol::Direction;
using protocol::kMessageCatalogue;

// The routing table of the client reads names while it is built, so the lookup must work at
// compile time.
static_assert(protocol::messageName(protocol::CMD_PK1_HALL) != nullptr);
// Reading through a null pointer is not allowed in a constant expression, so a missing row fails
// the build just as a wrong direction does.
static_assert(protocol::findMessage(protocol::CMD_SENDPHONE_REPLY)->direction == Direction::Reply);

// Turns directions into words so that a failed comparison prints "reply" instead of a bare number.
const char* directionName(Direction d)
{
    switch (d) {
    case Direction::Request: return "request";
    case Direction::Reply: return "reply";
    case Direction::Push: return "push";
    }
    return "?";
}

TEST(MessageCatalogueTest, NumbersStrictlyAscend)
{
    // Starts at 1 because each row is compared with the one before it; the strict comparison also
    // rules out duplicate numbers.
    for (int i = 1; i < protocol::kMessageCatalogueSize; ++i) {
        const auto& before = kMessageCatalogue[i - 1];
        const auto& entry = kMessageCatalogue[i];
        EXPECT_LT(before.id, entry.id) << before.name << " comes before " << entry.name;
    }
    EXPECT_TRUE(protocol::catalogueIsOrdered());
}

TEST(MessageCatalogueTest, NamesAreUniqueAndEveryRowIsFoundByItsNumber)
{
    for (const auto& entry : kMessageCatalogue) {
        ASSERT_NE(entry.name, nullptr) << entry.id;
        // Compares addresses, so the lookup must return this very row of the table and not a copy
        // or another row with the same number.
        EXPECT_EQ(protocol::findMessage(entry.id), &entry) << entry.name;
        for (const auto& other : kMessageCatalogue) {
            if (&other == &entry)
                continue;
            EXPECT_STRNE(other.name, entry.name) << entry.id << " and " << other.id;
        }
    }
}

TEST(MessageCatalogueTest, KnownNumbersHaveTheirCatalogueNameAndDirection)
{
    struct Case {
        int id;
        const char* name;
        Direction direction;
    };
    const Case cases[] = {
        {protocol::CMD_LOGIN, "CMD_LOGIN", Direction::Request},
        {protocol::CMD_MYINFO_REPLY, "CMD_MYINFO_REPLY", Direction::Push},
        {11, "CMD_Answer", Direction::Request},
        {12, "CMD_Answer_REPLY", Direction::Reply},
        {38, "CMD_PK1_USEPROP", Direction::Reply},
        {56, "PK1_PROP_START", Direction::Push},
        {89, "CMD_SENDPHONE", Direction::Request},
        {90, "CMD_SENDCHECKCODE", Direction::Request},
        {301, "CMD_PK1_HALL", Direction::Request},
        {507, "CMD_ASK_MESSAGE_SREPLY", Direction::Push},
        {891, "CMD_SENDPHONE_REPLY", Direction::Reply},
        {30008, "TCP_CNO_SYS_CHAT", Direction::Push},
    };
    for (const Case& c : cases) {
        const protocol::CatalogueEntry* entry = protocol::findMessage(c.id);
        // Stops here on a missing row, because the direction is read through this pointer below.
        ASSERT_NE(entry, nullptr) << c.id;
        EXPECT_STREQ(protocol::messageName(c.id), c.name) << c.id;
        EXPECT_STREQ(directionName(entry->direction), directionName(c.direction)) << c.id;
    }
}

TEST(MessageCatalogueTest, NumbersOutsideTheCatalogueHaveNoName)
{
    // 0 and 14 travel (a body without "msgid", the refused stamp catch) but are not routed.
    const int unknown[] = {
        protocol::CMD_NONE, protocol::CMD_YINHUA_REPLY, 3, 43, 892, 30007, 30009, -1, INT_MIN, INT_MAX,
    };
    for (int id : unknown) {
        EXPECT_EQ(protocol::findMessage(id), nullptr) << id;
        EXPECT_EQ(protocol::messageName(id), nullptr) << id;
    }
}

// The server numbers its answers by this rule, so a catalogue edit that breaks it must show.
TEST(MessageCatalogueTest, EveryReplyAnswersTheRequestJustBelowIt)
{
    for (const auto& entry : kMessageCatalogue) {
        if (entry.direction != Direction::Reply)
            continue;
        // Reply 12 answers request 11, one below it. The phone reply is the exception: 891 answers
        // 89, as 90 is itself a request.
        const int request = entry.id == protocol::CMD_SENDPHONE_REPLY ? protocol::CMD_SENDPHONE : entry.id - 1;
        const protocol::CatalogueEntry* asked = protocol::findMessage(request);
        ASSERT_NE(asked, nullptr) << entry.name << " answers no catalogued number";
        EXPECT_EQ(asked->direction, Direction::Request) << entry.name << " follows " << asked->name;
    }
}

} // namespace
