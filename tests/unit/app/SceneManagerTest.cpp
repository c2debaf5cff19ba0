// The scene manager: scene switching, covers, the reply store, the layout and building helpers and
// the random numbers.
#include "AppFixture.h"

#include "app/CLFadeColorLayer.h"
#include "app/CLLoadingLayer.h"
#include "data/ZBase64.h"

#include "engine/LabelTTF.h"
#include "engine/MessageBox.h"

#include <algorithm>
#include <set>

using namespace apptest;

namespace {

// The caller gets a plain pointer. Tests that look at a layer after it has been replaced hold it
// in a RefPtr, since the switch may drop the last other reference.
CLSceneLayer* sceneOfKind(int kind)
{
    CLSceneLayer* layer = CLSceneLayer::create();
    layer->setnCTIndex(kind);
    return layer;
}

} // namespace

// Used by the tests that need a stage or the shared manager. Layout and random number tests call
// static functions only and run as plain TESTs.
class SceneManagerTest : public AppTest {};

// The first switch has nothing to replace and only adds the layer. The second one must take the
// old layer off, clear the replace node and start hiding the loading overlay.
TEST_F(SceneManagerTest, FirstChangeSceneAddsTheLayerAndTheSecondReplacesItAndHidesLoading)
{
    CLRealGameLayer* game = addGameLayer();
    CLLoadingLayer* loading = CLLoadingLayer::create(640, 960);
    scene()->addChild(loading, 9);
    manager()->setpLoadingLayer(loading);

    // Held so that its parent can still be read after the second switch has removed it.
    engine::RefPtr<CLSceneLayer> first = sceneOfKind(CLScene_TopLayer);
    manager()->ChangeScene(first.get());
    EXPECT_EQ(manager()->getpRunningScene(), first.get());
    EXPECT_EQ(first->getParent(), game);
    EXPECT_EQ(first->getLocalZOrder(), 1);
    EXPECT_FALSE(loading->isVisible());

    // A null target and an empty function are accepted: the loading overlay appears and no
    // callback is due.
    manager()->BeginNetToChangeScene(nullptr, std::function<void()>());
    step(0);
    EXPECT_TRUE(loading->isVisible());
    CLSceneLayer* second = sceneOfKind(CLScene_MainScene);
    manager()->ChangeScene(second);
    EXPECT_EQ(manager()->getpRunningScene(), second);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(manager()->getpReplaceNode(), nullptr);
    EXPECT_EQ(second->getParent(), game);
    EXPECT_EQ(manager()->GetRunningSceneKind(), CLScene_MainScene);
    // The doors open and then the overlay is gone.
    EXPECT_TRUE(loading->isVisible());
    // The opening takes about 0.3 s, so the overlay is still visible right after the switch and
    // gone after 0.35 s.
    advance(0.35f);
    EXPECT_FALSE(loading->isVisible());
}

// Replacing a layer normally removes the old one. When old and new are the same object, that
// removal would take the running scene off the stage.
TEST_F(SceneManagerTest, ChangeSceneToTheRunningLayerKeepsIt)
{
    addGameLayer();
    CLSceneLayer* only = sceneOfKind(CLScene_MainScene);
    manager()->ChangeScene(only);
    manager()->ChangeScene(only);
    EXPECT_EQ(manager()->getpRunningScene(), only);
    EXPECT_EQ(only->getParent(), manager()->getpParentNode());
}

TEST_F(SceneManagerTest, LoadAdvImagesRunsTheCallbackAtOnceOrAfterTheLoader)
{
    addGameLayer();
    manager()->ChangeScene(sceneOfKind(CLScene_MainScene));
    struct Target : engine::Ref {
        int calls = 0;
        void AdvImageLoadEnd() { ++calls; }
    };
    engine::RefPtr<Target> target(new Target());
    // The object starts with one reference from new and RefPtr adds its own. Releasing the first
    // leaves the RefPtr as sole owner; without this the target would leak.
    target->release();
    // This only stores the target and its member function; the count shows later when they are
    // called.
    manager()->BeginNetToChangeScene(target.get(), &Target::AdvImageLoadEnd);
    EXPECT_EQ(manager()->getpCallTarget(), target.get());

    // No picture list for the kind: nothing needs loading, the callback runs at once (the picture
    // loader's own waits are the UI host's tests).
    constexpr int kKindWithoutPictures = 12345;
    manager()->BeginLoadAdvImages(kKindWithoutPictures, 0);
    EXPECT_EQ(target->calls, 1);
    // The callback is still stored after its first run, so calling it directly raises the count
    // from 1 to 2.
    manager()->CallSceneChangeFun();
    EXPECT_EQ(target->calls, 2);
}

// Adding and removing a cover follow the same path: the fade layer turns opaque in about 0.3 s,
// the nodes are swapped while nothing can be seen, then it clears in another 0.3 s and removes
// itself.
TEST_F(SceneManagerTest, TempCoverFadesInShowsTheCoverAndFadesOut)
{
    CLRealGameLayer* game = addGameLayer();
    CLSceneLayer* running = sceneOfKind(CLScene_MainScene);
    manager()->ChangeScene(running);
    engine::RefPtr<engine::Node> cover = engine::Node::create();

    manager()->AddTempCoverScene(cover.get());
    CLFadeColorLayer* fade = manager()->getpFadeLayer();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getParent(), game);
    EXPECT_EQ(fade->getLocalZOrder(), 10);
    EXPECT_EQ(fade->getOpacity(), 0);
    advance(0.15f);
    // Half of the fade-in gives about half of 255. The cover must not be on the stage yet, or the
    // player would see it appear.
    EXPECT_NEAR(fade->getOpacity(), 127, 4);
    EXPECT_EQ(cover->getParent(), nullptr);
    // At 0.32 s in total the screen has gone dark and the swap has happened: the cover stands one
    // z-order above the scene, and the scene is hidden.
    advance(0.17f);
    EXPECT_EQ(cover->getParent(), game);
    EXPECT_EQ(cover->getLocalZOrder(), running->getLocalZOrder() + 1);
    EXPECT_EQ(manager()->getpTempCoverNode(), cover.get());
    EXPECT_EQ(manager()->getpReCoverNode(), nullptr);
    EXPECT_FALSE(running->isVisible());
    advance(0.32f);
    EXPECT_EQ(manager()->getpFadeLayer(), nullptr);
    EXPECT_EQ(game->getChildrenCount(), 2u); // the scene and the cover

    // A node that is not the cover changes nothing.
    engine::Log::startCapture();
    // Removing a node that is not the current cover must only write a log line. Starting a fade
    // here would hide the screen for nothing.
    engine::RefPtr<engine::Node> stranger = engine::Node::create();
    manager()->RemoveTempCoverScene(stranger.get());
    EXPECT_NE(engine::Log::stopCapture().find("CoverScene Layer is wrong!!!!!!!"), std::string::npos);
    EXPECT_EQ(manager()->getpFadeLayer(), nullptr);

    manager()->RemoveTempCoverScene(cover.get());
    ASSERT_NE(manager()->getpFadeLayer(), nullptr);
    // The first 0.32 s reaches the dark point, where the cover leaves and the scene becomes
    // visible again; the second lets the fade layer clear and go.
    advance(0.32f);
    EXPECT_EQ(cover->getParent(), nullptr);
    EXPECT_TRUE(running->isVisible());
    EXPECT_EQ(manager()->getpTempCoverNode(), nullptr);
    advance(0.32f);
    EXPECT_EQ(manager()->getpFadeLayer(), nullptr);
    EXPECT_EQ(game->getChildrenCount(), 1u);
}

// The second request arrives 0.1 s into the first fade, before the first cover has been put on the
// stage. Only the second cover may end up there.
TEST_F(SceneManagerTest, ASecondCoverReplacesTheFirstAndLeavesNoFadeBehind)
{
    CLRealGameLayer* game = addGameLayer();
    manager()->ChangeScene(sceneOfKind(CLScene_MainScene));
    engine::RefPtr<engine::Node> first = engine::Node::create();
    engine::RefPtr<engine::Node> second = engine::Node::create();
    manager()->AddTempCoverScene(first.get());
    advance(0.1f);
    manager()->AddTempCoverScene(second.get()); // while the first fade still runs
    advance(1.0f);
    EXPECT_EQ(manager()->getpTempCoverNode(), second.get());
    EXPECT_EQ(second->getParent(), game);
    EXPECT_EQ(manager()->getpFadeLayer(), nullptr);
    // The manager's pointer alone proves too little: a fade layer it has forgotten could still be
    // a child of the game layer, and such a layer claims every touch even when invisible.
    for (engine::Node* child : game->getChildren())
        EXPECT_EQ(dynamic_cast<CLFadeColorLayer*>(child), nullptr);
}

TEST_F(SceneManagerTest, ChangeSceneRemovesTheCover)
{
    CLRealGameLayer* game = addGameLayer();
    manager()->ChangeScene(sceneOfKind(CLScene_MainScene));
    engine::RefPtr<engine::Node> cover = engine::Node::create();
    manager()->AddTempCoverScene(cover.get());
    // Long enough for both halves of the fade, about 0.6 s, so the cover is fully in place before
    // the scene changes.
    advance(0.7f);
    ASSERT_EQ(manager()->getpTempCoverNode(), cover.get());
    CLSceneLayer* next = sceneOfKind(CLScene_ShelfScene);
    manager()->ChangeScene(next);
    EXPECT_EQ(cover->getParent(), nullptr);
    EXPECT_EQ(manager()->getpTempCoverNode(), nullptr);
    // Only the new scene is left. It has to be visible although the scene it replaced had been
    // hidden by the cover.
    EXPECT_EQ(game->getChildrenCount(), 1u);
    EXPECT_TRUE(next->isVisible());
}

// The store keeps one reply for each msgid: a later reply with the same id takes the place of the
// earlier one, and reading does not consume it.
TEST_F(SceneManagerTest, ReplyStoreFilesByMsgidAndKeepsTheLatest)
{
    EXPECT_EQ(manager()->GetJsonDataFromMsgID(8), nullptr);
    Json::Value first;
    first["msgid"] = 8;
    first["v"] = 1;
    manager()->AddJsonDataToList(first);
    Json::Value second;
    second["msgid"] = "8"; // read leniently
    second["v"] = 2;
    // The pointer overload receives a heap value that the test does not free. The text "8" must
    // land on the same entry as the number 8, so the count stays at 1.
    manager()->AddJsonDataToList(new Json::Value(second));
    ASSERT_NE(manager()->GetJsonDataFromMsgID(8), nullptr);
    EXPECT_EQ((*manager()->GetJsonDataFromMsgID(8))["v"].asInt(), 2);
    EXPECT_EQ(manager()->GetJsonDataCount(), 1u);
    EXPECT_NE(manager()->GetJsonDataFromMsgID(8), nullptr); // reading leaves it there

    // A reply without a msgid is filed under 0 instead of being dropped.
    Json::Value noId;
    noId["v"] = 3;
    manager()->AddJsonDataToList(noId);
    ASSERT_NE(manager()->GetJsonDataFromMsgID(0), nullptr);

    manager()->RemoveJsonDataFromMsgID(8);
    manager()->RemoveJsonDataFromMsgID(12345); // absent: ignored
    EXPECT_EQ(manager()->GetJsonDataFromMsgID(8), nullptr);
    manager()->AddJsonDataToList(nullptr);
    // The one entry left is the reply filed under 0; adding null has changed nothing.
    EXPECT_EQ(manager()->GetJsonDataCount(), 1u);
}

// Positions are percentages of a size whose sides are first cut to whole numbers: 480.9 becomes
// 480, and 50 percent of it is 240, not 240.45. The result itself is not cut, as 12 percent of 640
// gives 76.8, and percentages above 100 are allowed, so 150 gives 960.
TEST(SceneManagerLayout, GetProportionPon2TruncatesTheSizeFirst)
{
    struct Case {
        engine::Size size;
        float x, y;
        engine::Vec2 expected;
    };
    const Case cases[] = {
        {engine::Size(480.9f, 800), 50, 50, engine::Vec2(240, 400)},
        {engine::Size(640, 960), 12, 99, engine::Vec2(76.8f, 950.4f)},
        {engine::Size(99.99f, 99.99f), 100, 100, engine::Vec2(99, 99)},
        {engine::Size(640, 960), 150, 50, engine::Vec2(960, 480)},
        {engine::Size(0, 0), 50, 50, engine::Vec2(0, 0)},
    };
    for (const Case& c : cases) {
        const engine::Vec2 at = CLSceneManager::GetProportionPon2(c.size, c.x, c.y);
        EXPECT_NEAR(at.x, c.expected.x, 1e-3f) << c.size.width << " x " << c.size.height << " at " << c.x;
        EXPECT_NEAR(at.y, c.expected.y, 1e-3f) << c.size.width << " x " << c.size.height << " at " << c.y;
    }
    // The reverse direction: 320 of 640 is 50 percent and 240 of 960 is 25 percent.
    const engine::Vec2 back = CLSceneManager::GetProportionPon3(engine::Size(640, 960), engine::Vec2(320, 240));
    EXPECT_NEAR(back.x, 50, 1e-4f);
    EXPECT_NEAR(back.y, 25, 1e-4f);
    // A size of zero must give 0 for both axes instead of dividing by it.
    const engine::Vec2 flat = CLSceneManager::GetProportionPon3(engine::Size(0, 0), engine::Vec2(3, 4));
    EXPECT_EQ(flat.x, 0);
    EXPECT_EQ(flat.y, 0);
}

// The corners are the top left and the bottom right, with y growing upwards. Half sizes are cut to
// whole numbers, so a sprite 41 wide at x = 100 spans 80 to 120.
TEST_F(SceneManagerTest, SpriteCornersAndInsideTestIncludeTheBorders)
{
    engine::Sprite* sprite = engine::Sprite::create("Image/PublicUI/LoadingIcon0.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setTextureRect(engine::Rect(0, 0, 41, 20));
    sprite->setPosition(100, 100);
    engine::Vec2 corners[2];
    CLSceneManager::GetSprTwoPoint(sprite, corners);
    EXPECT_EQ(corners[0].x, 80); // half width 20.5 -> 20
    EXPECT_EQ(corners[0].y, 110);
    EXPECT_EQ(corners[1].x, 120);
    EXPECT_EQ(corners[1].y, 90);
    EXPECT_TRUE(CLSceneManager::IsSprInside(sprite, engine::Vec2(80, 110)));
    EXPECT_TRUE(CLSceneManager::IsSprInside(sprite, engine::Vec2(120, 90)));
    // The picture itself reaches 120.5, but the test works with the truncated corners, so this
    // point counts as outside.
    EXPECT_FALSE(CLSceneManager::IsSprInside(sprite, engine::Vec2(120.5f, 100)));
    EXPECT_FALSE(CLSceneManager::IsSprInside(nullptr, engine::Vec2(0, 0)));

    engine::Node* parent = engine::Node::create();
    parent->addChild(sprite);
    EXPECT_TRUE(CLSceneManager::IsChildByParent(parent, sprite));
    EXPECT_FALSE(CLSceneManager::IsChildByParent(sprite, parent));
    // Takes the sprite off its parent, as the child count shows.
    CLSceneManager::throwdaylight(sprite);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

// The position is given in percent of the parent's size: 50 percent of 200 is x = 100, and 25
// percent of 100 is y = 25. An unknown picture gives null and adds no child.
TEST_F(SceneManagerTest, AddSpriteSearchesThePictureFoldersInOrder)
{
    engine::Node* parent = engine::Node::create();
    parent->setContentSize(engine::Size(200, 100));
    engine::Sprite* door = manager()->AddSprite("LoadingDoor.png", parent, engine::Vec2(50, 25), 7);
    ASSERT_NE(door, nullptr);
    EXPECT_NE(door->getTexture()->getPath().find("Image/PublicUI/LoadingDoor.png"), std::string::npos);
    EXPECT_EQ(door->getTag(), 7);
    EXPECT_EQ(door->getPosition().x, 100);
    EXPECT_EQ(door->getPosition().y, 25);
    EXPECT_EQ(door->getParent(), parent);

    EXPECT_EQ(manager()->AddSprite("NoSuchPicture.png", parent, engine::Vec2(50, 50), 1), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 1u);

    // Cleared first so that the single record counted below must come from the call with the null
    // parent.
    engine::MessageBoxLog::clear();
    EXPECT_EQ(manager()->AddSprite("LoadingDoor.png", nullptr, engine::Vec2(50, 50), 1), nullptr);
    EXPECT_EQ(engine::MessageBoxLog::records().size(), 1u);
}

// The button call wraps the item in a menu of its own; the tag and z-order 1 belong to that menu,
// while the position belongs to the item. The caller gets the item back, so the menu has to be
// looked up by its tag.
TEST_F(SceneManagerTest, MenuButtonAndOutlinedText)
{
    engine::Node* parent = engine::Node::create();
    int pressed = 0;
    engine::MenuItemSprite* item =
        manager()->AddMenuButton("Image/PublicUI/ClickMenuClose_N.png", "Image/PublicUI/ClickMenuClose_S.png",
                                 engine::Vec2(30, 40), parent, [&pressed](engine::Ref*) { ++pressed; }, 77);
    ASSERT_NE(item, nullptr);
    engine::Node* menu = parent->getChildByTag(77);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(item->getParent(), menu);
    EXPECT_EQ(menu->getLocalZOrder(), 1);
    EXPECT_EQ(item->getPosition().x, 30);
    item->activate();
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(manager()->AddMenuButton("Nope.png", "Nope.png", engine::Vec2(), parent, nullptr, 1), nullptr);

    engine::Node* holder = engine::Node::create();
    engine::LabelTTF* label = manager()->SetGameFont("42", 20, holder, engine::Vec2(10, 10));
    ASSERT_NE(label, nullptr);
    // Has to be fatal on failure, because the code below reads children 0 and 1 directly. The
    // outline is made of two brown copies added before the white label.
    ASSERT_EQ(holder->getChildrenCount(), 3u);
    EXPECT_EQ(holder->getChildren().back(), label); // the main label on top
    EXPECT_EQ(label->getColor(), engine::Color3B::WHITE);
    auto* shadow = dynamic_cast<engine::LabelTTF*>(holder->getChildren()[0]);
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->getColor(), engine::Color3B(199, 98, 9));
    // The brown copies stand 2 reference units off either way.
    EXPECT_NEAR(shadow->getPosition().x, 10 + testsupport::scaled(2), 1e-4f);
    EXPECT_NEAR(shadow->getPosition().y, 10 - testsupport::scaled(2), 1e-4f);
    EXPECT_EQ(shadow->getLocalZOrder(), 10);
    auto* other = dynamic_cast<engine::LabelTTF*>(holder->getChildren()[1]);
    ASSERT_NE(other, nullptr);
    EXPECT_NEAR(other->getPosition().x, 10 - testsupport::scaled(2), 1e-4f);
    EXPECT_NEAR(other->getPosition().y, 10 + testsupport::scaled(2), 1e-4f);
}

TEST_F(SceneManagerTest, L4LoopsTheNumberedPicturesWhileTheyExist)
{
    engine::Node* parent = engine::Node::create();
    engine::Sprite* sprite = manager()->l4("Image/Animation/present.png", 0.25f, parent, engine::Vec2(5, 6));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getParent(), parent);
    EXPECT_EQ(sprite->getPosition().x, 5);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(manager()->l4("Image/Animation/none.png", 0.25f, parent, engine::Vec2()), nullptr);
}

// A real picture file is encoded first and must come back as a sprite with a size. Valid base64
// whose bytes are no picture gives null.
TEST_F(SceneManagerTest, Base64PicturesBecomeSprites)
{
    const std::optional<std::string> bytes = engine::FileUtils::getInstance().getDataFromFile("Image/PublicUI/LoadingIcon1.png");
    ASSERT_TRUE(bytes);
    engine::Sprite* sprite = manager()->Showbase64Image(ZBase64::Encode(*bytes));
    ASSERT_NE(sprite, nullptr);
    EXPECT_GT(sprite->getContentSize().width, 0);
    EXPECT_EQ(manager()->Showbase64Image(ZBase64::Encode(std::string("not a picture"))), nullptr);
    EXPECT_EQ(manager()->Showbase64Image(""), nullptr);
}

// Both ends belong to the range, so -5 to 5 must produce 11 different values. With 2000 draws for
// each range, a value that does not turn up points to a wrong bound rather than to bad luck.
TEST(SceneManagerRandom, RandCStaysInsideItsRange)
{
    srand48(7);
    struct Case {
        int a, b;
    };
    for (const Case c : {Case{3, 3}, Case{1, 6}, Case{-5, 5}, Case{0, 1}}) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int r = CLSceneManager::rand_C(c.a, c.b);
            ASSERT_GE(r, c.a);
            ASSERT_LE(r, c.b);
            seen.insert(r);
        }
        EXPECT_EQ(seen.size(), static_cast<size_t>(c.b - c.a + 1)) << c.a << ".." << c.b;
    }
    EXPECT_EQ(CLSceneManager::rand_C(5, 4), 5); // an empty range gives its start
    EXPECT_EQ(CLSceneManager::rand_C(5, -100), 5);
    // The range holds 4294967296 values, more than an int can count, so the width must not be
    // computed in int. Every int is a valid answer, which is why the result is not checked.
    const int wide = CLSceneManager::rand_C(INT32_MIN, INT32_MAX);
    (void)wide; // the full range does not overflow
}

// Both ends can come up, so from 1 to 2 there are eleven possible results.
TEST(SceneManagerRandom, RandDGivesTenthsFromAToB)
{
    srand48(11);
    std::set<int> tenths;
    for (int i = 0; i < 3000; ++i) {
        const float r = CLSceneManager::rand_D(1, 2);
        ASSERT_GE(r, 1.0f - 1e-6f);
        ASSERT_LE(r, 2.0f + 1e-6f);
        const float scaled = r * 10;
        // Tenths such as 1.1 have no exact float form, so the scaled value is compared with a
        // tolerance and then rounded. Otherwise rounding noise could make one tenth count as two
        // values in the set.
        ASSERT_NEAR(scaled, std::round(scaled), 1e-3f);
        tenths.insert(static_cast<int>(std::lround(scaled)));
    }
    EXPECT_EQ(tenths.size(), 11u); // 1.0, 1.1, ... 2.0
    EXPECT_FLOAT_EQ(CLSceneManager::rand_D(3, 3), 3.0f);
}

// The list is changed in place: negative values are dropped, duplicates are kept and the rest is
// put in random order. So -1, 4 becomes just 4, while 0, 0, 1 keeps all three.
TEST(SceneManagerRandom, MysortPermutesTheNonNegativeValues)
{
    srand48(3);
    struct Case {
        std::vector<int> input;
        std::vector<int> values; // sorted
    };
    const Case cases[] = {
        {{5, 7, 9}, {5, 7, 9}},
        {{-1, 4}, {4}},
        {{}, {}},
        {{-3, -2}, {}},
        {{0, 0, 1}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        std::vector<int> list = c.input;
        std::vector<int>& result = CLSceneManager::Mysort(list);
        // The return value is a reference to the argument itself, not to a copy.
        EXPECT_EQ(&result, &list);
        // The order is random, so a sorted copy is compared with the expected values.
        std::vector<int> sorted = list;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, c.values);
    }
    // Some order other than the given one does come up.
    bool shuffled = false;
    for (int i = 0; i < 20 && !shuffled; ++i) {
        std::vector<int> list = {1, 2, 3, 4, 5};
        // Compared with a fresh literal, because the result refers to the very list that was just
        // shuffled. A single shuffle may happen to return the given order, hence up to 20 tries.
        shuffled = CLSceneManager::Mysort(list) != std::vector<int>({1, 2, 3, 4, 5});
    }
    EXPECT_TRUE(shuffled);
}

TEST(SceneManagerRandom, MysortOfALongListLosesNoValue)
{
    // A thousand misses come long before the last of 3000 values is drawn at random.
    srand48(5);
    std::vector<int> list(3000);
    for (int i = 0; i < 3000; ++i)
        list[static_cast<size_t>(i)] = i;
    CLSceneManager::Mysort(list);
    ASSERT_EQ(list.size(), 3000u);
    std::vector<int> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    // The values were 0 to 2999, so after sorting each must equal its index; a lost, doubled or
    // foreign value would break this.
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(sorted[static_cast<size_t>(i)], i);
}

// Of 70 values only the first 60 are kept, so index 59 is the last. After the shorter list, index
// 2 must read 0: it held 9 before, and without the terminator the old goods would seem to follow
// the new ones.
TEST_F(SceneManagerTest, GoodsListKeepsSixtyValuesZeroTerminated)
{
    std::vector<int> goods(70, 9);
    manager()->SetGoodsList(goods);
    EXPECT_EQ(manager()->getnGoodsList()[59], 9);
    manager()->SetGoodsList({1, 2});
    EXPECT_EQ(manager()->getnGoodsList()[1], 2);
    EXPECT_EQ(manager()->getnGoodsList()[2], 0);
}

namespace {
// These flags live outside the scene because its destructor sets one of them, and they must stay
// readable after the object is gone.
bool g_switchingSceneGone = false;
bool g_goneInsideHandler = false;
} // namespace

TEST_F(SceneManagerTest, ASceneMaySwitchFromInsideItsOwnTouchHandler)
{
    // The city's touch handler asks for the next scene; it must still be alive when it returns.
    struct SwitchingScene : CLSceneLayer {
        CLSceneLayer* next = nullptr; // not owned
        ~SwitchingScene() override { g_switchingSceneGone = true; }
        bool onTouchBegan(engine::Touch*) override { return true; }
        void onTouchEnded(engine::Touch*) override
        {
            // The switch takes this very layer off the stage. The next line copies the flag at
            // once, while still inside the handler, and uses globals only, so it works even if the
            // object has been destroyed.
            CLSceneManager::sharedSceneManager()->ChangeScene(next);
            g_goneInsideHandler = g_switchingSceneGone;
        }
    };
    // Reset by hand, since globals keep their values when the test is repeated in one process.
    g_switchingSceneGone = g_goneInsideHandler = false;
    CLRealGameLayer* game = addGameLayer();
    // Built with new, init and autorelease because the scene must be the derived type with its own
    // touch handlers.
    auto* first = new SwitchingScene();
    ASSERT_TRUE(first->init());
    first->autorelease();
    first->setnCTIndex(CLScene_MainScene);
    // The running scene keeps only a plain pointer to its successor, so the test has to own it
    // until the tap triggers the switch.
    engine::RefPtr<CLSceneLayer> next = sceneOfKind(CLScene_ShelfScene);
    first->next = next.get();
    first->setTouchEnabled(true);
    manager()->ChangeScene(first);
    // The end of this frame also uses up the reference that autorelease left in the pool. During
    // the tap the layer can therefore survive only if the switch itself delays its release.
    step(0);
    tap();
    EXPECT_FALSE(g_goneInsideHandler);
    EXPECT_EQ(manager()->GetRunningSceneKind(), CLScene_ShelfScene);
    EXPECT_EQ(game->getChildrenCount(), 1u);
    step(0); // the pool lets the old layer go at the end of the frame
    EXPECT_TRUE(g_switchingSceneGone);
}
