// The player info panel: the head button with the default head, the name plate, and the badges of
// the shown achievements.
#include "CityFixture.h"

#include "app/UserInfoSprite.h"

#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

#include <string>
#include <vector>

namespace citytest {
namespace {

using InfoPanel = CityTest;

// Gives an empty string for a null node, a node that is not a sprite and a sprite without a
// texture, so callers can pass any child without checking it first.
std::string pictureOf(engine::Node* node)
{
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : std::string();
}

bool endsWith(const std::string& text, const std::string& tail)
{
    // The size check must come first: the sizes are unsigned, so a tail longer than the text would
    // wrap the start position round and compare would throw.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(InfoPanel, TheNamePlateAndTheDefaultHead)
{
    UserInfoSprite* panel = UserInfoSprite::create();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->getpNameTTF(), nullptr);
    EXPECT_EQ(panel->getpNameTTF()->getString(), "Tester");
    EXPECT_EQ(panel->getpNameTTF()->getColor(), engine::Color3B(200, 100, 50));
    EXPECT_EQ(panel->getpNameTTF()->getParent()->getPosition(), testsupport::scaled(210, 90));
    // The head button's menu sits above the panels at -10002; without a picture the default head shows.
    ASSERT_NE(panel->getpHeadMenu(), nullptr);
    EXPECT_EQ(panel->getpHeadMenu()->getTouchPriority(), UserInfoSprite::kHeadMenuPriority);
    ASSERT_EQ(panel->getpHeadMenu()->getChildrenCount(), 1u);
    engine::Node* item = panel->getpHeadMenu()->getChildren()[0];
    int heads = 0;
    // Children that are not sprites yield an empty path and count as 0, so the sum is the number
    // of default heads on the button; two stacked heads would fail as well as none.
    for (engine::Node* child : item->getChildren())
        heads += endsWith(pictureOf(child), UserInfoSprite::kDefaultHead) ? 1 : 0;
    EXPECT_EQ(heads, 1);
}

TEST_F(InfoPanel, BadgesFollowTheShownAchievementsInOrder)
{
    // Achievements 3 (XW, level 3), 5 (WS, 2), 7 (DL, 1), 10 (TY, 1) of the shipped table.
    const struct Case {
        const char* name;
        std::vector<int> shown;
        std::vector<std::string> classes; // the badges' pictures, in order
    } cases[] = {
        {"none", {}, {}},
        {"two", {3, 5}, {"XW", "WS"}},
        {"four, the list's bound", {3, 5, 7, 10}, {"XW", "WS", "DL", "TY"}},
        {"a 0 ends the row", {3, 0, 5}, {"XW"}},
        {"an unknown number is skipped", {999, 5}, {"WS"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The manager keeps its list between cases, so without clearing it the badges of one case
        // would carry over into the next. The list is filled before the panel is created, and each
        // case gets a new panel.
        manager()->ClearUserAchiInfo();
        for (int no : c.shown)
            manager()->AddUserAchiInfo(no);
        UserInfoSprite* panel = UserInfoSprite::create();
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(panel->getnBadgeCount(), static_cast<int>(c.classes.size()));
        for (size_t k = 0; k < c.classes.size(); ++k) {
            // Tags follow the badges drawn, not the places in the list: with {999, 5} the unknown
            // number leaves no hole, and WS takes the first tag and the first position.
            engine::Node* badge = panel->getChildByTag(UserInfoSprite::kFirstBadgeTag + static_cast<int>(k));
            ASSERT_NE(badge, nullptr);
            EXPECT_TRUE(endsWith(pictureOf(badge), "Image/BackPack/AchiIcon_" + c.classes[k] + ".png"));
            // Badges stand 53 reference units apart, so four of them have x = 150, 203, 256 and
            // 309.
            EXPECT_EQ(badge->getPosition(), testsupport::scaled(150 + 53.0f * k, 38));
            EXPECT_FLOAT_EQ(badge->getScale(), 0.5f);
            ASSERT_EQ(badge->getChildrenCount(), 1u);
            EXPECT_NE(pictureOf(badge->getChildren()[0]).find("Image/BackPack/AchStar_"), std::string::npos);
        }
    }
}

TEST_F(InfoPanel, TheStarOfABadgeIsItsLevel)
{
    manager()->ClearUserAchiInfo();
    manager()->AddUserAchiInfo(3);
    UserInfoSprite* panel = UserInfoSprite::create();
    ASSERT_NE(panel, nullptr);
    engine::Node* badge = panel->getChildByTag(UserInfoSprite::kFirstBadgeTag);
    ASSERT_NE(badge, nullptr);
    engine::Node* star = badge->getChildren()[0];
    EXPECT_TRUE(endsWith(pictureOf(star), "Image/BackPack/AchStar_3.png"));
    // The star's position is in the badge's own coordinates: centred across its unscaled width, 17
    // reference units up.
    EXPECT_EQ(star->getPosition(), engine::Vec2(badge->getContentSize().width / 2, testsupport::scaled(17)));
}

TEST_F(InfoPanel, TheHeadButtonDoesNothingOutsideTheCity)
{
    runSceneOfKind(4);
    UserInfoSprite* panel = UserInfoSprite::create();
    ASSERT_NE(panel, nullptr);
    // The handler is called directly, with no sender. Comparing the child count as well as the tag
    // also catches a popup added under some other tag.
    const size_t before = manager()->getpRunningScene()->getChildrenCount();
    panel->onHeadBtnPress(nullptr);
    EXPECT_EQ(manager()->getpRunningScene()->getChildrenCount(), before);
    EXPECT_EQ(manager()->getpRunningScene()->getChildByTag(UserInfoSprite::kPersonalInfoTag), nullptr);
}

} // namespace
} // namespace citytest
