// The input box: limits, digits-only and password modes, the cursor and its blink, the editing
// callback, the placeholder, and the taps that start and stop editing.
#include "WidgetFixture.h"

#include "Common/MLTextFieldTTFLayer.h"

#include "engine/IMEDispatcher.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/TouchDispatcher.h"

namespace {

using testsupport::scaled;

constexpr const char* kBackground = "Image/PublicUI/Tishi_BG.png";
const std::string kZhong = "\xe4\xb8\xad"; // one Chinese character, 3 bytes

// Keeps one entry in each list per callback, so the same index in both belongs to the same call.
// The bool is copied out during the call, and the records don't depend on how long the data
// pointer stays good.
struct Listener {
    void onEdit(engine::Node* node, void* data)
    {
        nodes.push_back(node);
        calls.push_back(*static_cast<bool*>(data));
    }
    std::vector<bool> calls;
    std::vector<engine::Node*> nodes;
};

class TextFieldTest : public widgettest::WidgetTest {
protected:
    // The dispatcher is a singleton that outlives each test, so it is reset here to keep a field
    // attached earlier from getting this test's text.
    void SetUp() override
    {
        WidgetTest::SetUp();
        engine::IMEDispatcher::getInstance().reset();
    }
    // The dispatcher is reset before the base class resets the director, while the scene and its
    // fields still stand. The listener is a fixture member and is destroyed only after this, so a
    // late callback still finds it.
    void TearDown() override
    {
        engine::IMEDispatcher::getInstance().reset();
        WidgetTest::TearDown();
    }
    // The parent node holds the box, so the returned pointer is good until the box is removed or
    // the scene goes. Every box made here reports to the same listener, so calls add up when a
    // test makes several.
    MLTextFieldTTFLayer* addBox(int alignment = 0)
    {
        MLTextFieldTTFLayer* box =
            MLTextFieldTTFLayer::create(kBackground, 300, 60, alignment, "Arial", engine::Color3B(0, 0, 0));
        EXPECT_NE(box, nullptr);
        box->setPosition(100, 400); // spans (100, 400) to (400, 460)
        parent()->addChild(box);
        box->getpTTFCursor()->setCallback(&listener, &Listener::onEdit);
        return box;
    }
    // Text goes to the dispatcher and not to a field, so a test must attach a field first, and
    // only the attached one receives it.
    static void type(const std::string& text) { engine::IMEDispatcher::getInstance().insertText(text); }
    // The cast selects LabelTTF's getString, which gives the text being drawn, while the field's
    // own getString gives the text typed. In password mode the two differ.
    static std::string shown(MLTextFieldTTFCursor* field)
    {
        return static_cast<engine::LabelTTF*>(field)->getString();
    }

    Listener listener;
};

TEST_F(TextFieldTest, BoxLayout)
{
    MLTextFieldTTFLayer* box = addBox();
    MLTextFieldTTFCursor* field = box->getpTTFCursor();
    EXPECT_EQ(box->getBackground()->getPreferredSize(), engine::Size(300, 60));
    // Margins of 4 reference units around the text, and 4 more below the font size.
    EXPECT_EQ(field->getContentSize(), engine::Size(300 - scaled(4), 60 - scaled(4)));
    EXPECT_FLOAT_EQ(field->getfFontSize(), 60 - scaled(4) - scaled(4));
    EXPECT_EQ(field->getLocalZOrder(), 1);
    EXPECT_EQ(field->getPosition(), engine::Vec2(150, 30));
    EXPECT_EQ(box->getpDefultFont()->getLocalZOrder(), 2);
    EXPECT_EQ(box->getpDefultFont()->getColor(), engine::Color3B(122, 122, 122));
    EXPECT_FLOAT_EQ(box->getpDefultFont()->getFontSize(), field->getfFontSize());
    EXPECT_EQ(director().getTouchDispatcher().getPriority(field), -777778);
    EXPECT_FLOAT_EQ(field->getfSpeed(), 0.5f);
    // No limit until one is set: a negative count lets any length through.
    EXPECT_EQ(field->getnLimitFontCount(), -1);
}

TEST_F(TextFieldTest, PlaceholderFollowsTheAlignment)
{
    struct Case {
        int alignment;
        engine::Vec2 anchor;
        engine::Vec2 position;
    };
    // Anchor and position move together, so the placeholder starts at the left edge, sits in the
    // middle or ends at the right edge. The positions use the full 300 x 60 of the box, not the
    // smaller size of the field.
    const Case cases[] = {
        {0, {0, 0.5f}, {0, 30}},
        {1, {0.5f, 0.5f}, {150, 30}},
        {2, {1, 0.5f}, {300, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        MLTextFieldTTFLayer* box = addBox(c.alignment);
        EXPECT_EQ(box->getpDefultFont()->getAnchorPoint(), c.anchor);
        EXPECT_EQ(box->getpDefultFont()->getPosition(), c.position);
        box->removeFromParent();
    }
}

TEST_F(TextFieldTest, WidthMustBeAboveZero)
{
    // The field is tried with zero and the box with a negative width. The box must give up as a
    // whole rather than come back without a field.
    EXPECT_EQ(MLTextFieldTTFCursor::textFieldWithWidthAndHeight(0, 40, 0, "Arial", engine::Color3B()), nullptr);
    EXPECT_EQ(MLTextFieldTTFLayer::create(kBackground, -5, 40, 0, "Arial", engine::Color3B()), nullptr);
}

TEST_F(TextFieldTest, Limits)
{
    struct Case {
        const char* name;
        int limit;
        std::vector<std::string> typed;
        std::string expected;
    };
    // Text that doesn't fit is refused whole and not shortened: "1234" against 3 leaves nothing,
    // not "123". A refusal doesn't block what follows. With a limit of 4, two Chinese characters
    // (6 bytes) go in, a third is refused and "7" still fits, so neither the total of bytes nor
    // the total of characters is simply held against the limit.
    const Case cases[] = {
        {"eleven digits then a twelfth", 11, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "1", "2"}, "12345678901"},
        {"no limit", -1, {"123456789012345", "67890"}, "12345678901234567890"},
        {"chinese against four", 4, {kZhong, kZhong, kZhong, "7"}, kZhong + kZhong + "7"},
        {"paste longer than the limit", 3, {"1234"}, ""},
        {"limit zero", 0, {"1"}, ""},
        {"any negative count is no limit", -5, {"123"}, "123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MLTextFieldTTFLayer* box = addBox();
        MLTextFieldTTFCursor* field = box->getpTTFCursor();
        field->setnLimitFontCount(c.limit);
        ASSERT_TRUE(field->attachWithIME());
        for (const std::string& text : c.typed)
            type(text);
        EXPECT_EQ(field->getString(), c.expected);
        box->removeFromParent();
    }
}

TEST_F(TextFieldTest, DigitsOnlyTestsTheFirstCharacter)
{
    struct Case {
        const char* typed;
        bool accepted;
    };
    // The first character decides for the whole text: "12ab" goes in with its letters, and "a12"
    // is refused with its digits. A leading space or the first byte of a Chinese character is no
    // digit either.
    const Case cases[] = {{"7", true}, {"12ab", true}, {"a12", false}, {" 1", false}, {"\xe4\xb8\xad", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        MLTextFieldTTFLayer* box = addBox();
        MLTextFieldTTFCursor* field = box->getpTTFCursor();
        field->setbIsNumber(true);
        ASSERT_TRUE(field->attachWithIME());
        // The level is opened to Debug just for the typing and set back to Info after it, because
        // it is shared by the whole program and would carry over into later tests.
        engine::Log::setLevel(engine::LogLevel::Debug);
        engine::Log::startCapture();
        type(c.typed);
        const std::string log = engine::Log::stopCapture();
        engine::Log::setLevel(engine::LogLevel::Info);
        EXPECT_EQ(field->getString(), c.accepted ? std::string(c.typed) : std::string());
        // Compares two truths, so the message must be there when the text is refused and must be
        // absent when it is accepted.
        EXPECT_EQ(log.find("InputLimted is number is True") != std::string::npos, !c.accepted) << log;
        box->removeFromParent();
    }
}

TEST_F(TextFieldTest, PasswordShowsOneAsteriskPerByte)
{
    MLTextFieldTTFLayer* box = addBox();
    MLTextFieldTTFCursor* field = box->getpTTFCursor();
    field->setbIsPassword(true);
    ASSERT_TRUE(field->attachWithIME());
    // Three characters of 3 bytes each make 9 asterisks.
    type(kZhong + kZhong + kZhong);
    EXPECT_EQ(field->getString(), kZhong + kZhong + kZhong);
    EXPECT_EQ(shown(field), "*********");
    advance(0.55f); // a blink shows the same
    EXPECT_EQ(shown(field), "*********");
    // One delete takes a whole character and not a byte: 9 bytes become 6, and so do the
    // asterisks.
    engine::IMEDispatcher::getInstance().deleteBackward();
    EXPECT_EQ(shown(field), "******");
    // The end of editing redraws the text, and it must not bring the typed characters into view.
    field->detachWithIME();
    EXPECT_EQ(shown(field), "******");
}

TEST_F(TextFieldTest, EnterKeepsTheKeyboardOpen)
{
    MLTextFieldTTFLayer* box = addBox();
    MLTextFieldTTFCursor* field = box->getpTTFCursor();
    ASSERT_TRUE(field->attachWithIME());
    type("ab");
    type("\n");
    // The newline ends what is taken from this piece: "c" is added, and "d" after it is dropped
    // along with the newline. The lone newline before it added nothing.
    type("c\nd");
    EXPECT_TRUE(engine::IMEDispatcher::getInstance().isKeyboardOpen());
    EXPECT_TRUE(field->isAttachedWithIME());
    EXPECT_EQ(field->getString(), "abc");
    // Only the call from attaching is there, so Enter must not report an end of editing.
    EXPECT_EQ(listener.calls, std::vector<bool>{true});
}

TEST_F(TextFieldTest, AttachShowsTheCursorBlinkingAndDetachHidesIt)
{
    MLTextFieldTTFLayer* box = addBox();
    MLTextFieldTTFCursor* field = box->getpTTFCursor();
    box->getpDefultFont()->setString("type here");
    ASSERT_TRUE(field->attachWithIME());
    EXPECT_EQ(listener.calls, std::vector<bool>{true});
    // The callback passes a null node, so a listener can't learn from it which field is meant.
    EXPECT_EQ(listener.nodes, std::vector<engine::Node*>{nullptr});
    EXPECT_FALSE(box->getpDefultFont()->isVisible());
    engine::LabelTTF* cursor = field->getpCursorTTF();
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->getString(), "|");
    EXPECT_EQ(cursor->getParent(), field);
    EXPECT_EQ(cursor->getLocalZOrder(), 1);
    EXPECT_FALSE(cursor->isVisible());
    EXPECT_EQ(cursor->getPosition(), engine::Vec2(scaled(2), (60 - scaled(4)) / 2)); // empty, left aligned

    // Blink: shown after 0.5 s, hidden after 1.0 s, shown again at 1.5 s.
    advance(0.51f);
    // The extra 0.01 s carries the clock past the tick, and the steps of 0.5 s keep that lead: the
    // checks fall at 0.51, 1.01 and 1.51 s.
    EXPECT_TRUE(cursor->isVisible());
    advance(0.5f);
    EXPECT_FALSE(cursor->isVisible());
    advance(0.5f);
    EXPECT_TRUE(cursor->isVisible());

    type("hi");
    EXPECT_GT(cursor->getPositionX(), scaled(2)); // moved after the text

    ASSERT_TRUE(field->detachWithIME());
    // The outer brackets keep the preprocessor from splitting the macro's argument at the comma
    // inside the braces.
    EXPECT_EQ(listener.calls, (std::vector<bool>{true, false}));
    EXPECT_FALSE(cursor->isVisible());
    EXPECT_FALSE(box->getpDefultFont()->isVisible()); // there is text
    // Checked apart from the visibility, because the full second below has room for two blinks,
    // after which a running timer could have the cursor hidden again.
    EXPECT_FALSE(field->isScheduled(&MLTextFieldTTFCursor::updateCursor));
    advance(1.0f);
    EXPECT_FALSE(cursor->isVisible());
}

TEST_F(TextFieldTest, CursorPlaceByAlignment)
{
    struct Case {
        int alignment;
        float emptyX;
    };
    // 2 units in, the middle, 1 unit short of the right edge of the text's box.
    const float box = 300 - scaled(4);
    for (const Case c : {Case{0, scaled(2)}, Case{1, box / 2}, Case{2, box - scaled(1)}}) {
        SCOPED_TRACE(c.alignment);
        // From here on the name means the layer and hides the width declared above, which the
        // cases have already used.
        MLTextFieldTTFLayer* box = addBox(c.alignment);
        MLTextFieldTTFCursor* field = box->getpTTFCursor();
        ASSERT_TRUE(field->attachWithIME());
        EXPECT_FLOAT_EQ(field->getpCursorTTF()->getPositionX(), c.emptyX);
        type("abc");
        const float withText = field->getpCursorTTF()->getPositionX();
        // Right-aligned text grows to the left, so the cursor stays at the right edge; in the
        // other two alignments it moves right as text comes in.
        if (c.alignment == 2) {
            EXPECT_FLOAT_EQ(withText, c.emptyX);
        } else {
            EXPECT_GT(withText, c.emptyX);
        }
        box->removeFromParent();
    }
}

TEST_F(TextFieldTest, EmptyFieldShowsThePlaceholderAgainWhenEditingEnds)
{
    MLTextFieldTTFLayer* box = addBox();
    MLTextFieldTTFCursor* field = box->getpTTFCursor();
    ASSERT_TRUE(field->attachWithIME());
    // Typing and deleting shows that the placeholder depends on the text left when editing ends,
    // not on whether something was ever typed.
    type("x");
    engine::IMEDispatcher::getInstance().deleteBackward();
    EXPECT_EQ(field->getString(), "");
    field->detachWithIME();
    EXPECT_TRUE(box->getpDefultFont()->isVisible());
}

// A control below the field that counts the touches it sees.
class Below : public engine::Layer {
public:
    // The layer is autoreleased, so the caller owns nothing and must add it to a parent to keep
    // it.
    static Below* create()
    {
        auto* layer = new Below();
        layer->init();
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    // Counts a touch only if nothing ahead of it swallowed that touch, so the counter shows which
    // taps the field let through.
    bool onTouchBegan(engine::Touch*) override
    {
        ++seen;
        return true;
    }
    int seen = 0;
};

TEST_F(TextFieldTest, TapsStartAndStopEditing)
{
    Below* below = Below::create();
    parent()->addChild(below);
    MLTextFieldTTFLayer* box = addBox();
    MLTextFieldTTFCursor* field = box->getpTTFCursor();
    step();

    // The middle of the box, which spans (100, 400) to (400, 460). The field swallows the tap, so
    // the layer below counts none.
    tap(engine::Vec2(250, 430)); // inside
    EXPECT_TRUE(field->isAttachedWithIME());
    EXPECT_EQ(below->seen, 0);
    EXPECT_EQ(listener.calls, std::vector<bool>{true});

    tap(engine::Vec2(50, 100)); // outside: the keyboard closes and the tap goes on
    EXPECT_FALSE(field->isAttachedWithIME());
    EXPECT_FALSE(engine::IMEDispatcher::getInstance().isKeyboardOpen());
    EXPECT_EQ(below->seen, 1);
    EXPECT_EQ(listener.calls, (std::vector<bool>{true, false}));

    tap(engine::Vec2(50, 100)); // an idle field stays quiet
    EXPECT_EQ(listener.calls.size(), 2u);
    EXPECT_EQ(below->seen, 2);

    box->setVisible(true);
    field->setVisible(false);
    // The same point that started editing above, so the hidden state alone makes the difference.
    tap(engine::Vec2(250, 430)); // a hidden field takes no tap
    EXPECT_FALSE(field->isAttachedWithIME());
}

TEST_F(TextFieldTest, SecondFieldTakesTheKeyboard)
{
    MLTextFieldTTFLayer* first = addBox();
    MLTextFieldTTFLayer* second = addBox();
    Listener other;
    // A listener of its own for the second field, so that the calls of the first can be checked
    // alone.
    second->getpTTFCursor()->setCallback(&other, &Listener::onEdit);
    ASSERT_TRUE(first->getpTTFCursor()->attachWithIME());
    ASSERT_TRUE(second->getpTTFCursor()->attachWithIME());
    // The first field was never detached by the test: the second one's attach ends its editing and
    // sends it the false.
    EXPECT_EQ(listener.calls, (std::vector<bool>{true, false}));
    EXPECT_FALSE(first->getpTTFCursor()->isScheduled(&MLTextFieldTTFCursor::updateCursor));
    type("5");
    EXPECT_EQ(second->getpTTFCursor()->getString(), "5");
    EXPECT_EQ(first->getpTTFCursor()->getString(), "");
}

} // namespace
