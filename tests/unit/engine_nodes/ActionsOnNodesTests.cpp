/*
 * Runs timed actions on nodes by advancing the director's clock in steps of 0.05 s and samples
 * what the node shows in between. One test follows a progress timer's percentage, the other the
 * frames of a sprite animation and the picture left at its end.
 */
#include "NodesFixture.h"

#include "engine/ActionProgress.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {

class ActionsOnNodesTest : public nodestest::NodesTest {};

TEST_F(ActionsOnNodesTest, ProgressActionsDriveTheTimersPercentage)
{
    picture("Image/PveLayer/no3.png", 64, 64);
    ProgressTimer* countdown = ProgressTimer::create(Sprite::create("Image/PveLayer/no3.png"));
    countdown->setReverseDirection(true);
    scene()->addChild(countdown);
    countdown->runAction(ProgressFromTo::create(1.2f, 0, 100));
    // Progress is linear over 1.2 s, so 0.3 s gives 0.3 / 1.2 = 25 %. The last case lies past the
    // end, where the value must hold.
    struct Case { float at; float percent; } cases[] = {{0.3f, 25}, {0.6f, 50}, {1.2f, 100}, {2.0f, 100}};
    float now = 0;
    for (const auto& c : cases) {
        director().advance(c.at - now, 0.05f);
        now = c.at;
        EXPECT_NEAR(countdown->getPercentage(), c.percent, 0.5) << "at " << c.at << " s";
    }
}

TEST_F(ActionsOnNodesTest, AnimateShowsEachFrameAndRestoresTheFirstPicture)
{
    picture("Image/Animation/loading.png", 40, 10);
    RefPtr<Texture2D> sheet = TextureCache::getInstance().addImage("Image/Animation/loading.png");
    std::vector<SpriteFrame*> frames;
    for (int i = 0; i < 4; ++i)
        frames.push_back(SpriteFrame::create(sheet.get(), Rect(10.0f * i, 0, 10, 10)));
    Animation* animation = Animation::createWithSpriteFrames(frames, 0.1f);
    animation->setRestoreOriginalFrame(true);

    picture("Image/PublicUI/RookieWaitter.png", 30, 30);
    Sprite* sprite = Sprite::create("Image/PublicUI/RookieWaitter.png");
    scene()->addChild(sprite);
    sprite->runAction(Animate::create(animation));
    std::vector<float> shownX;
    for (int i = 0; i < 4; ++i) {
        director().advance(0.1f, 0.05f);
        // Frame i starts at x = 10 * i, so the first sample, 10, is already the second frame. By
        // the fourth sample, at 0.4 s, all four frames are over and the original texture is back,
        // so nothing is added.
        if (sprite->getTexture() == sheet.get())
            shownX.push_back(sprite->getTextureRect().origin.x);
    }
    EXPECT_EQ(shownX, (std::vector<float>{10, 20, 30})) << "frames in order while it runs";
    director().advance(0.2f, 0.05f);
    EXPECT_NE(sprite->getTexture(), sheet.get()) << "the original picture came back";
    EXPECT_EQ(sprite->getContentSize(), Size(30, 30));
}

} // namespace
