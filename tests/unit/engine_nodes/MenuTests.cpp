/*
 * Drives menus by sending touches through the director and checks which item is selected and whose
 * callback runs. The fixture makes the button pictures, twoButtons puts two items on the stage,
 * and touch plays the part of finger 1; the callbacks add names to presses, which the tests
 * compare with the expected list. A press has two halves: the menu claims a touch that begins on a
 * usable item, and the callback runs when that touch ends over an item. The last tests change the
 * menu while a finger is still down.
 */
#include "NodesFixture.h"

#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItemImage.h"
#include "engine/MenuItemLabel.h"
#include "engine/Sprite.h"
#include "engine/TouchDispatcher.h"

#include <functional>

using namespace engine;

namespace {

class MenuTest : public nodestest::NodesTest {
protected:
    // The base set-up runs first because it resets the director and starts the scene. The picture
    // size of 100 x 50 is what every touch position below is worked out from.
    void SetUp() override
    {
        NodesTest::SetUp();
        picture("btn_n.png", 100, 50);
        picture("btn_s.png", 100, 50);
        picture("btn_d.png", 100, 50);
    }
    // Two buttons 100 x 50 centred at (100, 100) and (300, 100).
    Menu* twoButtons()
    {
        left = MenuItemImage::create("btn_n.png", "btn_s.png", "btn_d.png", [this](Ref*) { presses.push_back("left"); });
        right = MenuItemImage::create("btn_n.png", "btn_s.png", "", [this](Ref*) { presses.push_back("right"); });
        left->setPosition(100, 100);
        right->setPosition(300, 100);
        // The null ends the list of items.
        Menu* menu = Menu::create(left, right, nullptr);
        scene()->addChild(menu);
        return menu;
    }
    // Plays one phase for touch id 1. Any phase other than the three named here is sent as a
    // cancel, so a misspelt one cancels the touch. Tests with a second finger call the director
    // directly.
    void touch(const char* phase, float x, float y)
    {
        const Vec2 p(x, y);
        if (std::string(phase) == "began") director().dispatchTouchBegan(1, p);
        else if (std::string(phase) == "moved") director().dispatchTouchMoved(1, p);
        else if (std::string(phase) == "ended") director().dispatchTouchEnded(1, p);
        else director().dispatchTouchCancelled(1, p);
    }

    MenuItemImage* left = nullptr;
    MenuItemImage* right = nullptr;
    std::vector<std::string> presses;
};

TEST_F(MenuTest, PressOnReleaseInsideTheSameItem)
{
    Menu* menu = twoButtons();
    EXPECT_EQ(menu->getTouchPriority(), Menu::kDefaultTouchPriority);
    // With the menu at the origin, item positions are also scene positions: the left button covers
    // x 50 to 150 and y 75 to 125, the right one x 250 to 350.
    EXPECT_EQ(menu->getPosition(), Vec2(0, 0));
    struct Case {
        std::vector<std::tuple<const char*, float, float>> events;
        std::vector<std::string> presses;
    } cases[] = {
        {{{"began", 100, 100}, {"ended", 100, 100}}, {"left"}},
        {{{"began", 60, 80}, {"moved", 140, 120}, {"ended", 149, 124}}, {"left"}},          // edges count
        {{{"began", 100, 100}, {"moved", 200, 100}, {"ended", 200, 100}}, {}},               // left the button
        {{{"began", 100, 100}, {"moved", 300, 100}, {"ended", 300, 100}}, {"right"}},        // slid onto the other
        {{{"began", 100, 100}, {"cancelled", 100, 100}}, {}},
        {{{"began", 200, 100}, {"moved", 100, 100}, {"ended", 100, 100}}, {}},               // began between them
    };
    for (const auto& c : cases) {
        // The cases share one menu and one list, so each must start with no presses and leave
        // neither button selected.
        presses.clear();
        for (const auto& [phase, x, y] : c.events)
            touch(phase, x, y);
        EXPECT_EQ(presses, c.presses) << "case with " << c.events.size() << " events ending at "
                                      << std::get<1>(c.events.back());
        EXPECT_FALSE(left->isSelected());
        EXPECT_FALSE(right->isSelected());
    }
}

TEST_F(MenuTest, SelectionFollowsTheFingerAndShowsTheSelectedPicture)
{
    twoButtons();
    touch("began", 100, 100);
    EXPECT_TRUE(left->isSelected());
    EXPECT_TRUE(left->getSelectedImage()->isVisible());
    EXPECT_FALSE(left->getNormalImage()->isVisible());
    touch("moved", 300, 100);
    EXPECT_FALSE(left->isSelected());
    EXPECT_TRUE(left->getNormalImage()->isVisible());
    EXPECT_TRUE(right->isSelected());
    // A point outside both buttons: the held touch stays with the menu, but no item is selected
    // and lifting there presses nothing.
    touch("moved", 500, 500);
    EXPECT_FALSE(right->isSelected());
    touch("ended", 500, 500);
    EXPECT_TRUE(presses.empty());
}

TEST_F(MenuTest, DisabledOrHiddenItemsAndMenusDoNotClaim)
{
    Menu* menu = twoButtons();
    // Counts the touches that reach it. It sits at priority 0, behind the menu, so its count goes
    // up only when the menu has not claimed the touch.
    struct Behind : TouchDelegate {
        int began = 0;
        bool onTouchBegan(Touch*) override { ++began; return true; }
    } behind;
    director().getTouchDispatcher().addTargetedDelegate(&behind, 0, true);

    left->setEnabled(false);
    EXPECT_TRUE(left->getDisabledImage()->isVisible());
    touch("began", 100, 100);
    touch("ended", 100, 100);
    EXPECT_TRUE(presses.empty());
    EXPECT_EQ(behind.began, 1) << "the touch fell through to the handler below";

    left->setEnabled(true);
    // Hides the scene rather than the menu: an invisible ancestor is enough to stop the menu
    // claiming.
    scene()->setVisible(false);
    touch("began", 100, 100);
    touch("ended", 100, 100);
    EXPECT_EQ(behind.began, 2);
    scene()->setVisible(true);
    menu->setEnabled(false);
    // Uses the right button, whose own enabled state was left alone, so only the menu's switch can
    // be what blocks it.
    touch("began", 300, 100);
    touch("ended", 300, 100);
    EXPECT_EQ(behind.began, 3);
    EXPECT_TRUE(presses.empty());
    // The handler lives on this function's stack, so it must leave the dispatcher before the
    // function returns.
    director().getTouchDispatcher().removeDelegate(&behind);
}

TEST_F(MenuTest, PriorityIsSetBeforeEnteringAndOrdersMenus)
{
    // A dialog's menu at -10000001 above a page menu at the default priority, both over the same spot.
    Menu* page = twoButtons();
    std::vector<std::string> order;
    MenuItemImage* ok = MenuItemImage::create("btn_n.png", "btn_s.png", "", [&](Ref*) { order.push_back("dialog"); });
    ok->setPosition(100, 100);
    Menu* dialog = Menu::create(ok, nullptr);
    // Set before addChild, so that the menu is registered with this priority when it enters the
    // stage. The lower number is asked first, and the dialog's claim keeps the touch from the
    // page's button at the same spot.
    dialog->setTouchPriority(-10000001);
    scene()->addChild(dialog);
    EXPECT_EQ(director().getTouchDispatcher().getPriority(dialog), -10000001);
    EXPECT_EQ(director().getTouchDispatcher().getPriority(page), Menu::kDefaultTouchPriority);
    touch("began", 100, 100);
    touch("ended", 100, 100);
    EXPECT_EQ(order, std::vector<std::string>{"dialog"});
    EXPECT_TRUE(presses.empty());
}

TEST_F(MenuTest, ACallbackMayRemoveItsOwnMenu)
{
    struct Screen {
        Menu* menu = nullptr;
        int closed = 0;
        void onClose(Ref* sender)
        {
            ++closed;
            EXPECT_NE(dynamic_cast<MenuItem*>(sender), nullptr);
            // Takes the menu off the stage while the dispatcher is still delivering the touch that
            // pressed it, so menu and item have to last until that delivery is over.
            menu->removeFromParent();
        }
    } screen;
    MenuItemImage* close = MenuItemImage::create("btn_n.png", "btn_s.png", &screen, &Screen::onClose);
    close->setPosition(50, 50);
    screen.menu = Menu::create(close, nullptr);
    scene()->addChild(screen.menu);
    step();
    touch("began", 50, 50);
    touch("ended", 50, 50);
    EXPECT_EQ(screen.closed, 1);
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
    step();
    touch("began", 50, 50);
    touch("ended", 50, 50);
    // Still 1: a menu that has left the stage gets no more touches.
    EXPECT_EQ(screen.closed, 1);
}

TEST_F(MenuTest, LabelItemsGrowWhileSelectedAndGreyWhenDisabled)
{
    LabelTTF* text = LabelTTF::create("Retry", "Arial", 30);
    text->setColor(Color3B(200, 100, 50));
    int pressed = 0;
    MenuItemLabel* item = MenuItemLabel::create(text, [&](Ref*) { ++pressed; });
    item->setPosition(320, 480);
    EXPECT_EQ(item->getContentSize(), text->getContentSize());
    scene()->addChild(Menu::create(item, nullptr));
    touch("began", 320, 480);
    // The scale changes on began, before any press is reported, and returns to 1 on ended.
    EXPECT_FLOAT_EQ(item->getScale(), MenuItemLabel::kSelectedScale);
    touch("ended", 320, 480);
    EXPECT_FLOAT_EQ(item->getScale(), 1);
    EXPECT_EQ(pressed, 1);
    item->setEnabled(false);
    EXPECT_EQ(text->getColor(), item->getDisabledColor());
    item->setEnabled(true);
    // Enabling brings back the colour the label had before it was disabled, not a default one.
    EXPECT_EQ(text->getColor(), Color3B(200, 100, 50));
}

TEST_F(MenuTest, ItemsInsideAMovedMenuAreHitWhereTheyShow)
{
    Menu* menu = twoButtons();
    // Moves the menu after its items were placed, so the left button now shows at 1000 + 100 =
    // 1100, and its old place must be dead.
    menu->setPosition(1000, 0);
    touch("began", 100, 100);
    touch("ended", 100, 100);
    EXPECT_TRUE(presses.empty());
    touch("began", 1100, 100);
    touch("ended", 1100, 100);
    EXPECT_EQ(presses, std::vector<std::string>{"left"});
}

} // namespace

namespace {

// A handler above everything that shares every touch and, on the first move of one touch, runs a
// change from inside that dispatch.
struct Watcher : TouchDelegate {
    // No touch used here has id -1, so the watcher does nothing until a test picks a finger.
    int id = -1;
    std::function<void()> change;
    bool onTouchBegan(Touch*) override { return true; }
    void onTouchMoved(Touch* touch) override
    {
        if (touch->getId() != id || !change)
            return;
        // The change is taken out and the member cleared before it runs, so it happens once even
        // if it leads to another move. The explicit null is needed because a moved-from
        // std::function may still hold something.
        auto run = std::move(change);
        change = nullptr;
        run();
    }
};

TEST_F(MenuTest, AChangeUnderAHeldFingerLetsThePressGo)
{
    struct Case {
        const char* title;
        std::function<void(Menu*, MenuItem*)> change;
        std::function<void(Menu*, MenuItem*)> undo;
        // True where the change takes the menu away from touch handling, which drops the selection
        // immediately. In the other cases the item may stay selected until the held finger's next
        // event.
        bool unselectedAtOnce;
    };
    const auto backOnStage = [](Menu* menu, MenuItem*) {
        // Leaving the parent may release the last reference, so this one keeps the menu alive
        // until it is added again. The parent is read first because the menu has none after
        // removal.
        RefPtr<Menu> keep(menu);
        Node* parent = menu->getParent();
        menu->removeFromParent();
        parent->addChild(menu);
    };
    const auto nothing = [](Menu*, MenuItem*) {};
    const Case cases[] = {
        {"the menu is disabled", [](Menu* m, MenuItem*) { m->setEnabled(false); },
         [](Menu* m, MenuItem*) { m->setEnabled(true); }, false},
        {"the menu is hidden", [](Menu* m, MenuItem*) { m->setVisible(false); },
         [](Menu* m, MenuItem*) { m->setVisible(true); }, false},
        {"the item is disabled", [](Menu*, MenuItem* i) { i->setEnabled(false); },
         [](Menu*, MenuItem* i) { i->setEnabled(true); }, false},
        {"the menu's touch is turned off", [](Menu* m, MenuItem*) { m->setTouchEnabled(false); },
         [](Menu* m, MenuItem*) { m->setTouchEnabled(true); }, true},
        {"the menu leaves the stage and comes back", backOnStage, nothing, true},
    };
    Menu* menu = twoButtons();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        presses.clear();
        touch("began", 100, 100);
        ASSERT_TRUE(left->isSelected());
        c.change(menu, left);
        if (c.unselectedAtOnce) {
            EXPECT_FALSE(left->isSelected());
        }
        // Still well inside the left button, so a missing press can only come from the change, not
        // from the finger sliding off.
        touch("moved", 101, 100);
        touch("ended", 101, 100);
        EXPECT_TRUE(presses.empty());
        EXPECT_FALSE(left->isSelected());
        // The same menu serves the next case, so each change is undone, and a fresh touch then
        // proves that it works again.
        c.undo(menu, left);
        touch("began", 100, 100);
        touch("ended", 100, 100);
        EXPECT_EQ(presses, std::vector<std::string>{"left"}) << "the menu takes touches again";
    }
}

TEST_F(MenuTest, AMenuPutBackFromInsideADispatchFollowsOnlyItsNewTouch)
{
    // Finger 1 presses the left button; inside one of its moves the menu leaves the stage and comes
    // back, which lets that press go. Finger 2 then presses the right button: finger 1 lifting over
    // the left one must neither press it nor end finger 2's press.
    Menu* menu = twoButtons();
    Watcher watcher;
    watcher.id = 1;
    watcher.change = [menu] {
        RefPtr<Menu> keep(menu);
        Node* parent = menu->getParent();
        menu->removeFromParent();
        parent->addChild(menu);
    };
    // Asked before the menu and not swallowing, so the menu also gets finger 1, and the change
    // runs before that same move would reach it.
    director().getTouchDispatcher().addTargetedDelegate(&watcher, -1000, false);
    director().dispatchTouchBegan(1, Vec2(100, 100));
    director().dispatchTouchMoved(1, Vec2(101, 100));
    EXPECT_FALSE(left->isSelected());
    director().dispatchTouchBegan(2, Vec2(300, 100));
    EXPECT_TRUE(right->isSelected());
    // Finger 1 began before the menu came back, so its end belongs to no press the menu now
    // follows, although it lifts over a button.
    director().dispatchTouchEnded(1, Vec2(100, 100));
    EXPECT_TRUE(presses.empty());
    EXPECT_TRUE(right->isSelected()) << "finger 2 still holds the right button";
    director().dispatchTouchEnded(2, Vec2(300, 100));
    EXPECT_EQ(presses, std::vector<std::string>{"right"});
    director().getTouchDispatcher().removeDelegate(&watcher);
}

} // namespace
