// The login reply's branch: the egg for new players (played at most once) and the seven-page
// introduction for the others (never two at a time).
#include "AppFixture.h"

#include "app/CLWaitNetLayer.h"
#include "app/HelloWorld.h"
#include "app/WeltanschauungLayer.h"
#include "app/WeltanschauungStory.h"

#include "Common/CLChangeString.h"

#include "engine/Armature.h"
#include "engine/ArmatureDataManager.h"
#include "engine/LabelTTF.h"

#include <set>

using namespace apptest;

namespace {

// Feeds login replies with and without recflg to the game layer and follows what it shows: with it
// the egg plays over a backdrop, without it the seven-page introduction runs and its last touch
// plays the egg. The fixture prepares the animation manager, the game layer and the armature data,
// and a test then adds the egg itself. Time moves only when a test advances the director, so a
// removal can be checked just before and just after it is due. The scene manager's world page
// number traces the run: 2 when the introduction opens, 8 on its last page and -1 once the egg is
// over.
Json::Value loginReply(bool recflg)
{
    Json::Value reply;
    reply["msgid"] = 2;
    if (recflg)
        reply["recflg"] = 1;
    return reply;
}

// Looks at direct children only and returns the first match; null is how the tests see that no
// introduction is there.
WeltanschauungLayer* introOf(engine::Node* game)
{
    for (engine::Node* child : game->getChildren())
        if (auto* intro = dynamic_cast<WeltanschauungLayer*>(child))
            return intro;
    return nullptr;
}

// Counts them all, where introOf stops at the first, so a second introduction cannot hide behind
// the first.
int introCount(engine::Node* game)
{
    int count = 0;
    for (engine::Node* child : game->getChildren())
        count += dynamic_cast<WeltanschauungLayer*>(child) != nullptr;
    return count;
}

} // namespace

class IntroEggTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        CLAnimationManager::sharedAnimationManager()->init();
        game = addGameLayer();
        step(0);
        // addEgg reports the armature file as loaded, so its data must already be in the manager
        // by then.
        ASSERT_TRUE(engine::ArmatureDataManager::getInstance().addArmatureFileInfo(HelloWorld::kEggArmature));
    }

    // The egg armature as the boot adds it.
    engine::Armature* addEgg()
    {
        game->Loading2(true);
        return game->getChildByTag<engine::Armature>(CLRealGameLayer::kEggTag);
    }

    CLRealGameLayer* game = nullptr;
};

TEST(IntroPages, ShortScreensUseTheirOwnPictures)
{
    struct Case {
        double ratio;
        int page;
        const char* name;
    };
    // The border is 1.53 itself: that ratio still takes the "world_15_" picture, while 1.531 takes
    // the plain one.
    const Case cases[] = {
        {1.5, 0, "world_15_0.jpg"},    {1.53, 3, "world_15_3.jpg"}, {1.531, 3, "world_3.jpg"},
        {4.0 / 3.0, 6, "world_15_6.jpg"}, {16.0 / 9.0, 6, "world_6.jpg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WeltanschauungLayer::pageFileName(c.page, c.ratio), c.name) << c.ratio;
}

TEST_F(IntroEggTest, TheIntroductionShowsSevenPagesAndEndsWithTheEgg)
{
    engine::Armature* egg = addEgg();
    ASSERT_NE(egg, nullptr);
    game->OnLoginReply(loginReply(false));
    EXPECT_EQ(manager()->getnewbie(), 0);
    WeltanschauungLayer* intro = introOf(game);
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->getLocalZOrder(), 10000);
    // The world page number runs two ahead of the page index: page 0 gives 2, and page 6 gives the
    // 8 checked further down.
    EXPECT_EQ(manager()->getnWorldPage(), 2);
    step(0);
    EXPECT_TRUE(director().getTouchDispatcher().isRegistered(intro));
    EXPECT_EQ(director().getTouchDispatcher().getPriority(intro), -10000000);
    ASSERT_NE(intro->getCurrentPage(), nullptr);
    EXPECT_EQ(intro->getCurrentPage()->getOpacity(), 0);
    const engine::Size win = director().getWinSize();
    // The next page waits one whole window width to the right of the centre; in a window 640 wide
    // its middle would be at 960.
    EXPECT_NEAR(intro->getNextPage()->getPosition().x, win.width * 1.5f, 1e-3f);

    // Touches during the first fade do nothing.
    tap();
    EXPECT_EQ(manager()->getnWorldPage(), 2);
    advance(1.05f);
    EXPECT_TRUE(intro->canAdvance());

    auto pageName = [&]() {
        // Keeps what follows the last '/'. Without a slash, npos + 1 wraps to 0 and the whole path
        // is returned.
        const std::string& path = intro->getCurrentPage()->getTexture()->getPath();
        return path.substr(path.rfind('/') + 1);
    };
    // The page already on show is read here; the six touches below add the other six names.
    std::vector<std::string> shown = {pageName()};
    for (int touch = 1; touch <= 6; ++touch) {
        tap();
        EXPECT_FALSE(intro->canAdvance()) << touch;
        // If this tap counted, a page would be skipped and the list of names would no longer
        // match.
        tap(); // while sliding: ignored
        advance(0.5f);
        ASSERT_TRUE(intro->canAdvance()) << touch;
        EXPECT_NEAR(intro->getCurrentPage()->getPosition().x, win.width / 2, 1e-3f) << touch;
        shown.push_back(pageName());
    }
    EXPECT_EQ(manager()->getnWorldPage(), 8);
    // Pages 0 to 6 (the pictures of a 1.5 screen, or of a taller one).
    const std::string pictures = manager()->getdAspectRatio() > 1.53 ? "world_" : "world_15_";
    std::vector<std::string> expected;
    for (int page = 0; page <= 6; ++page)
        expected.push_back(pictures + std::to_string(page) + ".jpg");
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(intro->getCurrentPage(), intro->getPage(6));

    // The seventh touch plays the egg; 1.2 s later the introduction and the egg are gone.
    tap();
    EXPECT_EQ(game->getnEggState(), CLRealGameLayer::kEggPlayed);
    EXPECT_TRUE(egg->isVisible());
    EXPECT_TRUE(egg->getAnimation()->isPlaying());
    // The steps of 1.1 s and 0.15 s end at 1.25 s, so they stand on either side of the removal at
    // 1.2 s.
    advance(1.1f);
    EXPECT_NE(introOf(game), nullptr);
    advance(0.15f);
    EXPECT_EQ(introOf(game), nullptr);
    EXPECT_EQ(game->getChildByTag(CLRealGameLayer::kEggTag), nullptr);
    EXPECT_EQ(manager()->getnWorldPage(), -1);
}

TEST_F(IntroEggTest, ASecondReplyWithoutRecflgMakesNoSecondIntroduction)
{
    game->OnLoginReply(loginReply(false));
    game->OnLoginReply(loginReply(false));
    EXPECT_EQ(introCount(game), 1);
    // A layer made directly while one runs shows nothing.
    WeltanschauungLayer* extra = WeltanschauungLayer::create();
    ASSERT_NE(extra, nullptr);
    // create() still returns a layer; the refusal shows in its having no children and in the world
    // page number staying at 2.
    EXPECT_FALSE(extra->isShowing());
    EXPECT_EQ(extra->getChildrenCount(), 0u);
    EXPECT_EQ(manager()->getnWorldPage(), 2);
}

TEST_F(IntroEggTest, TheEggOfANewPlayerPlaysOnceAndIsRemoved)
{
    game->Loading2(false); // a file that did not load adds nothing
    EXPECT_EQ(game->getChildByTag(CLRealGameLayer::kEggTag), nullptr);
    engine::Armature* egg = addEgg();
    ASSERT_NE(egg, nullptr);
    EXPECT_EQ(egg->getParent(), game);
    // One above the introduction's 10000, so the egg is drawn over the last page.
    EXPECT_EQ(egg->getLocalZOrder(), 10001);
    EXPECT_EQ(egg->getTag(), 5554);
    EXPECT_FALSE(egg->isVisible());
    EXPECT_EQ(egg->getPosition().x, director().getWinSize().width / 2);
    EXPECT_EQ(egg->getPosition().y, director().getWinSize().height / 2);

    game->OnLoginReply(loginReply(true));
    EXPECT_EQ(manager()->getnewbie(), 1);
    engine::Node* backdrop = game->getChildByTag(CLRealGameLayer::kBackdropTag);
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->getLocalZOrder(), 5);
    ASSERT_NE(manager()->getpWaitNetLayer(), nullptr);
    EXPECT_TRUE(manager()->getpWaitNetLayer()->isVisible());
    EXPECT_EQ(introOf(game), nullptr);

    // The checks fall at 1.05, 1.15, 1.75 and 2.35 s after the reply: the egg starts between the
    // first two and is gone, with its backdrop, between the last two.
    advance(1.05f);
    EXPECT_EQ(game->getnEggState(), CLRealGameLayer::kEggNotPlayed);
    advance(0.1f);
    EXPECT_EQ(game->getnEggState(), CLRealGameLayer::kEggPlayed);
    EXPECT_TRUE(egg->isVisible());
    EXPECT_TRUE(egg->getAnimation()->isPlaying());
    advance(0.6f);
    EXPECT_TRUE(egg->getAnimation()->isPlaying()); // looping
    advance(0.6f);
    EXPECT_EQ(game->getChildByTag(CLRealGameLayer::kEggTag), nullptr);
    EXPECT_EQ(game->getChildByTag(CLRealGameLayer::kBackdropTag), nullptr);
    EXPECT_FALSE(manager()->getpWaitNetLayer()->isVisible());
    EXPECT_EQ(manager()->getnWorldPage(), -1);

    // Played once: a second play and a second new-player reply do nothing.
    engine::Node* another = engine::Node::create();
    game->AddEggNode(another);
    game->PlayEgg(true);
    // PlayEgg made the first egg visible, so a node that is still hidden shows that this play was
    // refused.
    EXPECT_FALSE(another->isVisible());
    another->removeFromParent();
    game->OnLoginReply(loginReply(true));
    EXPECT_EQ(game->getChildByTag(CLRealGameLayer::kBackdropTag), nullptr);
}

TEST_F(IntroEggTest, EveryPageTellsItsPartOfTheStoryInTheUpperBand)
{
    game->OnLoginReply(loginReply(false));
    WeltanschauungLayer* intro = introOf(game);
    ASSERT_NE(intro, nullptr);
    advance(1.05f);
    std::vector<std::string> told;
    for (int page = 0; page <= 6; ++page) {
        engine::Sprite* shown = intro->getCurrentPage();
        ASSERT_NE(shown, nullptr) << page;
        auto* story = shown->getChildByTag<engine::LabelTTF>(WeltanschauungStory::kStoryTag);
        ASSERT_NE(story, nullptr) << page;
        // The text is compared with the string table's entry for the page, so the wording can
        // change without a change here.
        EXPECT_EQ(story->getString(), CLChangeString::sharedChangeString()->GetChangeString(WeltanschauungStory::keyOf(page)));
        told.push_back(story->getString());
        // Inside the page, above its middle (the picture keeps that band free), on at most 3 lines.
        const engine::Size size = shown->getContentSize();
        // The label's position is taken as its centre, so half its height below gives the lower
        // edge and half above gives the upper edge; both must lie in the page's upper half.
        EXPECT_GT(story->getPosition().y - story->getContentSize().height / 2, size.height / 2) << page;
        EXPECT_LT(story->getPosition().y + story->getContentSize().height / 2, size.height) << page;
        EXPECT_LE(story->getContentSize().width, size.width) << page;
        EXPECT_LE(story->getLineCount(), 3u) << page;
        // The last page is not touched, because a seventh touch would play the egg and end the
        // introduction.
        if (page < 6) {
            tap();
            advance(0.5f);
        }
    }
    // The comparison with the string table would also hold if both sides were the not-found text
    // or empty, so those two are ruled out here.
    for (const std::string& text : told) {
        EXPECT_NE(text, CLChangeString::kNotFound);
        EXPECT_FALSE(text.empty());
    }
    // A set drops duplicates, so seven entries mean that no two pages tell the same text.
    EXPECT_EQ(std::set<std::string>(told.begin(), told.end()).size(), 7u);
}
