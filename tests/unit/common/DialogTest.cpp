// The two message dialogs: layout numbers, line estimate, priorities, modality and closing.
#include "WidgetFixture.h"

#include "Common/DialogLayout.h"
#include "Common/DlgLayerBtnA.h"
#include "Common/DlgLayerBtnB.h"

#include "engine/TouchDispatcher.h"

namespace {

using testsupport::scaled;
using widgettest::near;

// A dialog is fully laid out when createBtn returns, so the layout tests read positions without
// putting it on the stage. Tests of priorities, blocking and closing add it to the parent first,
// because touches are registered only then.
class DialogTest : public widgettest::WidgetTest {};

TEST_F(DialogTest, EstimatedLines)
{
    struct Case {
        size_t bytes;
        int lines;
    };
    // 40 bytes fill one 400-unit line exactly (3 bytes a character, 30 units each).
    const Case cases[] = {{0, 0}, {1, 1}, {40, 1}, {41, 2}, {80, 2}, {81, 3}, {400, 10}};
    // The estimate counts bytes, not characters, and rounds up: 41 bytes come to 410 units, which
    // is over 400 and so needs a second line.
    for (const Case& c : cases)
        EXPECT_EQ(dialoglayout::estimatedLines(std::string(c.bytes, 'x')), c.lines) << c.bytes << " bytes";
}

TEST_F(DialogTest, OneButtonLayout)
{
    const std::string message(41, 'm'); // two lines
    DlgLayerBtnA* dialog = DlgLayerBtnA::createBtn("OK", message);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getColor(), engine::Color3B(0, 0, 0));
    EXPECT_EQ(dialog->getOpacity(), 0);

    engine::Sprite* bg = dialog->pBackground;
    EXPECT_EQ(bg->getDisplayedOpacity(), 255); // the transparent layer does not fade its pictures
    EXPECT_EQ(dialog->getChildByTag(1), bg);
    EXPECT_EQ(bg->getLocalZOrder(), 1);
    EXPECT_FLOAT_EQ(bg->getPositionX(), director().getWinSize().width / 2);
    EXPECT_FLOAT_EQ(bg->getPositionY(), director().getWinSize().height / 2);
    const engine::Size bs = bg->getContentSize();

    engine::Sprite* panel = dialog->pMessagePanel;
    EXPECT_FLOAT_EQ(panel->getPositionX(), bs.width * 0.5f);
    EXPECT_FLOAT_EQ(panel->getPositionY(), scaled(240));
    const engine::Size ps = panel->getContentSize();

    engine::LabelTTF* label = dialog->pMessageLabel;
    EXPECT_EQ(label->getString(), message);
    // The box is 90 units high for these two lines and also for the one-line message in the scale
    // factor test, so it does not shrink with a shorter text. The y position below works with its
    // own 40 units a line.
    EXPECT_EQ(label->getDimensions(), engine::Size(scaled(400), scaled(90)));
    EXPECT_EQ(label->getColor(), engine::Color3B(0, 0, 0));
    EXPECT_FLOAT_EQ(label->getFontSize(), scaled(30));
    EXPECT_TRUE(near(label->getPositionY(), ps.height * 0.8f - scaled(40))); // H = 2 x 40, halved
    EXPECT_FLOAT_EQ(label->getPositionX(), ps.width * 0.5f);

    engine::LabelTTF* title = dialog->pTitleLabel;
    EXPECT_EQ(title->getColor(), engine::Color3B(0, 0, 255));
    EXPECT_EQ(title->getDimensions(), engine::Size(scaled(120), scaled(40)));
    EXPECT_FLOAT_EQ(title->getPositionY(), scaled(39));
    engine::Node* titleBar = title->getParent();
    // With this anchor the position is the bar's top left corner, so a y of the full background
    // height puts it flush with the upper edge.
    EXPECT_EQ(titleBar->getAnchorPoint(), engine::Vec2(0, 1));
    EXPECT_FLOAT_EQ(titleBar->getPositionX(), scaled(45));
    EXPECT_FLOAT_EQ(titleBar->getPositionY(), bs.height);

    Button* ok = dialog->pOkBtn;
    EXPECT_EQ(ok->nPriority, -10000001);
    EXPECT_TRUE(near(ok->getPositionX(), bs.width * 0.5f));
    EXPECT_TRUE(near(ok->getPositionY(), bs.height * 0.18f));
    // The single button comes without any handler, so a tap does not close this dialog until the
    // caller sets one.
    EXPECT_FALSE(ok->pClickFun);
    EXPECT_FALSE(ok->pDefaultFun);
}

TEST_F(DialogTest, TwoButtonLayout)
{
    struct Case {
        size_t bytes;
        float boxHeight;
        float halfHeight;
    };
    // Here the box does follow the estimate, at 50 units a line: 30 bytes are one line and 50
    // units, 100 bytes are three lines and 150 units. The text is then lowered by half of that, 25
    // or 75.
    const Case cases[] = {{0, 0, 0}, {30, 50, 25}, {100, 150, 75}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        DlgLayerBtnB* dialog = DlgLayerBtnB::createBtn("No", "Yes", std::string(c.bytes, 'm'));
        ASSERT_NE(dialog, nullptr);
        const engine::Size bs = dialog->pBackground->getContentSize();
        const engine::Size ps = dialog->pMessagePanel->getContentSize();
        EXPECT_EQ(dialog->pMessageLabel->getDimensions(), engine::Size(scaled(400), scaled(c.boxHeight)));
        EXPECT_TRUE(near(dialog->pMessageLabel->getPositionY(), ps.height * 0.8f - scaled(c.halfHeight)));
        if (c.bytes == 0) {
            EXPECT_FLOAT_EQ(dialog->pMessageLabel->getContentSize().height, 0);
        }
        EXPECT_TRUE(near(dialog->pLeftBtn->getPositionX(), bs.width * 0.3f));
        EXPECT_TRUE(near(dialog->pRightBtn->getPositionX(), bs.width * 0.7f));
        EXPECT_TRUE(near(dialog->pRightBtn->getPositionY(), bs.height * 0.18f));
        EXPECT_EQ(dialog->pLeftBtn->nPriority, -100000001);
        EXPECT_EQ(dialog->pRightBtn->nPriority, -100000001);
        // Both buttons start with a default handler, the one that closes the dialog when the
        // caller sets no click handler.
        EXPECT_TRUE(dialog->pLeftBtn->pDefaultFun);
        EXPECT_TRUE(dialog->pRightBtn->pDefaultFun);
    }
}

TEST_F(DialogTest, ButtonTextSitsBelowTheCentre)
{
    DlgLayerBtnB* dialog = DlgLayerBtnB::createBtn("No", "Yes", "sure?");
    ASSERT_NE(dialog, nullptr);
    for (Button* button : {dialog->pLeftBtn, dialog->pRightBtn}) {
        engine::LabelTTF* text = nullptr;
        // The label is found by its type, as the button has its picture as a child too.
        for (engine::Node* child : button->getChildren())
            if (auto* label = dynamic_cast<engine::LabelTTF*>(child))
                text = label;
        ASSERT_NE(text, nullptr);
        EXPECT_FLOAT_EQ(text->getPositionX(), 0);
        // Positions inside a button are measured from its middle, so x = 0 is centred and a
        // negative y lies below the centre.
        EXPECT_FLOAT_EQ(text->getPositionY(), scaled(-35));
        EXPECT_FLOAT_EQ(text->getFontSize(), scaled(40));
        EXPECT_EQ(text->getDimensions(), engine::Size(scaled(170), scaled(120)));
    }
    EXPECT_EQ(dynamic_cast<engine::LabelTTF*>(dialog->pLeftBtn->getChildren().back())->getString(), "No");
}

TEST_F(DialogTest, ReferenceNumbersScaleWithTheContentScaleFactor)
{
    // The factor is set before the dialog is built because the scaled numbers are read right after
    // creation. A factor of 2 halves each of them: 240 becomes 120, 30 becomes 15 and 45 becomes
    // 22.5.
    director().setContentScaleFactor(2);
    DlgLayerBtnA* dialog = DlgLayerBtnA::createBtn("OK", "hello");
    ASSERT_NE(dialog, nullptr);
    EXPECT_FLOAT_EQ(dialog->pMessagePanel->getPositionY(), 120);
    EXPECT_EQ(dialog->pMessageLabel->getDimensions(), engine::Size(200, 45));
    EXPECT_FLOAT_EQ(dialog->pMessageLabel->getFontSize(), 15);
    EXPECT_FLOAT_EQ(dialog->pTitleLabel->getParent()->getPositionX(), 22.5f);
}

TEST_F(DialogTest, PrioritiesWhenOnStage)
{
    DlgLayerBtnA* one = DlgLayerBtnA::createBtn("OK", "a");
    DlgLayerBtnB* two = DlgLayerBtnB::createBtn("No", "Yes", "b");
    ASSERT_TRUE(one && two);
    parent()->addChild(one);
    parent()->addChild(two);
    auto& touches = director().getTouchDispatcher();
    // A lower number is served earlier. Each button must stay below the number of its own dialog,
    // because the dialog blocks touches for what comes after it and would otherwise cut off its
    // own buttons.
    EXPECT_EQ(touches.getPriority(one), -10002);
    EXPECT_EQ(touches.getPriority(two), -100003);
    EXPECT_EQ(touches.getPriority(one->pOkBtn), -10000001);
    EXPECT_EQ(touches.getPriority(two->pLeftBtn), -100000001);
    EXPECT_EQ(touches.getPriority(two->pRightBtn), -100000001);
}

// A control below the dialog: counts the touches it is offered.
class Probe : public engine::Layer {
public:
    static Probe* create(int priority)
    {
        auto* probe = new Probe();
        probe->init();
        // The priority is set before touch is switched on, so the probe never registers with
        // another one.
        probe->setTouchPriority(priority);
        probe->setTouchEnabled(true);
        probe->autorelease();
        return probe;
    }
    bool onTouchBegan(engine::Touch*) override
    {
        ++offered;
        return true;
    }
    int offered = 0;
};

TEST_F(DialogTest, DialogBlocksWhatLiesBelow)
{
    Probe* below = Probe::create(-10000); // a panel
    Probe* above = Probe::create(-20000); // a control more urgent than the dialog
    parent()->addChild(below);
    parent()->addChild(above);
    DlgLayerBtnA* dialog = DlgLayerBtnA::createBtn("OK", "blocked");
    ASSERT_NE(dialog, nullptr);
    parent()->addChild(dialog);
    step();
    // The corner is away from the dialog's button, which shows that the dialog blocks by priority
    // over the whole screen. The probe at -20000 comes before the dialog at -10002 and still gets
    // the touch; the one at -10000 comes after it and does not.
    tap(engine::Vec2(10, 10));
    EXPECT_EQ(below->offered, 0);
    EXPECT_EQ(above->offered, 1);
}

struct Counter {
    void onOk(engine::Node*) { ++oks; }
    int oks = 0;
};

TEST_F(DialogTest, TwoButtonDialogClosesByDefaultOrRunsTheHandler)
{
    DlgLayerBtnB* dialog = DlgLayerBtnB::createBtn("No", "Yes", "close?");
    ASSERT_NE(dialog, nullptr);
    Counter counter;
    // Setting a click handler on the right button replaces its default, so that button no longer
    // closes the dialog by itself.
    dialog->pRightBtn->setClickHandler(&counter, &Counter::onOk);
    parent()->addChild(dialog);
    step();

    // The zero vector converts to the button's own origin, its centre, in world coordinates. Both
    // points are taken once the dialog is on stage, so that its parents count.
    const engine::Vec2 right = dialog->pRightBtn->convertToWorldSpaceAR(engine::Vec2());
    const engine::Vec2 left = dialog->pLeftBtn->convertToWorldSpaceAR(engine::Vec2());
    // The right button goes first because the tap on the left one removes the dialog.
    tap(right);
    EXPECT_EQ(counter.oks, 1);
    EXPECT_EQ(dialog->getParent(), parent());
    tap(left);
    EXPECT_EQ(parent()->getChildrenCount(), 0u);
    step();
}

TEST_F(DialogTest, OneButtonDialogStaysUntilItsHandlerRemovesIt)
{
    DlgLayerBtnA* dialog = DlgLayerBtnA::createBtn("OK", "note");
    ASSERT_NE(dialog, nullptr);
    parent()->addChild(dialog);
    step();
    tap(dialog->pOkBtn->convertToWorldSpaceAR(engine::Vec2()));
    EXPECT_EQ(dialog->getParent(), parent());
    // The one click sound proves that the tap reached the button, so the dialog did not stay
    // merely because the tap missed.
    EXPECT_EQ(host.effects.size(), 1u);
}

} // namespace
