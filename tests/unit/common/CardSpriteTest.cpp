// CardSprite: the background and picture of each kind, the stars of question cards, and the items
// that make no card.
#include "WidgetFixture.h"

#include "../engine_res/ResTestSupport.h"

#include "Common/CardSprite.h"
#include "data/JsonDataManager.h"

namespace {

// Question cards and props take their picture name from Art_Class, roles and currency from ArtID.
// The other column mostly holds "unused" or a different name, so reading the wrong one shows up as
// a wrong picture. Items 60 and 67 are currency by number, with types 4 and 9, while 61 lies in
// the same range but stays a question card.
const char* const kArticles = R"({"data": [
 {"ArtNo": 1, "ArtType": 1, "ArtClassValue": 3, "Art_Class": "Card_XW_1", "ArtID": "Card_XW_1"},
 {"ArtNo": 2, "ArtType": 1, "ArtClassValue": 0, "Art_Class": "Card_XW_2", "ArtID": "Card_XW_2"},
 {"ArtNo": 3, "ArtType": 1, "ArtClassValue": 100000, "Art_Class": "Card_XW_3", "ArtID": "Card_XW_3"},
 {"ArtNo": 45, "ArtType": 2, "Art_Class": "Prop_DoubleMoney", "ArtID": "unused"},
 {"ArtNo": 51, "ArtType": 3, "Art_Class": "unused", "ArtID": "Role_Scholar"},
 {"ArtNo": 60, "ArtType": 4, "Art_Class": "unused", "ArtID": "Cur_Money1"},
 {"ArtNo": 61, "ArtType": 1, "ArtClassValue": 1, "Art_Class": "Card_XW_1", "ArtID": "Cur_Money2"},
 {"ArtNo": 67, "ArtType": 9, "Art_Class": "unused", "ArtID": "Cur_Card5"},
 {"ArtNo": 68, "ArtType": 4, "Art_Class": "unused", "ArtID": "Cur_Card5"},
 {"ArtNo": 70, "ArtType": 1, "ArtClassValue": 1, "Art_Class": "../../etc/x", "ArtID": "x"}
]})";

// Cards look their item up in the shared JsonDataManager, so the fixture fills its article table
// from a scratch folder before each test and empties it afterwards.
class CardSpriteTest : public widgettest::WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        m_dir = std::make_unique<restest::ScratchDir>("cards");
        engine::FileUtils::getInstance().addSearchPath(std::string(SHELVIO_BINARY_DIR) + "/Resources");
        m_dir->write("dl/ArticleData.json", kArticles);
        // The file must be written and the folder set before loadArticleData, which takes the
        // table from there.
        JsonDataManager::shardJDManager()->setDownloadDir(m_dir->file("dl"));
        JsonDataManager::shardJDManager()->loadArticleData();
    }
    void TearDown() override
    {
        // The manager outlives the test, so its folder setting and tables are reset before the
        // scratch folder goes away; otherwise later tests would see this test's articles.
        JsonDataManager::shardJDManager()->setDownloadDir("");
        JsonDataManager::shardJDManager()->clearTables();
        m_dir.reset();
        WidgetTest::TearDown();
    }
    // A missing sprite or texture gives an empty path, so the comparison fails with a message
    // instead of crashing the test.
    static std::string texturePath(engine::Sprite* sprite)
    {
        return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : std::string();
    }
    static bool endsWith(const std::string& text, const std::string& tail)
    {
        // The length check comes first because the subtraction is unsigned and would wrap for a
        // text shorter than the tail. Only the tail is compared, since the front of the path
        // depends on the search folder.
        return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    }

    std::unique_ptr<restest::ScratchDir> m_dir;
};

TEST_F(CardSpriteTest, KindsAndPictures)
{
    struct Case {
        int itemNo;
        CardSprite::Kind kind;
        const char* background;
        const char* picture;
    };
    const Case cases[] = {
        {1, CardSprite::kQuestionCard, "CardBackground.png", "Card_XW_1.png"},
        {45, CardSprite::kProp, "PropsBackground.png", "Prop_DoubleMoney.png"},
        {51, CardSprite::kRole, "RoleBackground.png", "Role_Scholar.png"},
        {60, CardSprite::kCurrency, "CurrencyBackground.png", "Cur_Money1.png"},
        {61, CardSprite::kQuestionCard, "CardBackground.png", "Card_XW_1.png"}, // the type wins
        {67, CardSprite::kCurrency, "CurrencyBackground.png", "Cur_Card5.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.itemNo);
        CardSprite* card = CardSprite::create(c.itemNo);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->getKind(), c.kind);
        EXPECT_EQ(card->getChildByTag(CardSprite::kBackgroundTag), card->getBackground());
        EXPECT_EQ(card->getBackground()->getLocalZOrder(), 0);
        EXPECT_TRUE(endsWith(texturePath(card->getBackground()), std::string("Image/BackPack/") + c.background))
            << texturePath(card->getBackground());
        ASSERT_NE(card->getPicture(), nullptr);
        EXPECT_TRUE(endsWith(texturePath(card->getPicture()), std::string("Image/BackPack/") + c.picture))
            << texturePath(card->getPicture());
        const engine::Size bg = card->getBackground()->getContentSize();
        // A role picture sits at a fixed reference point, scaled to the screen; the other kinds
        // are centred on their background.
        const engine::Vec2 expected =
            c.kind == CardSprite::kRole ? testsupport::scaled(110, 105) : engine::Vec2(bg.width / 2, bg.height / 2);
        EXPECT_EQ(card->getPicture()->getPosition(), expected);
    }
}

TEST_F(CardSpriteTest, QuestionCardStars)
{
    struct Case {
        int itemNo;
        size_t stars;
    };
    // The star count is ArtClassValue with a ceiling of 10: item 1 has 3, item 2 has none, and
    // item 3 asks for 100000 but gets 10.
    for (const Case c : {Case{1, 3}, Case{2, 0}, Case{3, 10}}) {
        SCOPED_TRACE(c.itemNo);
        CardSprite* card = CardSprite::create(c.itemNo);
        ASSERT_NE(card, nullptr);
        engine::Sprite* picture = card->getPicture();
        ASSERT_EQ(picture->getChildrenCount(), c.stars);
        for (size_t i = 0; i < c.stars; ++i) {
            const engine::Node* star = picture->getChildren()[i];
            const float w = star->getContentSize().width;
            const float k = static_cast<float>(i + 1);
            // Stars stand edge to edge from x = 50: their centres lie 0.5, 1.5 and 2.5 star widths
            // further right for k = 1, 2 and 3.
            EXPECT_FLOAT_EQ(star->getPositionX(), testsupport::scaled(50) + w * 0.5f * (2 * k - 1));
            EXPECT_FLOAT_EQ(star->getPositionY(), picture->getContentSize().height - testsupport::scaled(55));
        }
    }
}

// Null is an ordinary result here, so code that makes cards from item numbers has to check for it.
TEST_F(CardSpriteTest, ItemsWithoutACard)
{
    for (int itemNo : {68, 99, 0, -1}) // type 4 outside 60-67; unknown items
        EXPECT_EQ(CardSprite::create(itemNo), nullptr) << itemNo;
}

// The name of item 70 climbs out of the picture folder with "../". The card is still made, but
// without a picture, and therefore also without the star its value of 1 would give, as stars are
// children of the picture.
TEST_F(CardSpriteTest, PictureNameLeavingItsFolderShowsTheBackgroundOnly)
{
    CardSprite* card = CardSprite::create(70);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getPicture(), nullptr);
    EXPECT_EQ(card->getBackground()->getChildrenCount(), 0u);
}

} // namespace
