// The city's fixed layout numbers are lengths of the 640 x 960 reference screen: on any frame they
// are divided by its content scale factor, so these tests fail on the 720x1280 run when a number is
// used as it stands. Covered: the sky building's route, the clouds' starts, drifts and heights, the
// still finger that ends a fling, the claimed gift box's flight and the settings popup's corner icons.
#include "CityFixture.h"

#include "app/GameVolumeSet.h"
#include "Common/Button.h"
#include "services/GiftBagLayer.h"

#include "engine/LayerColor.h"
#include "engine/RefPtr.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace citytest {
namespace {

using testsupport::scaled;
using ReferenceUnits = CityTest;

bool showsPicture(engine::Node* node, const std::string& tail)
{
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    if (!sprite || !sprite->getTexture())
        return false;
    const std::string& path = sprite->getTexture()->getPath();
    return path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(ReferenceUnits, SkyBuildingAndCloudsTravelReferenceDistances)
{
    CLMainSceneLayer* scene = cityWithLock(1);
    ASSERT_NE(scene, nullptr);
    const engine::Size size = scene->getContentSize();
    engine::Node* sky = scene->getChildByTag(CLMainSceneLayer::kSkyBuildTag);
    ASSERT_NE(sky, nullptr);
    engine::Node* clouds[4] = {};
    float farthest[4] = {};
    for (int k = 0; k < 4; ++k) {
        clouds[k] = scene->getChildByTag(CLMainSceneLayer::kCloudTagBase + k);
        ASSERT_NE(clouds[k], nullptr);
        // Clouds 0 and 2 come from x = -300 by +840, clouds 1 and 3 from x = 840 by -300.
        EXPECT_FLOAT_EQ(clouds[k]->getPositionX(), scaled(k % 2 == 0 ? -300 : 840)) << "cloud " << k;
        farthest[k] = clouds[k]->getPositionX();
    }
    // The sky building's Bezier move of 29 s ends at (W - 140, 20) from its start, the right-most
    // point of its route, before it comes back.
    const engine::Vec2 start = sky->getPosition();
    engine::Vec2 rightMost = start;
    for (int frame = 0; frame < 60 * 30; ++frame) {
        step(1.0f / 60);
        if (sky->getPositionX() > rightMost.x)
            rightMost = sky->getPosition();
        for (int k = 0; k < 4; ++k) {
            const float x = clouds[k]->getPositionX();
            farthest[k] = k % 2 == 0 ? std::max(farthest[k], x) : std::min(farthest[k], x);
        }
    }
    EXPECT_NEAR(rightMost.x - start.x, size.width - scaled(140), 1.0f);
    EXPECT_NEAR(rightMost.y - start.y, scaled(20), 0.3f);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(farthest[k], scaled(540), 1.5f) << "cloud " << k << " turns at -300 + 840 = 840 - 300";
}

TEST_F(ReferenceUnits, CloudsFloatNoLowerThan220)
{
    // Heights are drawn from 220 to three quarters of the scene's height: over forty cities'
    // clouds some come near the lower bound.
    const int lowest = static_cast<int>(scaled(220));
    for (long seed = 1; seed <= 40; ++seed) {
        srand48(seed);
        CLMainSceneLayer* scene = cityWithLock(1);
        ASSERT_NE(scene, nullptr);
        for (int k = 0; k < 4; ++k) {
            engine::Node* cloud = scene->getChildByTag(CLMainSceneLayer::kCloudTagBase + k);
            ASSERT_NE(cloud, nullptr);
            EXPECT_GE(cloud->getPositionY(), lowest) << "seed " << seed << " cloud " << k;
            EXPECT_LE(cloud->getPositionY(), std::floor(0.75f * scene->getContentSize().height));
        }
    }
}

TEST_F(ReferenceUnits, AFlingEndsWithAFingerThatMovedFiveUnitsOrLess)
{
    CLMainSceneLayer* scene = buildCity(1);
    ASSERT_NE(scene, nullptr);
    const struct {
        float last; // the last move of the finger
        bool carriesOn;
    } cases[] = {{scaled(5) - 0.3f, false}, {scaled(5) + 0.3f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("last move " + std::to_string(c.last));
        scene->getpMapLayer()->setPositionY(-1000);
        const float fingers[] = {100, 130, 170, 220, 280, 280 + c.last};
        touchDown(320, fingers[0]);
        for (size_t i = 1; i < sizeof fingers / sizeof fingers[0]; ++i)
            touchMove(320, fingers[i]);
        touchUp(320, fingers[5]);
        const float released = scene->getpMapLayer()->getPositionY();
        advance(1.5f);
        EXPECT_EQ(scene->getpMapLayer()->getPositionY() != released, c.carriesOn);
    }
}

TEST_F(ReferenceUnits, TheClaimedGiftBoxFliesByMinus240And400)
{
    deliver(R"({"msgid":60,"result":0,"gifts":[[1,1],[45,2]]})");
    CLMainSceneLayer* scene = buildCity(1, 0);
    ASSERT_NE(scene, nullptr);
    auto* bag = dynamic_cast<GiftBagLayer*>(scene->getChildByTag(CLMainSceneLayer::kGiftBagTag));
    ASSERT_NE(bag, nullptr);
    tapNode(bag->getpGetBtn());
    ASSERT_TRUE(readRequest(61).isObject());
    deliver(R"({"msgid":62,"result":0})");
    engine::RefPtr<engine::Node> box(scene->getChildByTag(GiftBagLayer::kGiftBoxTag));
    ASSERT_TRUE(box);
    const engine::Vec2 start = box->getPosition();
    advance(1.5f);
    EXPECT_EQ(box->getParent(), nullptr);
    EXPECT_NEAR(box->getPositionX() - start.x, scaled(-240), 1e-3f);
    EXPECT_NEAR(box->getPositionY() - start.y, scaled(400), 1e-3f);
}

TEST_F(ReferenceUnits, TheSettingsCornerIconsAreAtMost64Wide)
{
    CLMainSceneLayer* scene = buildCity(1);
    ASSERT_NE(scene, nullptr);
    scene->herebackCall(scene->getpFunctionBtn(CLMainSceneLayer::kSettings));
    auto* popup = dynamic_cast<GameVolumeSet*>(scene->getChildByTag(CLMainSceneLayer::kPopupTag));
    ASSERT_NE(popup, nullptr);
    advance(0.5f);
    int icons = 0;
    for (engine::Node* child : popup->getpBackground()->getChildren()) {
        auto* button = dynamic_cast<Button*>(child);
        if (!button || !(showsPicture(button->getBaseSprite(), "help-vector.png") ||
                         showsPicture(button->getBaseSprite(), "group-vector.png")))
            continue;
        ++icons;
        // The pictures are wider than 64 units: they are shown 64 wide.
        ASSERT_GT(button->getContentSize().width, scaled(64));
        EXPECT_NEAR(button->getContentSize().width * button->getScale(), scaled(64), 1e-3f);
    }
    EXPECT_EQ(icons, 2);
}

} // namespace
} // namespace citytest
