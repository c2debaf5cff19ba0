// The battle-settings panel and its three pages: tabs, two items per row, marks with their pop,
// the limits 3, 2 and 1 with their tips once per 2 s, the flip of props and roles, a backpack reply
// after a page was built, and the loadout sent when the panel closes.
#include "PvpFixture.h"

#include "pvp/FightPropsUI.h"
#include "pvp/FightQuestionCardUI.h"
#include "pvp/FightRoleUI.h"

using namespace pvptest;

namespace {

// The helpers lead from the lobby to a page of the panel. Tab 10 holds the roles, 11 the question
// cards and 12 the props. A tab's selected form carries its tag plus 5, so 15 is the selected role
// tab.
class BattleSettings : public PvpTest {
protected:
    // The lobby, its settings panel opened, the owned items answered and the first page built.
    FightBackPackLayer* openSettings(int cards = 5, int props = 4, int roles = 3)
    {
        // A null result means that the lobby did not open, so callers assert on the panel before
        // they use it.
        if (!enterLobby())
            return nullptr;
        tapButton(lobby()->getFunctionButton(12));
        deliver(backpack(cards, props, roles));
        // The first page is built 0.2 s after the panel opens, and this wait carries the test just
        // past that point.
        advance(0.25f);
        return dynamic_cast<FightBackPackLayer*>(lobby()->getChildByTag(15));
    }
    FightItemPage* showPage(FightBackPackLayer* panel, int tab)
    {
        // The callback gets the button itself, so the tag must be on the background at that
        // moment: an unselected tab has 10 to 12, the selected one 15 to 17.
        panel->menuCallBackButton(panel->getpBackground()->getChildByTag(tab));
        // The returned page may be a new object, so pointers to the page shown before should not
        // be used after this call.
        step();
        return panel->getPage();
    }
};

// Layout checks run on several screen frames, and refUnits converts the reference positions to the
// frame in use.
class BattleSettingsScreen : public BattleSettings, public ::testing::WithParamInterface<Frame> {
protected:
    // The fixture is set up on the frame of the current parameter, in place of its usual set-up.
    void SetUp() override { setUpOn(GetParam()); }
};

TEST_P(BattleSettingsScreen, TheTabsOpenTheirPagesUnderTheSelectedTab)
{
    FightBackPackLayer* panel = openSettings();
    ASSERT_NE(panel, nullptr);
    engine::Sprite* background = panel->getpBackground();
    const struct {
        int tag;
        float y;
    } tabs[] = {{10, 465}, {11, 295}, {12, 125}};
    for (const auto& t : tabs) {
        auto* tab = background->getChildByTag<Button>(t.tag);
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->nPriority, -10001);
        EXPECT_NEAR(tab->getPositionX(), refUnits(70), 0.01f);
        EXPECT_NEAR(tab->getPositionY(), refUnits(t.y), 0.01f);
    }
    auto* close = background->getChildByTag<Button>(13);
    ASSERT_NE(close, nullptr);
    EXPECT_NEAR(close->getPositionX(), refUnits(550), 0.01f);

    // The role page came first, 0.2 s after the panel opened.
    EXPECT_EQ(panel->getnCurPage(), 2);
    ASSERT_NE(dynamic_cast<FightRoleUI*>(panel->getPage()), nullptr);
    EXPECT_EQ(panel->getPage()->getLocalZOrder(), 10);
    EXPECT_EQ(panel->getPage()->getPosition(), CLSceneManager::GetProportionPon2(background->getContentSize(), 58, 45));
    EXPECT_EQ(panel->getntag(), 15);
    ASSERT_NE(background->getChildByTag(15), nullptr);
    // The selected button stands exactly where the plain tab 10 stands.
    EXPECT_EQ(background->getChildByTag(15)->getPosition(), background->getChildByTag(10)->getPosition());

    const struct {
        int tab;
        int page;
        int selected;
    } steps[] = {{11, 3, 16}, {12, 4, 17}, {17, 4, 17}, {10, 2, 15}, {15, 2, 15}};
    // The steps visit another tab and then tap the shown page's own selected tab, which must keep
    // both the page number and the page object.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.tab);
        // The name marks the current page object. A page built anew does not carry it, which is
        // more reliable than comparing addresses, since a new page could reuse the old one's
        // memory.
        panel->getPage()->setName("before");
        FightItemPage* page = showPage(panel, s.tab);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(panel->getnCurPage(), s.page);
        EXPECT_EQ(panel->getntag(), s.selected);
        // The shown page's selected tab only renews the selection.
        EXPECT_EQ(page->getName() == "before", s.tab == 17 || s.tab == 15);
        int selectedButtons = 0;
        for (int tag : {15, 16, 17})
            selectedButtons += background->getChildByTag(tag) ? 1 : 0;
        // Selecting a tab must also take away the previous selected button, so exactly one of the
        // three may exist.
        EXPECT_EQ(selectedButtons, 1);
    }
}

TEST_P(BattleSettingsScreen, ItemsStandTwoPerRowAtTheirPlaces)
{
    FightBackPackLayer* panel = openSettings(5, 4, 3);
    ASSERT_NE(panel, nullptr);
    const struct {
        int tab;
        int items;
        float leftX;
    } pages[] = {{11, 5, 125}, {12, 4, 125}, {10, 3, 122.5f}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.tab);
        FightItemPage* page = showPage(panel, p.tab);
        ASSERT_NE(page, nullptr);
        // An odd last item gets a row to itself: 5 items need 3 rows, 4 need 2 and 3 also need 2.
        EXPECT_EQ(page->getRowCount(), (p.items + 1) / 2);
        const engine::Size row = page->getTableSize();
        EXPECT_NEAR(row.width, refUnits(230), 0.01f);
        // The view is 2.2 rows high, so a strip of the third row shows below two full ones.
        EXPECT_NEAR(row.height, page->getpTableView()->getViewSize().height / 2.2f, 0.01f);
        EXPECT_NEAR(page->getpTableView()->getViewSize().height,
                    page->getpFrame()->getContentSize().height - refUnits(18), 0.01f);
        // The check ends with the fourth item, which keeps it to the two rows that are completely
        // in view.
        for (int i = 0; i < p.items && i < 4; ++i) {
            engine::Sprite* item = page->itemSprite(i);
            ASSERT_NE(item, nullptr) << i;
            EXPECT_EQ(item->getTag(), i);
            EXPECT_NEAR(item->getPositionX(), refUnits(i % 2 == 0 ? p.leftX : 355), 0.01f);
            EXPECT_NEAR(item->getPositionY(), refUnits(119), 0.01f);
            // Here i - i % 2 is the left item of the same row: 3 gives 2, and 2 gives 2. Both must
            // hang on the same parent.
            EXPECT_EQ(item->getParent(), page->itemSprite(i - i % 2)->getParent());
        }
    }
}

// Every TEST_P above runs once for each entry of frames(), and frameName supplies the suffix of
// the test name.
INSTANTIATE_TEST_SUITE_P(Frames, BattleSettingsScreen, ::testing::ValuesIn(frames()), frameName);

TEST_F(BattleSettings, EachPageMarksUpToItsLimitAndTipsOncePerTwoSeconds)
{
    const struct {
        int tab;
        int limit;
        const char* tip;
        // The three pages keep their choices in separate maps of the manager. This pointer to a
        // member function lets one loop query the right map for each page.
        int (CLSceneManagerData::*find)(int) const;
    } pages[] = {
        {11, 3, "题卡最多只能带三种哟！", &CLSceneManagerData::FindUcardStatusMap},
        {12, 2, "道具最多只能带2种哟！", &CLSceneManagerData::FindUpropStatusMap},
        {10, 1, "只能选择1种角色参战哟！", &CLSceneManagerData::FindUroleStatusMap},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.tab);
        FightBackPackLayer* panel = openSettings(5, 4, 3);
        ASSERT_NE(panel, nullptr);
        FightItemPage* page = showPage(panel, p.tab);
        ASSERT_NE(page, nullptr);
        advance(1.1f); // the tips of an earlier page are gone
        const std::vector<FightItemPage::Item>& items = page->getItems();
        // At least one item beyond the limit is needed to try the refusal. The counts 5, 4 and 3
        // cover the limits 3, 2 and 1.
        ASSERT_GT(static_cast<int>(items.size()), p.limit);
        for (int i = 0; i < p.limit; ++i) {
            page->touchItem(i);
            // The mark is a child of the item's sprite, and its tag is the item's index plus
            // 10000.
            engine::Node* mark = page->itemSprite(i)->getChildByTag(i + 10000);
            ASSERT_NE(mark, nullptr) << i;
            EXPECT_FALSE(mark->isVisible()); // the pop: hidden, then shown large, then settling
            // After 0.05 s the mark is visible and larger than normal. The next 0.1 s brings it
            // down to scale 1.
            advance(0.05f);
            EXPECT_TRUE(mark->isVisible());
            EXPECT_GT(mark->getScale(), 1.0f);
            advance(0.1f);
            EXPECT_FLOAT_EQ(mark->getScale(), 1.0f);
            // The lookup returns the item's own number when it is chosen and 0 when it is not.
            EXPECT_EQ((manager()->*p.find)(items[i].no), items[i].no);
        }
        EXPECT_EQ(page->equippedCount(), p.limit);
        EXPECT_EQ(page->getInUseMap().size(), static_cast<size_t>(p.limit));

        // One more: refused with the tip; again within 2 s: nothing; after 2 s the tip can come again.
        const size_t before = tips().size();
        page->touchItem(p.limit);
        EXPECT_EQ((manager()->*p.find)(items[p.limit].no), 0);
        ASSERT_EQ(tips().size(), before + 1);
        EXPECT_EQ(tips().back(), p.tip);
        advance(1.0f);
        page->touchItem(p.limit);
        EXPECT_EQ(tips().size(), before); // the first tip has gone after its second, no new one came
        // Together with the second before, 2.1 s have now passed since the first tip, just beyond
        // the pause of 2 s.
        advance(1.1f);
        page->touchItem(p.limit);
        ASSERT_EQ(tips().size(), before + 1);

        // Taking one off makes room.
        page->touchItem(0);
        // The choice is dropped from the manager's map and the mark from the sprite, so the item
        // refused before can now be taken.
        EXPECT_EQ((manager()->*p.find)(items[0].no), 0);
        EXPECT_EQ(page->itemSprite(0)->getChildByTag(10000), nullptr);
        page->touchItem(p.limit);
        EXPECT_EQ((manager()->*p.find)(items[p.limit].no), items[p.limit].no);
        // The manager outlives the panel. Without the reset, the choices made on this page would
        // still be there when the next round opens its settings.
        manager()->resetDataForTests();
    }
}

TEST_F(BattleSettings, MarkedCardsFollowTheChosenList)
{
    FightBackPackLayer* panel = openSettings(4, 0, 0);
    ASSERT_NE(panel, nullptr);
    FightItemPage* page = showPage(panel, 11);
    page->touchItem(1);
    page->touchItem(3);
    // Cards are numbered from 1 here, so the items at index 1 and 3 are the cards 2 and 4. The
    // list keeps the order in which they were marked.
    EXPECT_EQ(manager()->getvSubCardList(), (std::vector<int>{2, 4}));
    page->touchItem(1);
    EXPECT_EQ(manager()->getvSubCardList(), std::vector<int>{4});
}

TEST_F(BattleSettings, ATapOnAnItemMarksItAndATapBetweenTwoItemsNothing)
{
    FightBackPackLayer* panel = openSettings(4, 0, 0);
    ASSERT_NE(panel, nullptr);
    FightItemPage* page = showPage(panel, 11);
    engine::Sprite* right = page->itemSprite(1);
    ASSERT_NE(right, nullptr);
    // This goes through a real touch at a screen position, whereas touchItem in the other tests
    // skips the search for the item that was hit.
    tap(worldOf(right));
    EXPECT_EQ(manager()->FindUcardStatusMap(2), 2);
    // Between the left and the right item of the first row.
    engine::Sprite* left = page->itemSprite(0);
    // The middle of the two centres lies in the free space between the items, which stand at about
    // 125 and 355 units.
    const engine::Vec2 gap = (worldOf(left) + worldOf(right)) * 0.5f;
    tap(gap);
    EXPECT_EQ(manager()->FindUcardStatusMap(1), 0);
    EXPECT_EQ(page->equippedCount(), 1);
    // The page did receive the touch at that point, so nothing was marked because no item was hit,
    // and not because the touch went elsewhere.
    EXPECT_EQ(page->getTouchDown(), gap);
}

TEST_F(BattleSettings, PropsAndRolesTurnToTheirBackAndATapTurnsThemBack)
{
    const struct {
        // Cards have no back: their sprite lacks the explain button, and the loop stops there for
        // them.
        int tab;
        bool turns;
    } pages[] = {{12, true}, {10, true}, {11, false}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.tab);
        FightBackPackLayer* panel = openSettings(3, 3, 3);
        ASSERT_NE(panel, nullptr);
        FightItemPage* page = showPage(panel, p.tab);
        // Item 1 is the right one of the first row, so its back is expected at the right place
        // too, at 355 units.
        engine::Sprite* front = page->itemSprite(1);
        ASSERT_NE(front, nullptr);
        engine::Node* explain = front->getChildByTag(FightItemPage::kExplainTag);
        if (!p.turns) {
            EXPECT_EQ(explain, nullptr);
            continue;
        }
        ASSERT_NE(explain, nullptr);
        tapButton(explain);
        EXPECT_TRUE(page->isFlipped(1));
        EXPECT_FALSE(explain->isVisible());
        // The back is a sibling of the front in the row and not its child. It can therefore be
        // shown while the front is hidden.
        engine::Node* back = front->getParent()->getChildByTag(1001);
        ASSERT_NE(back, nullptr);
        EXPECT_NEAR(back->getPositionX(), refUnits(355), 0.01f);
        // The turn runs in two halves: the back stays hidden until the front has been folded away,
        // and by 0.2 s the two have changed over.
        EXPECT_FALSE(back->isVisible());
        advance(0.2f);
        EXPECT_FALSE(front->isVisible());
        EXPECT_TRUE(back->isVisible());
        advance(0.5f);
        EXPECT_FLOAT_EQ(back->getScale(), 1.0f);

        // A tap on the turned item turns it back and marks nothing.
        page->touchItem(1);
        EXPECT_FALSE(page->isFlipped(1));
        EXPECT_EQ(page->equippedCount(), 0);
        advance(0.3f);
        EXPECT_TRUE(front->isVisible());
        // The front must return to its full width, since a horizontal scale left over from the
        // turn would show it squeezed.
        EXPECT_NEAR(front->getTurnScaleX(), 1.0f, 1e-4f);
        EXPECT_TRUE(explain->isVisible());
        // The back is removed after the turn and not just hidden.
        EXPECT_EQ(front->getParent()->getChildByTag(1001), nullptr);
    }
}

TEST_F(BattleSettings, ABackpackReplyAfterAPageWasBuiltWaitsForItsTab)
{
    FightBackPackLayer* panel = openSettings(2, 2, 2);
    ASSERT_NE(panel, nullptr);
    FightItemPage* page = showPage(panel, 11);
    ASSERT_EQ(page->getItems().size(), 2u);
    // The page keeps the list it was built with. The rows on screen, the row count and the items
    // must all stay at the old state together, or a touch could reach an item that has no sprite.
    deliver(backpack(6, 2, 2));
    step();
    EXPECT_EQ(panel->getPage(), page);
    EXPECT_EQ(page->getItems().size(), 2u);
    EXPECT_EQ(page->getRowCount(), 1);
    EXPECT_EQ(page->getpTableView()->getNumberOfCells(), 1u);
    // Chosen again (through another tab), the page shows the new list.
    showPage(panel, 12);
    FightItemPage* again = showPage(panel, 11);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getItems().size(), 6u);
    EXPECT_EQ(again->getRowCount(), 3);
}

TEST_F(BattleSettings, ClosingThePanelSendsTheLoadout)
{
    FightBackPackLayer* panel = openSettings(3, 3, 3);
    ASSERT_NE(panel, nullptr);
    // This is the role page the panel opens with. The pointer is not used again after showPage has
    // switched to the cards.
    FightItemPage* roles = panel->getPage();
    roles->touchItem(0);
    // The second touch on an item undoes the first, so this role must not appear in the loadout.
    roles->touchItem(0); // taken off again
    roles->touchItem(2);
    FightItemPage* cards = showPage(panel, 11);
    cards->touchItem(1);
    answered();
    // The record of sent messages is emptied so that what follows comes from closing the panel
    // alone.
    sent.clear();
    tapButton(panel->getpBackground()->getChildByTag(13));
    EXPECT_EQ(lobby()->getChildByTag(15), nullptr);
    EXPECT_EQ(lobby()->getpCenterNode(), nullptr);
    const std::vector<Json::Value> loadouts = sentOf(39);
    ASSERT_EQ(loadouts.size(), 1u);
    const Json::Value& body = loadouts[0];
    EXPECT_EQ(body["card1"].asInt(), 2);
    // Unused card slots are sent as 0, while for the props, of which none was chosen, the key
    // prop1 is left out altogether.
    EXPECT_EQ(body["card2"].asInt(), 0);
    EXPECT_EQ(body["card3"].asInt(), 0);
    EXPECT_FALSE(body.isMember("prop1"));
    // The third role is number 53, so the message carries item numbers and not list positions.
    EXPECT_EQ(body["role"].asInt(), 53);
    // The wait overlay stays up from sending the loadout until the reply with msgid 40 arrives.
    EXPECT_TRUE(waitShown());
    // The answer is the equipped state.
    Json::Value reply(Json::objectValue);
    reply["msgid"] = 40;
    reply["result"] = 0;
    reply["card1"] = 2;
    reply["role"] = 53;
    deliver(reply);
    EXPECT_FALSE(waitShown());
    // The lookups report the items named in the reply as chosen, although the panel is already
    // closed.
    EXPECT_EQ(manager()->FindUcardStatusMap(2), 2);
    EXPECT_EQ(manager()->FindUroleStatusMap(53), 53);
}

TEST_F(BattleSettings, AtTheLastNoviceStepTheSettingsAreShownOnce)
{
    manager()->setisRookiePlayer(5);
    // The step is also written to the local file, not just set in the manager, so that the later
    // read can tell whether saving the new flag kept what was there.
    ASSERT_TRUE(JsonDataManager::writeLocalJson(JsonDataManager::kRookieFile, [] {
        Json::Value rookie(Json::objectValue);
        rookie["rookieLevel"] = 5;
        return rookie;
    }()));
    ASSERT_NE(enterLobby(), nullptr);
    Button* settings = lobby()->getFunctionButton(12);
    const auto shown = guides();
    // One guide is shown, and it points at the settings button itself.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, settings);
    EXPECT_EQ(shown[0].second, "Rookie008");

    tapButton(settings);
    EXPECT_TRUE(manager()->getbPvpready());
    Json::Value rookie;
    ASSERT_EQ(JsonDataManager::readLocalJson(JsonDataManager::kRookieFile, rookie), JsonDataManager::LocalRead::Ok);
    EXPECT_EQ(rookie["pvpready"].asInt(), 1);
    // The flag must be added to the existing file content. Writing a fresh object would lose the
    // novice step.
    EXPECT_EQ(rookie["rookieLevel"].asInt(), 5);
    bool girl = false;
    // The guide girl may hang at any depth, so the whole tree below the scene is searched by type,
    // with a list of open nodes instead of recursion.
    std::vector<engine::Node*> nodes = {m_scene};
    while (!nodes.empty()) {
        engine::Node* n = nodes.back();
        nodes.pop_back();
        girl = girl || dynamic_cast<GirlGuidelinesLayer*>(n) != nullptr;
        for (engine::Node* c : n->getChildren())
            nodes.push_back(c);
    }
    EXPECT_TRUE(girl);

    // A lobby built later shows the hint no more.
    ASSERT_NE(enterLobby(), nullptr);
    // The novice step is still 5 at this point, so it is the saved flag that keeps the guide away.
    EXPECT_TRUE(guides().empty());
}

} // namespace
