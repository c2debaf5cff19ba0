// Button: press feedback, the choice of handler, the click sound, the lock cycle and touch claims.
#include "WidgetFixture.h"

#include "Common/Button.h"

#include "engine/TouchDispatcher.h"

namespace {

using widgettest::near;

// Sizes in these tests are read from the loaded sprite, not written as numbers, so another picture
// can stand here as long as it covers the points that the tests tap.
constexpr const char* kPicture = "Image/PublicUI/CommonIcon_Ok.png";

// Both handlers append to one list, so comparing the list also catches a second handler running or
// the same one running twice. The node passed in is kept to check that a handler receives the
// button itself.
struct Target {
    void onClick(engine::Node* node)
    {
        clicks.push_back("click");
        last = node;
    }
    void onDefault(engine::Node* node)
    {
        clicks.push_back("default");
        last = node;
    }
    std::vector<std::string> clicks;
    engine::Node* last = nullptr;
};

// The tests drive a button in two ways: through tap, press and release, which cover the route from
// the dispatcher to the handler, and by calling onTouchBegan directly where its return value, the
// claim on the touch, is the point. Sounds are read back from host.effects.
class ButtonTest : public widgettest::WidgetTest {
protected:
    // Adding the button to the stage is what registers it for touches, so it must happen before
    // any tap. The default position is the point that the tests touch.
    Button* addButton(const engine::Vec2& at = engine::Vec2(320, 480))
    {
        Button* button = Button::createBtn(kPicture);
        EXPECT_NE(button, nullptr);
        button->setPosition(at);
        parent()->addChild(button);
        return button;
    }
};

TEST_F(ButtonTest, TakesItsPictureSizeAndCentresIt)
{
    Button* button = addButton();
    ASSERT_NE(button->getBaseSprite(), nullptr);
    const engine::Size size = button->getBaseSprite()->getContentSize();
    EXPECT_GT(size.width, 0);
    EXPECT_EQ(button->getContentSize(), size);
    EXPECT_EQ(button->getChildByTag(1), button->getBaseSprite());
    EXPECT_EQ(button->getBaseSprite()->getLocalZOrder(), 1);
    // The rectangle is in the button's own space with the origin at its middle: a 100 x 60 picture
    // gives an origin of (-50, -30).
    const engine::Rect r = button->rect();
    EXPECT_FLOAT_EQ(r.origin.x, -size.width / 2);
    EXPECT_FLOAT_EQ(r.origin.y, -size.height / 2);
    EXPECT_EQ(r.size, size);
}

TEST_F(ButtonTest, OverlayPictureSitsOnTheBaseCentre)
{
    Button* button = Button::createBtn(kPicture, kPicture);
    ASSERT_NE(button, nullptr);
    engine::Sprite* base = button->getBaseSprite();
    // The overlay is a child of the base sprite, not of the button, so its position is measured
    // from the base's lower left corner and half the base size is the centre.
    ASSERT_EQ(base->getChildrenCount(), 1u);
    const engine::Node* overlay = base->getChildren().front();
    EXPECT_FLOAT_EQ(overlay->getPositionX(), base->getContentSize().width / 2);
    EXPECT_FLOAT_EQ(overlay->getPositionY(), base->getContentSize().height / 2);
    // With two pictures the base has no tag, so finding it with getChildByTag(1) works only for
    // the one-picture button; getBaseSprite works for both.
    EXPECT_EQ(base->getTag(), engine::Node::kInvalidTag);
}

// Either picture missing makes the whole creation fail; a button is not returned with only its
// base.
TEST_F(ButtonTest, MissingPictureGivesNothing)
{
    EXPECT_EQ(Button::createBtn("Image/PublicUI/no_such_picture.png"), nullptr);
    EXPECT_EQ(Button::createBtn(kPicture, "Image/PublicUI/no_such_picture.png"), nullptr);
}

// A click handler replaces the default one; the default runs only when no click handler is set,
// and the two never both run for one tap.
TEST_F(ButtonTest, HandlerChoice)
{
    struct Case {
        const char* name;
        bool click;
        bool fallback;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"both", true, true, {"click"}},
        {"click only", true, false, {"click"}},
        {"default only", false, true, {"default"}},
        {"none", false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Target target;
        Button* button = addButton();
        if (c.click)
            button->setClickHandler(&target, &Target::onClick);
        if (c.fallback)
            button->setDefaultHandler(&target, &Target::onDefault);
        // The host lives across the cases, so sounds of the previous case must go before this tap
        // is checked.
        host.effects.clear();
        tap(engine::Vec2(320, 480));
        EXPECT_EQ(target.clicks, c.expected);
        if (!c.expected.empty()) {
            EXPECT_EQ(target.last, button);
        }
        // The sound does not depend on a handler: the "none" case expects it too.
        EXPECT_EQ(host.effects, std::vector<std::string>{"Sound/Sl_BtnClick.wav"});
        // The next case puts its button on the same point, and this case's target ends with the
        // loop body, so the old button must leave the stage first.
        button->removeFromParent();
        step();
    }
}

TEST_F(ButtonTest, PressScalesAndReleaseRestores)
{
    Button* button = addButton();
    // The base scale is the size a release returns to. Pressing gives 0.55, a tenth above the base
    // of 0.5, so the feedback follows the base and does not jump to a size meant for scale 1.
    button->setfBaseScale(0.5f);
    button->setScale(0.5f);
    Target target;
    button->setClickHandler(&target, &Target::onClick);
    press(engine::Vec2(320, 480));
    EXPECT_TRUE(near(button->getScale(), 0.55f));
    release(engine::Vec2(320, 480));
    EXPECT_TRUE(near(button->getScale(), 0.5f));
    EXPECT_EQ(target.clicks.size(), 1u);
}

TEST_F(ButtonTest, ReleaseOutsideRestoresScaleAndRunsNothing)
{
    Button* button = addButton();
    Target target;
    button->setClickHandler(&target, &Target::onClick);
    press(engine::Vec2(320, 480));
    director().dispatchTouchMoved(1, engine::Vec2(10, 10));
    // The button claimed the touch on press, so it still has to handle a release far outside
    // itself: the scale goes back to 1, but neither the sound nor the handler follows.
    release(engine::Vec2(10, 10));
    EXPECT_TRUE(near(button->getScale(), 1.0f));
    EXPECT_TRUE(target.clicks.empty());
    EXPECT_TRUE(host.effects.empty());
}

TEST_F(ButtonTest, TouchOutsideIsNotClaimed)
{
    Button* button = addButton();
    engine::Touch outside(7, engine::Vec2(5, 5));
    engine::Touch inside(8, engine::Vec2(320, 480));
    EXPECT_FALSE(button->onTouchBegan(&outside));
    EXPECT_TRUE(button->onTouchBegan(&inside));
}

// Turning touch off does not disable the button. It still claims the touch and runs its handler at
// the end; only the press scale and the sound are dropped. Hiding the button is what makes it
// refuse touches.
TEST_F(ButtonTest, CannotTouchClaimsSilentlyButStillRunsTheHandler)
{
    Button* button = addButton();
    Target target;
    button->setClickHandler(&target, &Target::onClick);
    button->setIsCanTouch(false);
    engine::Touch inside(1, engine::Vec2(320, 480));
    EXPECT_TRUE(button->onTouchBegan(&inside));
    EXPECT_TRUE(near(button->getScale(), 1.0f));
    button->onTouchEnded(&inside);
    EXPECT_EQ(target.clicks, std::vector<std::string>{"click"});
    EXPECT_TRUE(host.effects.empty());
}

TEST_F(ButtonTest, SetIsShowSetsVisibilityAndTouch)
{
    Button* button = addButton();
    button->setIsShow(false);
    EXPECT_FALSE(button->isVisible());
    EXPECT_FALSE(button->getIsCanTouch());
    button->setIsShow(true);
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(button->getIsCanTouch());
}

TEST_F(ButtonTest, HiddenButtonTakesNoTouch)
{
    struct Case {
        const char* name;
        bool hideButton;
        bool hideParent;
    };
    // In the second case the button's own flags stay on and only its parent is hidden, so looking
    // at the button's own visibility would not be enough to refuse the touch.
    for (const Case& c : {Case{"setIsShow(false)", true, false}, Case{"hidden parent", false, true}}) {
        SCOPED_TRACE(c.name);
        Button* button = addButton();
        Target target;
        button->setClickHandler(&target, &Target::onClick);
        if (c.hideButton)
            button->setIsShow(false);
        if (c.hideParent)
            parent()->setVisible(false);
        engine::Touch inside(1, engine::Vec2(320, 480));
        EXPECT_FALSE(button->onTouchBegan(&inside));
        tap(engine::Vec2(320, 480));
        EXPECT_TRUE(target.clicks.empty());
        // The parent is shared by the cases and would otherwise hide the next button as well.
        parent()->setVisible(true);
        button->removeFromParent();
        step();
    }
}

TEST_F(ButtonTest, LockRefusesTouchesUntilItEnds)
{
    Button* button = addButton();
    Target target;
    button->setClickHandler(&target, &Target::onClick);
    // Switching the mode on does not lock anything yet: the first tap still runs the handler, and
    // that tap starts the lock.
    button->setLockMode(true);
    EXPECT_FLOAT_EQ(button->getLockDt(), 0.65f);

    tap(engine::Vec2(320, 480));
    ASSERT_EQ(target.clicks.size(), 1u);
    EXPECT_TRUE(button->isLocked());
    // The marker hangs on the base sprite and is there only during the lock, so this lookup by tag
    // gives null again once the lock has ended.
    engine::Node* marker = button->getBaseSprite()->getChildByTag(Button::kLockSpriteTag);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->getLocalZOrder(), 12);
    EXPECT_EQ(marker->getOpacity(), 100);
    EXPECT_FLOAT_EQ(marker->getScale(), 1.8f);
    EXPECT_EQ(marker->getNumberOfRunningActions(), 1u);

    // The marker spins while the lock holds and taps are not claimed.
    step(0.05f);
    const float turned = marker->getRotation();
    EXPECT_NE(turned, 0.0f);
    tap(engine::Vec2(320, 480));
    EXPECT_EQ(target.clicks.size(), 1u);

    // The lock lasts 0.65 seconds. The step of 0.05 and this 0.55 make 0.60, still locked; the
    // next 0.1 makes 0.70, which is past the end.
    advance(0.55f);
    EXPECT_TRUE(button->isLocked());
    advance(0.1f);
    EXPECT_FALSE(button->isLocked());
    EXPECT_EQ(button->getBaseSprite()->getChildByTag(Button::kLockSpriteTag), nullptr);
    tap(engine::Vec2(320, 480));
    EXPECT_EQ(target.clicks.size(), 2u);
}

TEST_F(ButtonTest, PriorityIsTheOneSetBeforeEntering)
{
    Button* button = Button::createBtn(kPicture);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->nPriority, -10002);
    // The value is read when the button enters the stage, so it has to be set between creation and
    // addChild, as here.
    button->nPriority = -777;
    auto& touches = director().getTouchDispatcher();
    EXPECT_FALSE(touches.isRegistered(button));
    parent()->addChild(button);
    EXPECT_TRUE(touches.isRegistered(button));
    EXPECT_EQ(touches.getPriority(button), -777);
    // Removal drops the parent's reference. This extra one keeps the button alive so that its
    // registration can still be queried, and release() at the end gives it back.
    button->retain();
    button->removeFromParent();
    EXPECT_FALSE(touches.isRegistered(button));
    button->release();
}

struct Remover {
    void onClick(engine::Node* node) { node->removeFromParent(); }
};

// The handler runs while the button is still dealing with the end of the touch, so the button must
// survive losing its parent in the middle of its own call. The extra frame at the end runs with
// the button already gone.
TEST_F(ButtonTest, HandlerMayRemoveTheButton)
{
    Button* button = addButton();
    Remover remover;
    button->setClickHandler(&remover, &Remover::onClick);
    tap(engine::Vec2(320, 480));
    EXPECT_EQ(parent()->getChildrenCount(), 0u);
    step();
}

} // namespace
