// The server reads the Resources the client ships: every shelf can fill a stage, the shop managers
// are the class-13 shelves, and the command line finds its way to them.
#include "CommandLine.h"
#include "GameData.h"
#include "Halls.h"
#include "ShopCatalogue.h"
#include "World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

// Checks the shipped Resources and the command line parser. Each data test loads its own GameData
// first, because World and Halls are built from it and read what it holds. The tests then compare
// the derived objects with the raw tables: store shelves with the shelf table, hall goods with the
// stamp table, prices with the articles. The command line tests need no data; they hand argument
// arrays to parseCommandLine and look at its verdict and at the options it filled in.
TEST(ShippedData, EveryShelfCanFillAStage)
{
    server::GameData data;
    // The sum is 12 + 1 + 1 + 1 + 2 = 17. It is an ASSERT because the checks below would mean
    // little on partly loaded data.
    ASSERT_EQ(data.load(std::string(SHELVIO_SOURCE_DIR) + "/Resources"), 17) << "12 banks, articles, stamps, shelves, two nickname lists";
    const server::World world(data);
    for (const server::Store& store : world.stores()) {
        // The manager is looked up in the world and again in the raw shelf table, so a class that
        // differs between the two shows up here.
        const server::ShelfPlace* boss = world.shelf(store.shopManager);
        ASSERT_NE(boss, nullptr);
        EXPECT_EQ(boss->classNo, 13);
        const server::ShelfText* text = data.shelf(store.shopManager);
        ASSERT_NE(text, nullptr) << "shop manager " << store.shopManager << " is in the shelf table";
        EXPECT_EQ(text->classNo, 13);
        for (int shelf : store.shelves) {
            const server::ShelfPlace* place = world.shelf(shelf);
            ASSERT_NE(place, nullptr);
            ASSERT_NE(data.shelf(shelf), nullptr) << shelf;
            EXPECT_EQ(place->classNo, data.shelf(shelf)->classNo) << shelf;
            // A stage takes ten ordinary questions and perhaps one stamp question, so the banks of
            // the class must hold 10 + 1 = 11 together. An empty bank adds nothing, and a single
            // bank may supply them all.
            size_t questions = 0;
            for (const std::string& bank : world.banksOfClass(place->classNo))
                questions += data.bank(bank).size();
            EXPECT_GE(questions, 11u) << "shelf " << shelf << " needs ten questions and a stamp question";
        }
    }
    // Only articles of type 2 with prop type 1 or 3 count. Their numbers go into a set, so the two
    // that are needed are two different articles.
    std::set<int> props;
    for (const auto& [no, a] : data.articles())
        if (a.type == 2 && (a.propType == 1 || a.propType == 3))
            props.insert(no);
    EXPECT_GE(props.size(), 2u) << "a stage offers two props";
    EXPECT_FALSE(data.stamps().empty());
}

TEST(ShippedData, MoneyItemsCostShopCardsAndCardPacksCostRealMoney)
{
    // The load count is dropped here because the first test checks it; an article that did not
    // load fails the null check in the loop.
    server::GameData data;
    (void)data.load(std::string(SHELVIO_SOURCE_DIR) + "/Resources");
    // number, price type, unit price, what it gives ("jetton" for 60 to 62, shop cards for 63 to 67)
    const struct { int no, type, unit, gives; } expected[] = {
        { 60, 2, 10, 1000 }, { 61, 2, 50, 5000 }, { 62, 2, 120, 12000 },
        { 63, 3, 6, 6 }, { 64, 3, 30, 30 }, { 65, 3, 68, 68 }, { 66, 3, 128, 128 }, { 67, 3, 328, 328 },
    };
    // Row 61 expects price type 2, unit 50 and 5000 given, which is 100 for each unit, as in rows
    // 60 and 62. Row 65 expects price type 3, unit 68 and 68 cards, one for each unit.
    for (const auto& e : expected) {
        const server::Article* a = data.article(e.no);
        ASSERT_NE(a, nullptr) << e.no;
        const server::Price price = server::shop::priceOf(*a);
        EXPECT_EQ(price.type, e.type) << e.no;
        EXPECT_EQ(price.unit, e.unit) << e.no;
        // The expected type, not the returned one, picks the function to ask, so a wrong price
        // type fails its own check without changing what is measured here.
        EXPECT_EQ(e.type == 2 ? server::shop::moneyItemAmount(*a) : server::shop::realMoneyCards(*a), e.gives) << e.no;
        EXPECT_STREQ(server::shop::pageOf(*a), "shop2") << e.no;
    }
}

TEST(ShippedData, EveryDuelHallHasGoodsAndTheDearestAreInTheLast)
{
    server::GameData data;
    (void)data.load(std::string(SHELVIO_SOURCE_DIR) + "/Resources");
    const server::Halls halls(data, server::Rules());
    std::set<int> dealt;
    // Zero means that no stamp has been chosen yet. The test for it comes first, so the first
    // stamp is taken without looking up stamp 0; after that only a strictly higher changeSilver
    // replaces the choice, and a tie keeps the earlier stamp.
    int dearest = 0;
    for (const auto& [no, stamp] : data.stamps())
        if (!dearest || stamp.changeSilver > data.stamp(dearest)->changeSilver)
            dearest = no;
    for (const server::Hall& hall : halls.halls()) {
        EXPECT_FALSE(hall.goods.empty()) << "hall " << hall.no;
        EXPECT_GT(hall.goodsPerDay, 0) << "hall " << hall.no;
        // Goods of all halls are gathered in one set, where a stamp listed twice counts once, so
        // the size compared after the loop is the number of distinct stamps dealt.
        dealt.insert(hall.goods.begin(), hall.goods.end());
        EXPECT_EQ(halls.room(hall.rooms[0])->stampsNeeded, 0) << "a newcomer can enter the first room of hall " << hall.no;
    }
    EXPECT_EQ(dealt.size(), data.stamps().size()) << "every stamp is a good of one hall";
    const auto& vip = halls.hall(5)->goods;
    EXPECT_NE(std::find(vip.begin(), vip.end(), dearest), vip.end());
    // The sizes are multiplied because a name pairs one entry of each list: 40 by 25 entries would
    // be just enough.
    EXPECT_GE(data.nicknames1().size() * data.nicknames2().size(), 1000u) << "enough names for a thousand new players";
}

TEST(CommandLine, ParsesFlagsAndRefusesBadOnes)
{
    // The rows probe the edges of the ranges: port 65535 passes and 65536 does not, a wait of 0
    // passes and -1 does not, a match timeout of 1 passes and 0 does not. Others cover trailing
    // letters after a number, a flag without its value and flags the parser does not know.
    const struct { std::vector<const char*> args; bool ok; } cases[] = {
        { { "x" }, true },
        { { "x", "--gateway-port", "0", "--game-port", "17", "--http-port", "65535" }, true },
        { { "x", "--seed", "42", "--sync", "normal", "--idle-timeout", "5", "--trust-channel-sessions" }, true },
        { { "x", "--gateway-port", "65536" }, false },
        { { "x", "--game-port", "-1" }, false },
        { { "x", "--http-port", "12ab" }, false },
        { { "x", "--sync", "sometimes" }, false },
        { { "x", "--hash-iterations", "10" }, false },
        { { "x", "--db" }, false },
        { { "x", "--bind", "0.0.0.0" }, false },
        { { "x", "--max-game-connections", "0" }, false },
        { { "x", "--workers", "3", "--max-game-connections", "10", "--max-http-connections", "5", "--max-gateway-connections", "2" }, true },
        { { "x", "--waiting-per-address", "0", "--login-deadline", "0" }, true },
        { { "x", "--waiting-per-address", "-1" }, false },
        { { "x", "--login-deadline", "3601" }, false },
        { { "x", "--max-connections", "10" }, false },
        { { "x", "--bot-wait", "0", "--match-timeout", "1" }, true },
        { { "x", "--bot-wait", "-1" }, false },
        { { "x", "--match-timeout", "0" }, false },
        { { "x", "--min-answer-ms", "0", "--stages-per-minute", "0" }, true },
        { { "x", "--min-answer-ms", "-1" }, false },
        { { "x", "--stages-per-minute", "many" }, false },
        { { "x", "--duel-start-ms", "0", "--duel-pause-ms", "0", "--duel-card-seconds", "0", "--duel-disconnect-grace", "0" }, true },
        { { "x", "--duel-question-seconds", "0" }, false },
        { { "x", "--duel-start-ms", "-5" }, false },
        { { "x", "--duel-card-seconds", "601" }, false },
    };
    for (const auto& c : cases) {
        // Options and error text are fresh for each row, so nothing set by one row can reach the
        // next.
        server::CommandLine line;
        std::string error;
        std::vector<char*> argv;
        for (const char* a : c.args)
            argv.push_back(const_cast<char*>(a));
        // The strings are literals behind a const_cast, so the parser must not write through argv.
        EXPECT_EQ(server::parseCommandLine(static_cast<int>(argv.size()), argv.data(), line, error), c.ok) << c.args.size() << " " << error;
    }
    server::CommandLine line;
    std::string error;
    const char* args[] = { "x", "--seed", "42", "--game-port", "0", "--data", "/d", "--db", "/f.db", "--trust-channel-sessions" };
    // The count is the program name, four flags with a value and one without: 1 + 8 + 1 = 10. It
    // is written by hand and must follow the array, or the parser misses arguments or reads past
    // the end.
    ASSERT_TRUE(server::parseCommandLine(10, const_cast<char**>(args), line, error));
    EXPECT_EQ(line.options.seed, 42u);
    EXPECT_EQ(line.options.gamePort, 0);
    // The gateway port was not given, so this is its default; the same holds for the HTTP port,
    // full sync, the waits and the duel times below.
    EXPECT_EQ(line.options.gatewayPort, 17001);
    EXPECT_EQ(line.options.httpPort, 17080);
    EXPECT_EQ(line.options.dataDir, "/d");
    EXPECT_EQ(line.options.dbPath, "/f.db");
    EXPECT_TRUE(line.options.trustChannelSessions);
    EXPECT_TRUE(line.options.fullSync);
    EXPECT_EQ(line.options.botWaitSeconds, 10);
    EXPECT_EQ(line.options.matchTimeoutSeconds, 30);
    EXPECT_EQ(line.options.duel.questionSeconds, 15);
    EXPECT_EQ(line.options.duel.disconnectGraceSeconds, 10);
    const char* duel[] = { "x", "--duel-question-seconds", "20", "--duel-disconnect-grace", "4" };
    // The options object is reused, but both fields checked next are set by these arguments and no
    // longer hold the defaults seen above.
    ASSERT_TRUE(server::parseCommandLine(5, const_cast<char**>(duel), line, error)) << error;
    EXPECT_EQ(line.options.duel.questionSeconds, 20);
    EXPECT_EQ(line.options.duel.disconnectGraceSeconds, 4);
}

// Without --db the database lies beside the executable (the build folder), never in the folder the
// server was started from.
TEST(CommandLine, DefaultDatabaseLiesBesideTheExecutable)
{
    const struct { const char* exe; const char* db; } cases[] = {
        { "build/shelvio-server", "build/shelvio.db" },
        { "/opt/shelvio/bin/shelvio-server", "/opt/shelvio/bin/shelvio.db" },
        { "shelvio-server", "./shelvio.db" },
    };
    // The expected path is everything up to the last slash of the program name plus shelvio.db; a
    // name without a slash gives "./". The seed flag is there only as an unrelated argument.
    for (const auto& c : cases) {
        server::CommandLine line;
        std::string error;
        const char* args[] = { c.exe, "--seed", "3" };
        ASSERT_TRUE(server::parseCommandLine(3, const_cast<char**>(args), line, error)) << error;
        EXPECT_EQ(line.options.dbPath, c.db) << c.exe;
    }
}
