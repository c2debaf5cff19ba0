#include "EngineFixture.h"

#include "engine/Layer.h"
#include "engine/TouchDispatcher.h"

#include <functional>
#include <string>

namespace engine::test {
namespace {

// A handler that writes "<name><phase>" for each call, claims when told to and may run a hook.
struct Probe : TouchDelegate {
    Probe(std::string n, std::string* j, bool c) : name(std::move(n)), journal(j), claims(c) {}
    bool onTouchBegan(Touch*) override
    {
        *journal += name + "b ";
        if (onBegan)
            onBegan();
        return claims;
    }
    void onTouchMoved(Touch*) override { *journal += name + "m "; }
    void onTouchEnded(Touch*) override
    {
        *journal += name + "e ";
        if (onEnded)
            onEnded();
    }
    void onTouchCancelled(Touch*) override { *journal += name + "c "; }

    std::string name;
    std::string* journal;
    bool claims;
    std::function<void()> onBegan;
    std::function<void()> onEnded;
};

TEST(TouchDispatcher, PriorityClaimAndSwallowing)
{
    struct Handler {
        const char* name;
        int priority;
        bool swallows;
        bool claims;
    };
    struct Case {
        const char* title;
        std::vector<Handler> handlers; // in registration order
        std::string expected;          // for began, moved, ended of one touch
    };
    const Case cases[] = {
        {"more negative first", {{"A", 0, false, false}, {"B", -10, false, false}}, "Bb Ab "},
        {"equal priorities in registration order", {{"A", 5, false, false}, {"B", 5, false, false}}, "Ab Bb "},
        {"a swallowing claim stops the search",
         {{"A", -1, true, true}, {"B", 0, true, true}}, "Ab Am Ae "},
        {"a claim without swallowing lets others claim too",
         {{"A", -1, false, true}, {"B", 0, false, true}}, "Ab Bb Am Bm Ae Be "},
        {"a swallowing handler that does not claim lets the touch through",
         {{"A", -1, true, false}, {"B", 0, true, true}}, "Ab Bb Bm Be "},
        {"only claimers see the rest", {{"A", 0, false, false}, {"B", 1, false, true}}, "Ab Bb Bm Be "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TouchDispatcher dispatcher;
        std::string journal;
        std::vector<std::unique_ptr<Probe>> probes;
        for (const Handler& h : c.handlers) {
            probes.push_back(std::make_unique<Probe>(h.name, &journal, h.claims));
            dispatcher.addTargetedDelegate(probes.back().get(), h.priority, h.swallows);
        }
        dispatcher.touchBegan(1, Vec2(1, 1));
        dispatcher.touchMoved(1, Vec2(2, 2));
        dispatcher.touchEnded(1, Vec2(2, 2));
        EXPECT_EQ(journal, c.expected);
    }
}

TEST(TouchDispatcher, TouchCarriesLocationsAndEachTouchIsClaimedOnItsOwn)
{
    TouchDispatcher dispatcher;
    std::string journal;
    struct Picky : Probe {
        using Probe::Probe;
        bool onTouchBegan(Touch* t) override { Probe::onTouchBegan(t); return t->getLocation().x < 100; }
        void onTouchMoved(Touch* t) override
        {
            Probe::onTouchMoved(t);
            previous = t->getPreviousLocation();
            now = t->getLocation();
        }
        Vec2 previous, now;
    } picky("P", &journal, false);
    dispatcher.addTargetedDelegate(&picky, 0, true);
    dispatcher.touchBegan(1, Vec2(10, 10));
    dispatcher.touchBegan(2, Vec2(500, 10)); // not claimed
    dispatcher.touchMoved(2, Vec2(510, 10));
    dispatcher.touchMoved(1, Vec2(20, 30));
    EXPECT_EQ(journal, "Pb Pb Pm ");
    EXPECT_EQ(picky.previous, Vec2(10, 10));
    EXPECT_EQ(picky.now, Vec2(20, 30));
    dispatcher.touchCancelled(1, Vec2(20, 30));
    EXPECT_EQ(journal, "Pb Pb Pm Pc ");
    dispatcher.touchEnded(1, Vec2(0, 0)); // already over
    EXPECT_EQ(journal, "Pb Pb Pm Pc ");
}

TEST(TouchDispatcher, RegistrationChangesDuringADispatchApplyAfterIt)
{
    TouchDispatcher dispatcher;
    std::string journal;
    Probe first("A", &journal, false), later("N", &journal, true), victim("V", &journal, true);
    dispatcher.addTargetedDelegate(&first, -1, false);
    dispatcher.addTargetedDelegate(&victim, 1, false);
    first.onBegan = [&] {
        dispatcher.addTargetedDelegate(&later, -100, false); // would be first; joins next time
        dispatcher.removeDelegate(&victim);                    // stops at once
    };
    dispatcher.touchBegan(1, Vec2());
    dispatcher.touchEnded(1, Vec2());
    EXPECT_EQ(journal, "Ab ");
    first.onBegan = nullptr;
    journal.clear();
    dispatcher.touchBegan(2, Vec2());
    EXPECT_EQ(journal, "Nb Ab ");
    EXPECT_EQ(dispatcher.getDelegateCount(), 2u);
}

TEST(TouchDispatcher, AHandlerMayRemoveItselfFromItsOwnCallback)
{
    TouchDispatcher dispatcher;
    std::string journal;
    auto self = std::make_unique<Probe>("S", &journal, true);
    Probe after("B", &journal, true);
    dispatcher.addTargetedDelegate(self.get(), 0, false);
    dispatcher.addTargetedDelegate(&after, 1, false);
    self->onEnded = [&] {
        dispatcher.removeDelegate(self.get());
        self.reset(); // the handler object is gone before the dispatch ends
    };
    dispatcher.touchBegan(1, Vec2());
    dispatcher.touchEnded(1, Vec2());
    EXPECT_EQ(journal, "Sb Bb Se Be ");
    EXPECT_EQ(dispatcher.getDelegateCount(), 1u);
}

TEST(TouchDispatcher, ASwallowedTouchStopsWhateverTheClaimerDoesToItsOwnRegistration)
{
    // A (priority -1, swallowing) claims touch 1 and, inside that touch-down, changes its own
    // registration; B (priority 0, swallowing) claims anything it sees. Touch 1 must stop at A; the
    // change shows from touch 2 on.
    struct Case {
        const char* title;
        std::function<void(TouchDispatcher&, Probe&)> change;
        std::string firstTouch;  // began, moved, ended of touch 1
        std::string secondTouch; // began of touch 2
    };
    const Case cases[] = {
        {"removes itself", [](TouchDispatcher& d, Probe& a) { d.removeDelegate(&a); }, "Ab ", "Bb "},
        {"removes and registers itself again",
         [](TouchDispatcher& d, Probe& a) {
             d.removeDelegate(&a);
             d.addTargetedDelegate(&a, -1, true);
         },
         "Ab Am Ae ", "Ab "},
        {"moves below the other", [](TouchDispatcher& d, Probe& a) { d.setPriority(&a, 10); }, "Ab Am Ae ", "Bb "},
        {"stops swallowing", [](TouchDispatcher& d, Probe& a) { d.addTargetedDelegate(&a, -1, false); },
         "Ab Am Ae ", "Ab Bb "},
        {"removes every handler", [](TouchDispatcher& d, Probe&) { d.removeAllDelegates(); }, "Ab ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TouchDispatcher dispatcher;
        std::string journal;
        Probe a("A", &journal, true), b("B", &journal, true);
        dispatcher.addTargetedDelegate(&a, -1, true);
        dispatcher.addTargetedDelegate(&b, 0, true);
        bool changed = false;
        a.onBegan = [&] {
            if (!changed)
                c.change(dispatcher, a);
            changed = true;
        };
        dispatcher.touchBegan(1, Vec2());
        dispatcher.touchMoved(1, Vec2(1, 0));
        dispatcher.touchEnded(1, Vec2(1, 0));
        EXPECT_EQ(journal, c.firstTouch);
        journal.clear();
        dispatcher.touchBegan(2, Vec2());
        EXPECT_EQ(journal, c.secondTouch);
    }
}

TEST(TouchDispatcher, EveryClaimerGetsTheEndAfterASwallowingChange)
{
    TouchDispatcher dispatcher;
    std::string journal;
    Probe a("A", &journal, true), b("B", &journal, true);
    dispatcher.addTargetedDelegate(&a, -1, false);
    dispatcher.addTargetedDelegate(&b, 0, false);
    dispatcher.touchBegan(1, Vec2());
    dispatcher.addTargetedDelegate(&a, -1, true); // A swallows from the next touch-down on
    dispatcher.touchMoved(1, Vec2(1, 1));
    dispatcher.touchEnded(1, Vec2(1, 1));
    EXPECT_EQ(journal, "Ab Bb Am Bm Ae Be ");
    journal.clear();
    dispatcher.touchBegan(2, Vec2());
    EXPECT_EQ(journal, "Ab ");
}

class TouchLayer : public Layer {
public:
    static TouchLayer* create(std::string* journal, const char* name, int priority)
    {
        auto* layer = new TouchLayer();
        layer->init();
        layer->m_journal = journal;
        layer->m_label = name;
        layer->setTouchPriority(priority);
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    bool onTouchBegan(Touch*) override
    {
        *m_journal += m_label + "b ";
        if (onBegan)
            onBegan();
        return true;
    }
    void onTouchEnded(Touch*) override { *m_journal += m_label + "e "; }
    void keyBackClicked() override { *m_journal += m_label + "back "; }

    std::function<void()> onBegan;

private:
    std::string* m_journal = nullptr;
    std::string m_label;
};

using LayerInput = EngineTest;

TEST_F(LayerInput, LayersRegisterOnEnterAndLeaveOnExit)
{
    std::string journal;
    TouchLayer* bottom = TouchLayer::create(&journal, "low", 0);
    TouchLayer* top = TouchLayer::create(&journal, "dialog", -10002);
    top->setKeypadEnabled(true);
    director().dispatchTouchBegan(1, Vec2(5, 5));
    EXPECT_EQ(journal, ""); // not on the stage yet
    scene()->addChild(bottom);
    scene()->addChild(top);
    director().dispatchTouchBegan(2, Vec2(5, 5));
    director().dispatchBackKey();
    EXPECT_EQ(journal, "dialogb dialogback "); // the dialog swallows
    journal.clear();
    top->removeFromParent();
    director().dispatchTouchBegan(3, Vec2(5, 5));
    director().dispatchBackKey();
    EXPECT_EQ(journal, "lowb ");
}

TEST_F(LayerInput, ASwallowingLayerThatLeavesTheStageInItsTouchDownStillStopsTheTouch)
{
    std::string journal;
    TouchLayer* bottom = TouchLayer::create(&journal, "low", 0);
    TouchLayer* top = TouchLayer::create(&journal, "guide", -69999);
    scene()->addChild(bottom);
    scene()->addChild(top);
    top->onBegan = [top] {
        top->retain();
        top->autorelease(); // alive until the frame ends, as a closing popup keeps itself
        top->removeFromParent();
    };
    director().dispatchTouchBegan(1, Vec2(5, 5));
    director().dispatchTouchEnded(1, Vec2(5, 5));
    EXPECT_EQ(journal, "guideb ");
    director().dispatchTouchBegan(2, Vec2(5, 5));
    EXPECT_EQ(journal, "guideb lowb ");
}

TEST_F(LayerInput, ALayerKeepsItsTouchWhenItsPriorityOrSwallowingChangesMidTouch)
{
    struct Case {
        const char* title;
        std::function<void(TouchLayer*)> change;
        std::string expected; // touch 1 down, changed, up; then touch 2 down
    };
    const Case cases[] = {
        {"priority", [](TouchLayer* l) { l->setTouchPriority(5); }, "topb tope lowb "},
        {"swallowing", [](TouchLayer* l) { l->setSwallowsTouches(false); }, "topb tope topb lowb "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        director().getTouchDispatcher().removeAllDelegates();
        scene()->removeAllChildren();
        std::string journal;
        TouchLayer* low = TouchLayer::create(&journal, "low", 0);
        TouchLayer* top = TouchLayer::create(&journal, "top", -10);
        scene()->addChild(low);
        scene()->addChild(top);
        director().dispatchTouchBegan(1, Vec2(5, 5));
        c.change(top);
        director().dispatchTouchEnded(1, Vec2(5, 5));
        director().dispatchTouchBegan(2, Vec2(5, 5));
        EXPECT_EQ(journal, c.expected);
        director().dispatchTouchEnded(2, Vec2(5, 5));
    }
}

} // namespace
} // namespace engine::test
