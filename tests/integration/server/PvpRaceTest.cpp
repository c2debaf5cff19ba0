// Joins and cancels of many players at the same moment, from concurrent bot clients: whatever the
// order the server sees them in, every player ends either paired with a rival who is paired with
// them, or free (waiting for nothing), and at most one player of a room is left waiting.
#include "PvpFixture.h"

#include <condition_variable>
#include <map>
#include <mutex>

using namespace servertest;
using namespace protocol;

namespace {

// Lets a group of threads start a step together.
class StartLine {
public:
    explicit StartLine(int count)
        : m_count(count)
    {
    }
    void wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const int generation = m_generation;
        if (++m_arrived == m_count) {
            m_arrived = 0;
            ++m_generation;
            m_cv.notify_all();
            return;
        }
        m_cv.wait(lock, [&] { return m_generation != generation; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_count;
    int m_arrived = 0;
    int m_generation = 0;
};

// The rival named by the push 46 that arrived, or "" when none did.
std::string pairedWith(server::BotClient& bot)
{
    for (auto it = bot.seen().begin(); it != bot.seen().end(); ++it)
        if (server::wire::readInt(*it, "msgid") == CMD_PK1_PAIR) {
            const std::string name = (*it)["opponent"]["name"].asString();
            bot.seen().erase(it);
            return name;
        }
    return "";
}

} // namespace

class Races : public PvpFixture {};

TEST_F(Races, TwoJoinsAndOneCancelAtOnceLeaveBothPairedOrBothFree)
{
    auto alice = guest();
    auto bob = guest();
    const std::string aliceName = alice->loginReply()["username"].asString();
    const std::string bobName = bob->loginReply()["username"].asString();
    std::map<std::string, int> outcomes;
    for (int round = 0; round < 40; ++round) {
        StartLine start(2);
        int aliceCancel = -1;
        // Small shifting delays make the three requests meet in every order over the rounds.
        std::thread a([&] {
            start.wait();
            join(*alice, 11);
            std::this_thread::sleep_for(std::chrono::microseconds(250 * (round % 5)));
            aliceCancel = cancel(*alice);
        });
        std::thread b([&] {
            start.wait();
            std::this_thread::sleep_for(std::chrono::microseconds(200 * (round % 3)));
            join(*bob, 11);
        });
        a.join();
        b.join();
        sync(*alice);
        sync(*bob);
        const std::string aliceRival = pairedWith(*alice);
        if (aliceCancel == result::kOk) {
            // The cancel came first: alice is free and bob waits for somebody else.
            EXPECT_EQ(aliceRival, "") << "round " << round;
            EXPECT_EQ(cancel(*bob), result::kOk) << "round " << round;
            EXPECT_EQ(pairedWith(*bob), "") << "round " << round;
            ++outcomes["cancelled"];
        } else {
            // The pairing came first and stands.
            EXPECT_EQ(aliceCancel, result::kAlreadyPaired) << "round " << round;
            EXPECT_EQ(aliceRival, bobName) << "round " << round;
            EXPECT_EQ(pairedWith(*bob), aliceName) << "round " << round;
            EXPECT_EQ(cancel(*bob), result::kAlreadyPaired) << "round " << round;
            ASSERT_TRUE(alice->send(CMD_PK1_ENTER));
            ++outcomes["paired"];
        }
        EXPECT_EQ(cancel(*alice), result::kNotWaiting) << "round " << round;
        EXPECT_EQ(cancel(*bob), result::kNotWaiting) << "round " << round;
        if (HasFailure())
            break;
    }
    std::printf("outcomes: %d cancelled first, %d paired first\n", outcomes["cancelled"], outcomes["paired"]);
}

TEST_F(Races, ACrowdJoiningWithCancelsEndsInMutualPairsAndFreePlayers)
{
    constexpr int kPlayers = 30;
    std::vector<std::unique_ptr<server::BotClient>> bots;
    std::vector<std::string> names;
    for (int i = 0; i < kPlayers; ++i) {
        bots.push_back(guest());
        names.push_back(bots.back()->loginReply()["username"].asString());
    }
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "every new player has a name of their own";

    StartLine start(kPlayers);
    std::vector<int> cancelled(kPlayers, -2); // -2: did not cancel
    std::vector<std::thread> threads;
    for (int i = 0; i < kPlayers; ++i)
        threads.emplace_back([&, i] {
            start.wait();
            join(*bots[static_cast<size_t>(i)], 11);
            if (i % 3 == 0)
                cancelled[static_cast<size_t>(i)] = cancel(*bots[static_cast<size_t>(i)]);
        });
    for (std::thread& t : threads)
        t.join();
    for (auto& bot : bots)
        sync(*bot);

    std::map<std::string, std::string> rivalOf;
    std::vector<int> stillWaiting;
    for (int i = 0; i < kPlayers; ++i) {
        const std::string rival = pairedWith(*bots[static_cast<size_t>(i)]);
        const int code = cancelled[static_cast<size_t>(i)];
        if (!rival.empty()) {
            rivalOf[names[static_cast<size_t>(i)]] = rival;
            EXPECT_TRUE(code == -2 || code == result::kAlreadyPaired) << "player " << i << " cancelled with " << code << " yet was paired";
        } else if (code == result::kOk) {
            EXPECT_EQ(cancel(*bots[static_cast<size_t>(i)]), result::kNotWaiting) << "player " << i;
        } else {
            EXPECT_EQ(code, -2) << "player " << i << ": a refused cancel means a pairing";
            stillWaiting.push_back(i);
        }
    }
    for (const auto& [name, rival] : rivalOf)
        EXPECT_EQ(rivalOf[rival], name) << name << " meets " << rival;
    EXPECT_LE(stillWaiting.size(), 1u) << "two players left waiting in one room would have been paired";
    for (int i : stillWaiting)
        EXPECT_EQ(cancel(*bots[static_cast<size_t>(i)]), result::kOk) << "player " << i << " still waits";
    EXPECT_EQ(rivalOf.size() + stillWaiting.size() + static_cast<size_t>(std::count(cancelled.begin(), cancelled.end(), result::kOk)),
        static_cast<size_t>(kPlayers));
}
