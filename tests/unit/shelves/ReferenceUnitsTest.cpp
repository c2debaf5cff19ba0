// The shelves' and the guidance's fixed layout numbers are lengths of the 640 x 960 reference
// screen: on any frame they are divided by its content scale factor, so these tests fail on the
// 720x1280 run when a number is used as it stands. Covered: a shelf's stars on their strip, and the
// hostess's text (its font size and box) with a hand's guidance and on her own.
#include "../app/AppFixture.h"

#include "city/CLShelfPanel.h"
#include "city/NoviceGuide.h"

#include "engine/ArmatureDataManager.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"

#include <json/value.h>

#include <string>

namespace {

using apptest::AppTest;
using testsupport::scaled;

class ReferenceUnitsTest : public AppTest {
protected:
    // The hostess's text: the label on the bubble on the hostess.
    static engine::LabelTTF* hostessText(engine::Node* hostess)
    {
        if (!hostess)
            return nullptr;
        for (engine::Node* bubble : hostess->getChildren())
            for (engine::Node* child : bubble->getChildren())
                if (auto* label = dynamic_cast<engine::LabelTTF*>(child))
                    return label;
        return nullptr;
    }
    static void expectHostessText(engine::LabelTTF* text)
    {
        ASSERT_NE(text, nullptr);
        EXPECT_FLOAT_EQ(text->getFontSize(), scaled(18));
        EXPECT_EQ(text->getDimensions(), engine::Size(scaled(130), scaled(150)));
    }
};

TEST_F(ReferenceUnitsTest, AShelfsThreeStarsStand55Apart)
{
    Json::Value shelf(Json::objectValue);
    shelf["No"] = 101;
    shelf["Style"] = 0;
    shelf["Stars"] = 2;
    CLShelfPanel* panel = CLShelfPanel::create(shelf, engine::Sprite::create("Image/ShelfLayer/GoodsShelf1.png"),
                                               engine::Sprite::create("Image/ShelfLayer/GoodsShelf1.png"), nullptr,
                                               [](engine::Ref*) {});
    ASSERT_NE(panel, nullptr);
    engine::Node* strip = panel->getpItem()->getChildByTag(CLShelfPanel::kStarStripTag);
    ASSERT_NE(strip, nullptr);
    for (int k = 0; k < CLShelfPanel::kStarCount; ++k) {
        engine::Node* star = strip->getChildByTag(CLShelfPanel::kStarTagBase + k);
        ASSERT_NE(star, nullptr);
        EXPECT_FLOAT_EQ(star->getPositionX(), scaled(40.0f + 55.0f * k)) << "star " << k;
    }
}

TEST_F(ReferenceUnitsTest, TheHostessSpeaksIn18WithinA130By150Box)
{
    manager()->setisRookiePlayer(1);
    engine::Node* target = engine::Node::create();
    target->setContentSize(engine::Size(80, 80));
    target->setPosition(engine::Vec2(40, 400));
    scene()->addChild(target, 1);
    NoviceGuidelinesLayer* guide = NoviceGuidelinesLayer::SetNoviceGuidelines(target, 1, "Rookie001");
    ASSERT_NE(guide, nullptr);
    engine::ArmatureDataManager::getInstance().waitForLoads();
    step();
    expectHostessText(hostessText(scene()->getChildByTag(NoviceGuidelinesLayer::kHostessTag)));

    GirlGuidelinesLayer* girl = NoviceGuide::showGirl("Rookie008");
    ASSERT_NE(girl, nullptr);
    step();
    expectHostessText(hostessText(girl->getChildByTag(GirlGuidelinesLayer::kHostessTag)));
}

} // namespace
