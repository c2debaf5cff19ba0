/*
 * Drives a table view, a slider and a text field the way a user would, and checks the state they
 * end in. Touches go in through the director and typed text through the input method dispatcher.
 * What comes out is read from the widget or from records kept by the data source, callback or
 * delegate. Positions are stage units with y growing upwards, so a lower table row has a smaller
 * y. Several tests break a gesture off halfway, by removal, disabling or a reload, and then check
 * that the next touch still works.
 */
#include "EngineFixture.h"

#include "engine/IMEDispatcher.h"
#include "engine/LayerColor.h"
#include "null/NullRenderer.h"
#include "engine/Log.h"
#include "engine/Slider.h"
#include "engine/Sprite.h"
#include "engine/TableView.h"
#include "engine/TextFieldTTF.h"
#include "engine/TouchDispatcher.h"
#include "engine/Texture2D.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace engine::test {
namespace {

// --- table view ---

// 100 rows of 50 units; counts the cells it had to make.
struct Rows : TableViewDataSource, TableViewDelegate {
    size_t rows = 100;
    int made = 0;
    std::vector<size_t> touched;
    Size cellSizeForTable(TableView*) override { return Size(300, 50); }
    size_t numberOfCellsInTableView(TableView*) override { return rows; }
    // The row index is not needed because every row looks the same. A waiting cell is tried first,
    // so made counts just the requests that found none to reuse.
    TableViewCell* tableCellAtIndex(TableView* table, size_t) override
    {
        TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            cell->setContentSize(Size(300, 50));
            ++made;
        }
        return cell;
    }
    // A cell serves many rows in turn, so the row is read from the cell at the moment of the tap.
    void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->getIdx()); }
    // Counting up here and down in the partner method shows both kinds of mistake: a highlight
    // left on ends at 1, one taken back twice at -1.
    void tableCellHighlight(TableView*, TableViewCell*) override { ++highlighted; }
    void tableCellUnhighlight(TableView*, TableViewCell*) override { --highlighted; }
    int highlighted = 0; // highlights not yet taken back
};

// Sets up a 300 by 200 view at (100, 100) over 100 rows, which puts its top edge at y 300. The
// rows live in the fixture because the table calls them as data source and delegate for the whole
// test. The table is a plain pointer, so a test that takes it off the stage must hold its own
// reference meanwhile.
class TableViews : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        table = TableView::create(&rows, Size(300, 200));
        table->setVerticalFillOrder(TableViewFillOrder::TopDown);
        table->setDelegate(&rows);
        table->setPosition(100, 100);
        table->reloadData();
        scene()->addChild(table);
    }
    // Asks for the cell of each row in turn; null means the row has none at present. The result
    // ascends, so front() and back() are the topmost and lowest shown rows.
    std::vector<size_t> shownRows() const
    {
        std::vector<size_t> out;
        for (size_t i = 0; i < rows.rows; ++i) {
            if (table->cellAtIndex(i))
                out.push_back(i);
        }
        return out;
    }
    Rows rows;
    TableView* table = nullptr;
};

TEST_F(TableViews, TopDownFillShowsTheFirstRowsAtTheTop)
{
    EXPECT_EQ(table->getContentSize(), Size(300, 5000));
    // Four rows of 50 fill the 200 units exactly. Row 4 is expected too, since its top edge
    // touches the view's bottom edge.
    EXPECT_EQ(shownRows(), (std::vector<size_t>{0, 1, 2, 3, 4}));
    TableViewCell* first = table->cellAtIndex(0);
    ASSERT_NE(first, nullptr);
    // Row 0 is the top 50 units of the container, which shows at the top of the view.
    EXPECT_EQ(first->getPosition(), Vec2(0, 4950));
    // At the top the container's offset is 200 - 5000 = -4800. The cell's upper edge is at 4950 +
    // 50 = 5000 in the container, so at 200 in the view and at 300 on the stage.
    EXPECT_TRUE(near(first->convertToWorldSpace(Vec2(0, 50)), Vec2(100, 300)));
}

TEST_F(TableViews, ScrollingRecyclesCellsInsteadOfMakingNew)
{
    const int before = rows.made;
    // Each step of 60 is more than one row, so rows leave and enter every time. Without reuse the
    // count would climb far past the limit below.
    for (int step = 1; step <= 40; ++step)
        table->setContentOffset(Vec2(0, table->minContainerOffset().y + step * 60.0f));
    EXPECT_LE(rows.made, before + 2); // a handful at most, however far it went
    const std::vector<size_t> shown = shownRows();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), 48u); // 40 * 60 = 2400 units down: rows 48 to 52
    EXPECT_EQ(shown.back(), 52u);
    // The table's own count must agree with the cells found by index; a recycled cell still
    // counted as shown would break this.
    EXPECT_EQ(table->getShownCellCount(), shown.size());
}

TEST_F(TableViews, AnEmptyCellIsARecycledOneClearedOrANewOne)
{
    // Every shown row puts something in its cell; with two rows left, three cells wait for reuse.
    std::vector<TableViewCell*> used;
    for (size_t row : shownRows()) {
        used.push_back(table->cellAtIndex(row));
        // The added child marks the cell as used, so the test can tell whether it was cleared
        // before being handed out again.
        used.back()->addChild(Node::create());
    }
    // Five cells were in use and two rows take two of them back, which leaves three. The call
    // below takes the first, the next two calls the others, and the fourth finds none.
    rows.rows = 2;
    table->reloadData();
    TableViewCell* recycled = table->emptyCell();
    ASSERT_NE(std::find(used.begin(), used.end(), recycled), used.end());
    EXPECT_TRUE(recycled->getChildren().empty());
    table->emptyCell();
    table->emptyCell();
    TableViewCell* fresh = table->emptyCell(); // none waits any more: a new cell
    EXPECT_EQ(std::find(used.begin(), used.end(), fresh), used.end());
    EXPECT_TRUE(fresh->getChildren().empty());
}

TEST_F(TableViews, ATapReportsTheRowAndADragDoesNot)
{
    // Row 1 spans 50..100 units below the view's top edge (y 300).
    director().dispatchTouchBegan(1, Vec2(150, 225));
    // The finger lifts one unit away from where it came down, which must still count as a tap.
    director().dispatchTouchEnded(1, Vec2(151, 226));
    EXPECT_EQ(rows.touched, (std::vector<size_t>{1}));

    const Vec2 before = table->getContentOffset();
    director().dispatchTouchBegan(2, Vec2(150, 150));
    director().dispatchTouchMoved(2, Vec2(150, 180));
    director().dispatchTouchEnded(2, Vec2(150, 180));
    EXPECT_EQ(rows.touched.size(), 1u);
    // The finger goes up by 30 and the content with it, from -4800 to -4770. That is within the
    // scroll range, so nothing springs back and the difference stays 30.
    EXPECT_NEAR(table->getContentOffset().y - before.y, 30, 1e-3);

    director().dispatchTouchBegan(3, Vec2(10, 10)); // outside the view: not claimed
    director().dispatchTouchEnded(3, Vec2(10, 10));
    EXPECT_EQ(rows.touched.size(), 1u);
}

TEST_F(TableViews, DraggingPastTheEndSpringsBack)
{
    const Vec2 top = table->getContentOffset();
    director().dispatchTouchBegan(1, Vec2(150, 150));
    director().dispatchTouchMoved(1, Vec2(150, 100)); // pulls the list down past its top
    director().dispatchTouchEnded(1, Vec2(150, 100));
    // Lifting the finger does not put the list back at once: the offset is still below -4800 here
    // and returns while time advances.
    EXPECT_LT(table->getContentOffset().y, top.y);
    advance(0.3f);
    EXPECT_NEAR(table->getContentOffset().y, top.y, 1e-3);

    table->setBounceable(false);
    // The offset runs from -4800 at the first row to 0 at the last, so this value lies far beyond
    // the upper limit.
    table->setContentOffset(Vec2(0, 99999));
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 0)); // clamped to the last rows
}

TEST_F(TableViews, ATableTakenOffTheStageMidDragTakesTouchesWhenBack)
{
    const Vec2 top = table->getContentOffset();
    director().dispatchTouchBegan(1, Vec2(150, 150));
    director().dispatchTouchMoved(1, Vec2(150, 100)); // past the top
    // The stage may hold the last reference, so without this one the table could be destroyed
    // before it is added again.
    RefPtr<TableView> keep(table);
    table->removeFromParent(); // no end comes for touch 1
    scene()->addChild(table);
    EXPECT_FALSE(table->isDragging());
    // No time has passed since the removal, so the return to the top has to be immediate and not
    // the timed spring.
    EXPECT_EQ(table->getContentOffset(), top) << "back at the top";
    director().dispatchTouchBegan(2, Vec2(150, 225));
    director().dispatchTouchEnded(2, Vec2(150, 225));
    EXPECT_EQ(rows.touched, (std::vector<size_t>{1}));
}

TEST_F(TableViews, ATableWhoseTouchIsTurnedOffMidDragTakesTouchesWhenOn)
{
    const Vec2 top = table->getContentOffset();
    director().dispatchTouchBegan(1, Vec2(150, 150));
    director().dispatchTouchMoved(1, Vec2(150, 100)); // past the top
    table->setTouchEnabled(false);
    EXPECT_FALSE(table->isDragging());
    EXPECT_EQ(table->getContentOffset(), top);
    // The end of the dropped touch arrives while touch is off. It must not be reported later,
    // which is why the final list holds row 1 once, from touch 2.
    director().dispatchTouchEnded(1, Vec2(150, 100));
    table->setTouchEnabled(true);
    director().dispatchTouchBegan(2, Vec2(150, 225));
    director().dispatchTouchEnded(2, Vec2(150, 225));
    EXPECT_EQ(rows.touched, (std::vector<size_t>{1}));
}

// Shares every touch from above and, on a move of touch 1, takes a node off the stage and puts it
// back from inside that dispatch.
struct Reparenter : TouchDelegate {
    Node* node = nullptr;
    bool onTouchBegan(Touch*) override { return true; }
    void onTouchMoved(Touch* touch) override
    {
        // Clearing node after the first move makes this happen once, so later moves leave the
        // table alone.
        if (touch->getId() != 1 || !node)
            return;
        RefPtr<Node> keep(node);
        // The parent is read before the removal, because afterwards the node no longer has one to
        // return to.
        Node* parent = node->getParent();
        node->removeFromParent();
        parent->addChild(node);
        node = nullptr;
    }
};

TEST_F(TableViews, ATablePutBackFromInsideADispatchReportsOnlyTheTapItFollows)
{
    Reparenter reparenter;
    reparenter.node = table;
    // Passing false lets the touch go on to the table as well. The delegate is a local object, so
    // it has to be removed from the dispatcher before the test returns.
    director().getTouchDispatcher().addTargetedDelegate(&reparenter, -1000, false);
    director().dispatchTouchBegan(1, Vec2(150, 150));
    director().dispatchTouchMoved(1, Vec2(150, 151)); // the table lets touch 1 go
    director().dispatchTouchBegan(2, Vec2(150, 225)); // a tap on row 1
    // Touch 1 is lifted right over row 1 while touch 2 is down there. A table that mixed up the
    // two would report the row now, before touch 2 ends.
    director().dispatchTouchEnded(1, Vec2(150, 225));
    EXPECT_TRUE(rows.touched.empty()) << "touch 1 is not the table's any more";
    director().dispatchTouchEnded(2, Vec2(150, 225));
    EXPECT_EQ(rows.touched, (std::vector<size_t>{1}));
    director().getTouchDispatcher().removeDelegate(&reparenter);
}

TEST_F(TableViews, ACellHeldByTheFingerIsUnhighlightedBeforeItIsRecycled)
{
    // The finger holds row 1 while the table changes under it.
    struct Case {
        const char* title;
        std::function<void(TableView*)> change;
        int highlighted;            // after the change
        std::vector<size_t> tapped; // when the finger lifts
    };
    // A reload takes the held cell away, so the highlight goes and lifting the finger reports
    // nothing. Updating a single row, even the held one, leaves one highlight and the tap still
    // counts.
    const Case cases[] = {
        {"the data is reloaded", [](TableView* t) { t->reloadData(); }, 0, {}},
        {"the held row is updated", [](TableView* t) { t->updateCellAtIndex(1); }, 1, {1}},
        {"another row is updated", [](TableView* t) { t->updateCellAtIndex(2); }, 1, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The cases share one fixture, so the taps of the previous case are dropped first.
        rows.touched.clear();
        director().dispatchTouchBegan(1, Vec2(150, 225)); // row 1
        EXPECT_EQ(rows.highlighted, 1);
        c.change(table);
        EXPECT_EQ(rows.highlighted, c.highlighted);
        director().dispatchTouchEnded(1, Vec2(150, 225));
        // Zero in each case shows that the highlight was taken back exactly once, either by the
        // change or by the lift.
        EXPECT_EQ(rows.highlighted, 0);
        EXPECT_EQ(rows.touched, c.tapped);
    }
}

TEST_F(TableViews, FewerRowsThanTheViewStayAtTheTop)
{
    rows.rows = 2;
    table->reloadData();
    EXPECT_EQ(shownRows(), (std::vector<size_t>{0, 1}));
    // Two rows are 100 units high in a view of 200. Content resting on the bottom edge would put
    // the top of row 0 at y 200; it has to be at 300.
    EXPECT_TRUE(near(table->cellAtIndex(0)->convertToWorldSpace(Vec2(0, 50)), Vec2(100, 300)));
    rows.rows = 0;
    table->reloadData();
    EXPECT_EQ(table->getShownCellCount(), 0u);
    // With no rows, a touch inside the view has no cell to find and must pass without a report.
    director().dispatchTouchBegan(1, Vec2(150, 150));
    director().dispatchTouchEnded(1, Vec2(150, 150));
    EXPECT_TRUE(rows.touched.empty());
}

TEST_F(TableViews, ContentIsClippedToTheView)
{
    EXPECT_TRUE(table->isClippingToBounds());
    EXPECT_EQ(table->getViewRect(), Rect(100, 100, 300, 200));
    // The cells made by the data source are empty, so this layer gives the renderer a rectangle
    // whose clipping can be checked.
    table->cellAtIndex(0)->addChild(LayerColor::create(Color4B(1, 2, 3, 255), 300, 50));
    step(0);
    auto* renderer = dynamic_cast<NullRenderer*>(&director().getRenderer());
    ASSERT_NE(renderer, nullptr);
    ASSERT_FALSE(renderer->getRecentCalls().empty());
    const NullRenderer::Call& last = renderer->getRecentCalls().back();
    EXPECT_EQ(last.kind, NullRenderer::CallKind::SolidRect);
    ASSERT_TRUE(last.scissor.has_value());
    EXPECT_EQ(*last.scissor, Rect(100, 100, 300, 200));
    EXPECT_EQ(renderer->getFrameCounters().scissorChanges, 2u); // on and off again
    EXPECT_TRUE(table->isNodeVisible(table->cellAtIndex(0)));
}

// --- slider ---

Sprite* block(int w, int h)
{
    // Four bytes per pixel, each 200: a 200 by 20 block takes 16000 bytes.
    return Sprite::createWithTexture(Texture2D::create(w, h, std::vector<uint8_t>(size_t(w * h * 4), 200)));
}

using Sliders = EngineTest;

TEST_F(Sliders, ValueFollowsTheThumbAndClamps)
{
    Slider* slider = Slider::create(block(200, 20), block(200, 20), block(20, 30));
    ASSERT_NE(slider, nullptr);
    std::vector<float> seen;
    slider->setCallback([&](Slider* s) { seen.push_back(s->getValue()); });
    slider->setPosition(320, 480); // centred: the track spans x 220..420
    scene()->addChild(slider);
    slider->setValue(25);
    // A quarter of the 200 unit track is 50, for the thumb's position as well as for the width of
    // the progress picture.
    EXPECT_EQ(slider->getThumb()->getPositionX(), 50);
    EXPECT_NEAR(slider->getProgress()->getTextureRect().size.width, 50, 1e-3);
    slider->setValue(150);
    EXPECT_EQ(slider->getValue(), 100);
    slider->setValue(100); // no change, no call
    // Setting 150 is stored as 100 and reported once with the clamped value. Setting 100
    // afterwards changes nothing, so two calls remain.
    EXPECT_EQ(seen, (std::vector<float>{25, 100}));

    director().dispatchTouchBegan(1, Vec2(270, 480));
    // The touch is 50 units into the track: (270 - 220) / 200 is a quarter, so 25.
    EXPECT_NEAR(slider->getValue(), 25, 1e-3);
    director().dispatchTouchMoved(1, Vec2(1000, 480)); // beyond the end: the maximum
    EXPECT_EQ(slider->getValue(), 100);
    // The end of a touch sets the value too: x 220 is the start of the track, so 0.
    director().dispatchTouchEnded(1, Vec2(220, 480));
    EXPECT_EQ(slider->getValue(), 0);

    // Taken off the stage in the middle of a drag, it takes touches again once it is back.
    director().dispatchTouchBegan(2, Vec2(320, 480));
    RefPtr<Slider> keep(slider);
    slider->removeFromParent();
    scene()->addChild(slider);
    // Touch 2 never gets an end. A slider that still waited for it would refuse touch 3 and not
    // reach (370 - 220) / 200 = 75 %.
    director().dispatchTouchBegan(3, Vec2(370, 480));
    EXPECT_NEAR(slider->getValue(), 75, 1e-3);
    director().dispatchTouchEnded(3, Vec2(370, 480));

    slider->setEnabled(false);
    director().dispatchTouchBegan(4, Vec2(220, 480));
    // A slider that still listened would have gone to 0, the value at x 220.
    EXPECT_NEAR(slider->getValue(), 75, 1e-3);
    EXPECT_EQ(Slider::create(nullptr, nullptr, block(2, 2)), nullptr);
}

TEST_F(Sliders, ADragEndsQuietlyWhenTheSliderIsDisabledOrItsTouchTurnedOff)
{
    // The track spans x 220..420; the drag comes down at 25 and goes to 75.
    struct Case {
        const char* title;
        std::function<void(Slider*)> change;
        std::function<void(Slider*)> undo;
    };
    const Case cases[] = {
        {"disabled", [](Slider* s) { s->setEnabled(false); }, [](Slider* s) { s->setEnabled(true); }},
        {"touch turned off", [](Slider* s) { s->setTouchEnabled(false); }, [](Slider* s) { s->setTouchEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Clears away the previous case's slider, which stood in the same place and could take the
        // touch first.
        scene()->removeAllChildren();
        Slider* slider = Slider::create(block(200, 20), nullptr, block(20, 30));
        slider->setPosition(320, 480);
        scene()->addChild(slider);
        director().dispatchTouchBegan(1, Vec2(270, 480));
        c.change(slider);
        director().dispatchTouchMoved(1, Vec2(370, 480));
        director().dispatchTouchEnded(1, Vec2(370, 480));
        // The move and the end at x 370 would have given 75; the value stays where the drag was
        // broken off.
        EXPECT_NEAR(slider->getValue(), 25, 1e-3);
        c.undo(slider);
        director().dispatchTouchBegan(2, Vec2(320, 480));
        EXPECT_NEAR(slider->getValue(), 50, 1e-3) << "it takes touches again";
        director().dispatchTouchEnded(2, Vec2(320, 480));
    }
}

TEST_F(Sliders, ACallbackMayRemoveTheSliderItIsCalledFor)
{
    Slider* slider = Slider::create(block(200, 20), nullptr, block(20, 30));
    slider->setPosition(320, 480);
    int calls = 0;
    slider->setCallback([&calls](Slider* s) {
        ++calls;
        if (s->getValue() >= 100)
            s->removeFromParent(); // the stage held the last reference
    });
    scene()->addChild(slider);
    step(0); // the creation's reference is released
    director().dispatchTouchBegan(1, Vec2(320, 480));
    // X 500 is beyond the track's end at 420, so the value becomes 100 and the callback removes
    // the slider during this very dispatch.
    director().dispatchTouchMoved(1, Vec2(500, 480));
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
    director().dispatchTouchMoved(1, Vec2(300, 480));
    director().dispatchTouchEnded(1, Vec2(300, 480));
    // One call for 50 when the finger came down and one for 100. The two events after the removal
    // must reach nobody.
    EXPECT_EQ(calls, 2);
}

// --- text field ---

struct Veto : TextFieldDelegate {
    // Returning true from a delegate method refuses the action. Every question is logged before it
    // is answered, so refused ones appear in the log as well.
    bool vetoAttach = false;
    bool vetoInsert = false;
    bool keepOpenOnEnter = false;
    std::vector<std::string> log;
    bool onTextFieldAttachWithIME(TextFieldTTF*) override { log.push_back("attach"); return vetoAttach; }
    bool onTextFieldDetachWithIME(TextFieldTTF*) override { log.push_back("detach"); return false; }
    bool onTextFieldInsertText(TextFieldTTF*, const char* text, size_t length) override
    {
        // Built from the given length, so the log does not depend on a terminator after the text.
        const std::string t(text, length);
        log.push_back("insert " + t);
        return vetoInsert || (t == "\n" && keepOpenOnEnter);
    }
    bool onTextFieldDeleteBackward(TextFieldTTF*, const char* text, size_t length) override
    {
        log.push_back("delete " + std::string(text, length));
        return false;
    }
};

class TextFields : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        IMEDispatcher::getInstance().reset();
        field = TextFieldTTF::textFieldWithPlaceHolder("name", "Arial", 20);
        ASSERT_NE(field, nullptr);
        // The delegate is a member of the fixture, so it still exists while TearDown takes the
        // stage apart.
        field->setDelegate(&veto);
        scene()->addChild(field);
    }
    void TearDown() override
    {
        EngineTest::TearDown();
        // The dispatcher is one shared instance; resetting it after each test keeps an attached
        // field from leaking into the next.
        IMEDispatcher::getInstance().reset();
    }
    IMEDispatcher& ime() { return IMEDispatcher::getInstance(); }
    Veto veto;
    TextFieldTTF* field = nullptr;
};

TEST_F(TextFields, TypingThroughTheInputMethod)
{
    // The qualified call reads the text the label shows, while the field's own getString() gives
    // what was typed. They differ for the placeholder and for secure entry.
    EXPECT_EQ(field->LabelTTF::getString(), "name"); // the placeholder shows
    ime().insertText("x"); // nothing attached: dropped
    EXPECT_EQ(field->getString(), "");
    ASSERT_TRUE(field->attachWithIME());
    EXPECT_TRUE(ime().isKeyboardOpen());
    ime().insertText("ab");
    ime().insertText("中");
    EXPECT_EQ(field->getString(), "ab中");
    // Three characters but five bytes, since 中 takes three in UTF-8.
    EXPECT_EQ(field->getCharCount(), 3u);
    EXPECT_EQ(field->LabelTTF::getString(), "ab中");
    ime().deleteBackward(); // one whole character, three bytes
    EXPECT_EQ(field->getString(), "ab");
    field->setSecureTextEntry(true);
    EXPECT_EQ(field->LabelTTF::getString(), "**");
    ime().insertText("\n"); // enter closes the keyboard
    EXPECT_FALSE(ime().isKeyboardOpen());
    // The dropped x is missing because no field was attached to ask the delegate. Enter is offered
    // to it before the field detaches.
    EXPECT_EQ(veto.log, (std::vector<std::string>{"attach", "insert ab", "insert 中", "delete 中", "insert \n", "detach"}));
}

TEST_F(TextFields, TheDelegateMayVeto)
{
    veto.vetoAttach = true;
    EXPECT_FALSE(field->attachWithIME());
    EXPECT_FALSE(ime().isKeyboardOpen());
    veto.vetoAttach = false;
    ASSERT_TRUE(field->attachWithIME());
    veto.vetoInsert = true;
    ime().insertText("no");
    EXPECT_EQ(field->getString(), "");
    veto.vetoInsert = false;
    veto.keepOpenOnEnter = true;
    // Veto refuses a piece that is exactly a line break, so the letters go in and the keyboard
    // stays open.
    ime().insertText("ok\n");
    EXPECT_EQ(field->getString(), "ok");
    EXPECT_TRUE(ime().isKeyboardOpen());
}

TEST_F(TextFields, LeavingTheStageClosesTheKeyboard)
{
    ASSERT_TRUE(field->attachWithIME());
    TextFieldTTF* other = TextFieldTTF::textFieldWithPlaceHolder("", "Arial", 20);
    scene()->addChild(other);
    other->attachWithIME(); // takes the keyboard; the first hears of it
    EXPECT_TRUE(other->isAttachedWithIME());
    EXPECT_FALSE(field->isAttachedWithIME());
    // The field that holds the keyboard leaves the stage without a detach call, and the keyboard
    // has to close by itself.
    other->removeFromParent();
    EXPECT_FALSE(ime().isKeyboardOpen());
    EXPECT_EQ(TextFieldTTF::utf8Length("a中b"), 3u);
}

} // namespace
} // namespace engine::test
