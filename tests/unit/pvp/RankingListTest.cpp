// The ranking list: the table and the strip of the player's neighbourhood, the win rate, the rows
// when the player is first or last, too short a list, and reply 51 in and out of the PvP scene.
#include "PvpFixture.h"

using namespace pvptest;

namespace {

// A ranking reply of `rows` rows: row i has place text "P<i+1>", user number 100 + i, second
// column "L<i>", wins i and losses 1, name "N<i>".
Json::Value ranking(int rows)
{
    Json::Value reply(Json::objectValue);
    reply["msgid"] = 51;
    reply["result"] = 0;
    // Set up as an empty array before the loop, so that ranking(0) still has a "ranking" member
    // and differs from a reply without one.
    reply["ranking"] = Json::Value(Json::arrayValue);
    for (int i = 0; i < rows; ++i) {
        Json::Value row(Json::arrayValue);
        row.append("P" + std::to_string(i + 1));
        row.append(100 + i);
        row.append(0);
        row.append("L" + std::to_string(i));
        // Wins equal the row index against one loss, so row 0 has 0 wins out of 1 game and its
        // rate reads "0.00%".
        row.append(i);
        row.append(1);
        row.append("N" + std::to_string(i));
        reply["ranking"].append(row);
    }
    return reply;
}

// The label texts directly under a node, in tree order.
std::vector<std::string> labelsOf(engine::Node* node)
{
    std::vector<std::string> texts;
    // Looks at direct children only; a label nested deeper is not collected.
    for (engine::Node* child : node->getChildren())
        if (auto* label = dynamic_cast<engine::LabelTTF*>(child))
            texts.push_back(label->getString());
    return texts;
}

class RankingScreen : public PvpScreenTest {};

TEST_P(RankingScreen, TenRowsShowSevenInTheTableAndTheLastThreeInTheStrip)
{
    ASSERT_NE(enterLobby(), nullptr);
    deliver(ranking(10));
    auto* list = dynamic_cast<RankingList*>(lobby()->getpCenterNode());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getTag(), 11);
    EXPECT_EQ(list->getLocalZOrder(), 10);
    // The logged-in player has number 7, which is not among 100 to 109, so three rows are kept for
    // the strip and 10 - 3 = 7 stay in the table.
    EXPECT_EQ(list->getnKeptCount(), 3);
    EXPECT_EQ(list->getTableRowCount(), 7);
    engine::TableView* table = list->getpTabView();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->getNumberOfCells(), 7u);
    // Sizes are in reference units: refUnits divides by the content scale factor, so one
    // expectation holds on both frames.
    EXPECT_NEAR(table->getViewSize().height, refUnits(400), 0.01f);
    EXPECT_NEAR(table->getPositionY(), refUnits(150), 0.01f);
    engine::TableViewCell* first = table->cellAtIndex(0);
    ASSERT_NE(first, nullptr);
    const std::vector<std::string> row0 = labelsOf(first);
    // The table shows its own row number, "1", and not the reply's place text "P1". The strip
    // below does show the reply's text, which is how the two are told apart here.
    EXPECT_EQ(row0, (std::vector<std::string>{"1", "N0", "L0", "0.00%"}));

    // The strip: rows 7, 8 and 9 with their own place texts, the first of them highest.
    std::vector<std::pair<float, std::string>> places;
    // Names start with "N" and second columns with "L", so the leading 'P' picks out the place
    // labels alone.
    for (engine::Node* child : list->getpTabViewBgPic()->getChildren())
        if (auto* label = dynamic_cast<engine::LabelTTF*>(child))
            if (!label->getString().empty() && label->getString()[0] == 'P')
                places.emplace_back(label->getPositionY(), label->getString());
    ASSERT_EQ(places.size(), 3u);
    EXPECT_EQ(places[0].second, "P8");
    // Each strip row is 33 units above the next: P8 sits at 18 + 99 = 117 and P10 at 18 + 33 = 51.
    EXPECT_NEAR(places[0].first, refUnits(18 + 33 * 3), 0.01f);
    EXPECT_EQ(places[2].second, "P10");
    EXPECT_NEAR(places[2].first, refUnits(18 + 33), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Frames, RankingScreen, ::testing::ValuesIn(frames()), frameName);

class Ranking : public PvpTest {};

TEST_F(Ranking, WinRatesHaveTwoDecimalsAndAPercentSign)
{
    // The rate is wins over all games: 3 of 4 gives 75.00% and 1 of 3 is cut to 33.33%. With no
    // games at all the result is 0.00%, so the zero divisor needs its own case.
    const struct {
        int wins;
        int losses;
        const char* text;
    } cases[] = {{3, 1, "75.00%"}, {0, 0, "0.00%"}, {1, 2, "33.33%"}, {5, 0, "100.00%"}};
    for (const auto& c : cases)
        EXPECT_EQ(RankingList::WinRate(c.wins, c.losses), c.text) << c.wins << "/" << c.losses;
}

TEST_F(Ranking, ThePlayerFirstOrLastKeepsTwoRowsForTheStrip)
{
    // The ten rows carry user numbers 100 to 109: 100 is the first row, 109 the last, 104 lies in
    // the middle and 7 is not listed.
    const Json::Value reply = ranking(10);
    const struct {
        int userNo;
        int kept;
    } cases[] = {{100, 2}, {109, 2}, {104, 3}, {7, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.userNo);
        EXPECT_EQ(RankingList::KeptCount(reply["ranking"], c.userNo), c.kept);
        // create takes only the reply, so the player's number must be set on the user before the
        // list is built; KeptCount gets it as an argument.
        user()->setUserNo(c.userNo);
        engine::RefPtr<RankingList> list(RankingList::create(reply));
        ASSERT_NE(list.get(), nullptr);
        EXPECT_EQ(list->getTableRowCount(), 10 - c.kept);
    }
}

TEST_F(Ranking, AShortOrBrokenListLeavesTheTableEmpty)
{
    // Two rows both go to the strip and leave none for the table. Entries that are not arrays
    // yield no place label, and the row count must stay at 0, not go negative.
    const struct {
        const char* name;
        Json::Value reply;
        int places; // place labels in the strip
    } cases[] = {
        {"two rows", ranking(2), 2},
        {"no rows", ranking(0), 0},
        {"no ranking", Json::Value(Json::objectValue), 0},
        {"rows that are not arrays", [] {
             Json::Value r = ranking(0);
             r["ranking"].append("x");
             r["ranking"].append(5);
             return r;
         }(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RefPtr<RankingList> list(RankingList::create(c.reply));
        ASSERT_NE(list.get(), nullptr);
        EXPECT_EQ(list->getTableRowCount(), 0);
        EXPECT_EQ(list->getpTabView()->getNumberOfCells(), 0u);
        int places = 0;
        for (engine::Node* child : list->getpTabViewBgPic()->getChildren())
            if (auto* label = dynamic_cast<engine::LabelTTF*>(child))
                places += !label->getString().empty() && label->getString()[0] == 'P' ? 1 : 0;
        EXPECT_EQ(places, c.places);
    }
}

TEST_F(Ranking, RowsAlternateTheirColoursWhereverTheTableIsScrolled)
{
    engine::RefPtr<RankingList> list(RankingList::create(ranking(40)));
    ASSERT_NE(list.get(), nullptr);
    // The list joins the running scene so that the step after the scroll reaches it.
    m_game->addChild(list.get(), 5);
    engine::TableView* table = list->getpTabView();
    using Band = std::pair<int, int>; // grey level and opacity
    // The colour band has to be the cell's first child. A missing cell or another kind of child
    // gives (0, 0), which matches neither expected band, so the check fails without a crash.
    auto colourOf = [&](size_t row) {
        engine::TableViewCell* cell = table->cellAtIndex(row);
        auto* band = cell ? dynamic_cast<engine::LayerColor*>(cell->getChildren().front()) : nullptr;
        return band ? Band(band->getColor().r, band->getOpacity()) : Band(0, 0);
    };
    EXPECT_EQ(colourOf(0), Band(150, 150));
    EXPECT_EQ(colourOf(1), Band(213, 255));
    // Moves the content 20 * 40 = 800 reference units from its minimum offset, well away from the
    // rows checked above.
    table->setContentOffset(engine::Vec2(0, table->minContainerOffset().y + refUnits(40) * 20));
    step();
    size_t shown = 0;
    for (size_t row = 0; row < table->getNumberOfCells(); ++row) {
        // Rows without a cell at this offset are skipped; the colour of the others must follow the
        // row index, so row 20 is 150 and row 21 is 213.
        if (!table->cellAtIndex(row))
            continue;
        ++shown;
        EXPECT_EQ(colourOf(row).first, row % 2 == 1 ? 213 : 150) << row;
    }
    // Without this the loop could pass having checked no row.
    EXPECT_GT(shown, 0u);
    list->removeFromParent();
}

TEST_F(Ranking, ReplyFiftyOneReplacesTheSettingsAndClosesBackToTheLobby)
{
    ASSERT_NE(enterLobby(), nullptr);
    tapButton(lobby()->getFunctionButton(12));
    answered();
    ASSERT_NE(lobby()->getChildByTag(15), nullptr);
    // Drops what opening the panel sent, so the count of request 39 below covers just the effect
    // of the reply.
    sent.clear();
    // The overlay is raised first, so finding it hidden afterwards shows that reply 51 took it
    // down.
    manager()->SetWaitNetLayer(true);
    deliver(ranking(5));
    EXPECT_FALSE(waitShown());
    EXPECT_EQ(lobby()->getChildByTag(15), nullptr);
    EXPECT_EQ(sentOf(39).size(), 1u); // the settings panel sent the loadout as it went
    auto* list = dynamic_cast<RankingList*>(lobby()->getpCenterNode());
    ASSERT_NE(list, nullptr);
    answered();
    // Cleared again, so the 39 counted after closing is the ranking list's own and not the one the
    // panel sent.
    sent.clear();
    list->closeCallBackBtn(nullptr);
    EXPECT_EQ(lobby()->getpCenterNode(), nullptr);
    EXPECT_EQ(sentOf(39).size(), 1u);
}

TEST_F(Ranking, ReplyFiftyOneOutsideThePvpSceneIsLoggedAndIgnored)
{
    ASSERT_TRUE(manager()->ChangeToNewScene(CLScene_MainScene));
    step(0);
    // Capture starts after the scene change, so the text searched comes from delivering the reply
    // and not from the switch.
    engine::Log::startCapture();
    deliver(ranking(5));
    EXPECT_NE(engine::Log::stopCapture().find("Error: The cur scene is not the main scene!!!"), std::string::npos);
}

} // namespace
