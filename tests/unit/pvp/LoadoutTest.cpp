// The loadout request (39) as the status maps build it, and reply 40 as the equipped state.
#include "PvpFixture.h"

using namespace pvptest;

namespace {

using Map = std::vector<std::pair<int, int>>;

// Each map entry is a pair of item number and status. A status equal to the number means equipped,
// and 0 means taken off, so {53, 53} is role 53 in use and {51, 0} is role 51 laid aside.
struct LoadoutCase {
    const char* name;
    Map cards;
    Map props;
    Map roles;
    const char* body; // the expected body without "msgid"
};

class Loadout : public PvpTest {
protected:
    // The maps belong to the shared scene manager and outlive a single case, so all three are
    // cleared first. Without that, the cards of one row would still be equipped in the next.
    static void fill(const LoadoutCase& c)
    {
        CLSceneManager* m = CLSceneManager::sharedSceneManager();
        m->ClearUcardStatusMap();
        m->ClearUpropStatusMap();
        m->ClearUroleStatusMap();
        for (const auto& e : c.cards)
            m->AddUcardStatusMap(e.first, e.second);
        for (const auto& e : c.props)
            m->AddUpropStatusMap(e.first, e.second);
        for (const auto& e : c.roles)
            m->AddUroleStatusMap(e.first, e.second);
    }
};

TEST_F(Loadout, TheRequestCarriesWhatTheMapsHoldEquipped)
{
    // Equipped numbers fill the slots in ascending order, and free slots go out as 0. Cards or
    // props with nothing equipped leave their keys out altogether, while the role differs: a map
    // holding only taken-off roles still sends "role":0.
    const LoadoutCase cases[] = {
        {"nothing at all", {}, {}, {}, "{}"},
        {"one card", {{7, 7}}, {}, {}, R"({"card1":7,"card2":0,"card3":0})"},
        {"two cards in number order", {{9, 9}, {4, 4}}, {}, {}, R"({"card1":4,"card2":9,"card3":0})"},
        {"three cards", {{1, 1}, {2, 2}, {3, 3}}, {}, {}, R"({"card1":1,"card2":2,"card3":3})"},
        {"four equipped: three go", {{1, 1}, {2, 2}, {3, 3}, {5, 5}}, {}, {}, R"({"card1":1,"card2":2,"card3":3})"},
        {"taken-off cards do not count", {{1, 0}, {2, 2}, {3, 0}}, {}, {}, R"({"card1":2,"card2":0,"card3":0})"},
        {"only taken-off cards", {{1, 0}}, {}, {}, "{}"},
        {"one prop", {}, {{46, 46}}, {}, R"({"prop1":46,"prop2":0})"},
        {"two props", {}, {{48, 48}, {46, 46}}, {}, R"({"prop1":46,"prop2":48})"},
        {"roles taken off", {}, {}, {{51, 0}, {52, 0}}, R"({"role":0})"},
        {"a role", {}, {}, {{51, 0}, {53, 53}}, R"({"role":53})"},
        {"all three", {{2, 2}}, {{47, 47}}, {{54, 54}},
         R"({"card1":2,"card2":0,"card3":0,"prop1":47,"prop2":0,"role":54})"},
    };
    for (const LoadoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        fill(c);
        Json::Value expected;
        // Both sides pass through writeWireJson, so key order and spacing in the table's text do
        // not affect the comparison.
        ASSERT_TRUE(parseJsonText(c.body, expected));
        EXPECT_EQ(writeWireJson(manager()->BuildStatusMessage()), writeWireJson(expected));
    }
}

TEST_F(Loadout, GetStatusMessageSendsRequest39WithTheWaitOverlay)
{
    fill({"one card", {{7, 7}}, {}, {}, ""});
    manager()->getStatusMessage();
    const std::vector<Json::Value> sentBodies = sentOf(39);
    ASSERT_EQ(sentBodies.size(), 1u);
    EXPECT_EQ(writeWireJson(sentBodies[0]), R"({"card1":7,"card2":0,"card3":0,"msgid":39})"
                                            "\n");
    EXPECT_TRUE(waitShown());
}

TEST_F(Loadout, ReplyFortyIsTheEquippedState)
{
    // The reply below keeps card 2, brings in card 5, swaps role 51 for 52 and has no prop keys at
    // all.
    fill({"before", {{1, 1}, {2, 2}}, {{46, 46}}, {{51, 51}}, ""});
    Json::Value reply(Json::objectValue);
    reply["msgid"] = 40;
    reply["result"] = 0;
    reply["card1"] = 2;
    reply["card2"] = 5;
    reply["card3"] = 0;
    reply["role"] = 52;
    // The overlay is put up by hand, so the check after the delivery proves that the reply takes
    // it down.
    manager()->SetWaitNetLayer(true);
    deliver(reply);
    EXPECT_FALSE(waitShown());
    EXPECT_EQ(manager()->FindUcardStatusMap(1), 0);
    EXPECT_EQ(manager()->FindUcardStatusMap(2), 2);
    EXPECT_EQ(manager()->FindUcardStatusMap(5), 5);
    // No prop key in the reply counts as no prop equipped, so 46 falls to 0.
    EXPECT_EQ(manager()->FindUpropStatusMap(46), 0);
    EXPECT_EQ(manager()->FindUroleStatusMap(51), 0);
    EXPECT_EQ(manager()->FindUroleStatusMap(52), 52);
    // Taken-off entries stay, at 0.
    EXPECT_EQ(manager()->getmUcardStatusMap().size(), 3u);
    // Building a request from the new state gives the reply's loadout back: card 1 is skipped at
    // 0, so 2 and 5 move into the first two slots, and the props drop out because their one entry
    // is 0.
    EXPECT_EQ(writeWireJson(manager()->BuildStatusMessage()),
              R"({"card1":2,"card2":5,"card3":0,"role":52})"
              "\n");
}

} // namespace
